// The text block as a drawing object: drawing, bounds, hit and box tests,
// transforms and the contours that machining and conversion use.

#include "text/txtArcText.h"
#include "text/txtBaseCurve.h"
#include "text/txtBlock.h"
#include "text/txtChar.h"
#include "text/txtCursorHitInfo.h"
#include "text/txtCurveWalker.h"
#include "text/txtLine.h"
#include "text/txtWord.h"

#include "cad/vCursorHitRequest.h"
#include "cad/vcCanvas.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupList.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdSpan.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

namespace {

// Bounds take arcs at this tolerance; lines and cubics give their exact box.
constexpr double kBoundsTolerance = 0.01;
// Objects draw at a sixth of the pick distance.
constexpr double kDrawShareOfPick = 6.0;
// Without a canvas box tests flatten at the bounds' tolerance.
constexpr double kDefaultBoxTolerance = kBoundsTolerance;

// How much the transform stretches lengths: the length of its image of a
// unit diagonal, its translation left out.
double LengthScale(const geMatrix3& m)
{
    const gePoint2 a = m * gePoint2{0.7071, 0.7071};
    const gePoint2 o = m * gePoint2{0.0, 0.0};
    const double scale = (a - o).Length();
    return scale > 0.0 && std::isfinite(scale) ? scale : 1.0;
}

// The flattened points of every contour of the outline, put in place.
template <class Visit>
bool ForEachOutlinePolyline(const vdContourGroup& outline, const geMatrix3& transform, double tolerance,
                            std::vector<gePoint2>& points, Visit visit)
{
    for (const vdContour* contour : outline) {
        const int count = contour->Flatten(points, tolerance);
        for (int i = 0; i < count; ++i)
            points[static_cast<std::size_t>(i)] = transform * points[static_cast<std::size_t>(i)];
        if (count > 0 && !visit(points, count))
            return false;
    }
    return true;
}

// The parameters inside (0, 1) at which a cubic's derivative on one axis
// vanishes, appended to parameters from count on; the new count.
int CubicExtrema(double p0, double p1, double p2, double p3, double* parameters, int count)
{
    const double a = p3 - 3.0 * p2 + 3.0 * p1 - p0;
    const double b = 2.0 * (p2 - 2.0 * p1 + p0);
    const double c = p1 - p0;
    const auto keep = [&](double t) {
        if (t > 0.0 && t < 1.0)
            parameters[count++] = t;
    };
    if (std::fabs(a) < 1e-15) {
        if (std::fabs(b) > 1e-15)
            keep(-c / b);
        return count;
    }
    const double d = b * b - 4.0 * a * c;
    if (d < 0.0)
        return count;
    const double r = std::sqrt(d);
    keep((-b + r) / (2.0 * a));
    keep((-b - r) / (2.0 * a));
    return count;
}

gePoint2 CubicAt(const gePoint2& p0, const gePoint2& p1, const gePoint2& p2, const gePoint2& p3, double t)
{
    const double u = 1.0 - t;
    const double a = u * u * u;
    const double b = 3.0 * u * u * t;
    const double c = 3.0 * u * t * t;
    const double d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

// m * p, written out here so that the walk over every span of a text does
// not call out for each point (the same arithmetic, in the same order).
gePoint2 Apply(const geMatrix3& m, const gePoint2& p)
{
    return {m[0].x * p.x + m[0].y * p.y + m[0].z, m[1].x * p.x + m[1].y * p.y + m[1].z};
}

// Whether a cubic with these control points lies inside the box with room
// to spare: each of its points is a weighted mean of the four, so that its
// extrema, rounding of their evaluation included, cannot grow the box. The
// margin is many orders above that rounding.
bool CubicWellInside(const geBox2& box, const gePoint2& p0, const gePoint2& p1, const gePoint2& p2, const gePoint2& p3)
{
    const double reach = std::max({std::fabs(box.minX), std::fabs(box.maxX), std::fabs(box.minY), std::fabs(box.maxY)});
    const double margin = 1e-9 * (reach + 1.0);
    const auto inside = [&](const gePoint2& p) {
        return p.x > box.minX + margin && p.x < box.maxX - margin && p.y > box.minY + margin &&
               p.y < box.maxY - margin;
    };
    return inside(p0) && inside(p1) && inside(p2) && inside(p3);
}

// The exact box of an outline put in place: line ends, the extrema of each
// cubic (affine maps keep cubics cubics) and, for arcs, their points at the
// tolerance.
void MergePlacedBox(const vdContourGroup& outline, const geMatrix3& m, double tolerance, geBox2& box)
{
    for (const vdContour* contour : outline) {
        // A span that starts where the last one ended has its start merged
        // already (the same point gives the same image).
        const gePoint3* lastEnd = nullptr;
        gePoint2 lastImage;
        for (const auto& span : contour->Spans()) {
            const bool joined = lastEnd != nullptr && lastEnd->x == span->Start().x && lastEnd->y == span->Start().y;
            const gePoint2 start = joined ? lastImage : Apply(m, span->Start().XY());
            const gePoint2 end = Apply(m, span->End().XY());
            lastEnd = &span->End();
            lastImage = end;
            if (!joined)
                box.Merge(start);
            box.Merge(end);
            // A span keeps a kind of its class: a line is never a Bezier span.
            if (span->IsLineType())
                continue;
            if (typeid(*span) == typeid(vdBezierSpan)) {
                const auto& bezier = static_cast<const vdBezierSpan&>(*span);
                const gePoint2 c1 = Apply(m, bezier.Control1());
                const gePoint2 c2 = Apply(m, bezier.Control2());
                if (CubicWellInside(box, start, c1, c2, end))
                    continue;
                double parameters[4];
                int count = CubicExtrema(start.x, c1.x, c2.x, end.x, parameters, 0);
                count = CubicExtrema(start.y, c1.y, c2.y, end.y, parameters, count);
                for (int i = 0; i < count; ++i)
                    box.Merge(CubicAt(start, c1, c2, end, parameters[i]));
            } else {
                span->ForEachPoint(
                    [&](const gePoint3& p, int, const vdSpan&, int) {
                        box.Merge(m * p.XY());
                        return true;
                    },
                    false, tolerance);
            }
        }
    }
}

} // namespace

std::unique_ptr<vdContourGroup> txtBlock::PlacedOutline(const txtPlacement& placement) const
{
    const vdContourGroup* outline = placement.character->Outline();
    if (!outline)
        return nullptr;
    return outline->TransformedClone(placement.transform);
}

void txtBlock::Transform(const geMatrix3& m)
{
    const geMatrix3 combined = m * matrix_;
    const std::optional<geMatrix3> inverse = combined.Inverse();
    // A matrix without inverse would leave the block without a way back
    // into its own coordinates: it is refused.
    if (!inverse)
        return;
    hasMatrix_ = true;
    matrix_ = combined;
    inverse_ = *inverse;
    IncrementModificationCount();
    InvalidateBounds();
}

void txtBlock::DrawLines(vcCanvas* canvas, const geMatrix3* extra, double tolerance, bool xorMode)
{
    std::vector<gePoint2>& points = canvas->ScratchPoints();
    ForEachPlacement([&](const txtPlacement& placement) {
        const vdContourGroup* outline = placement.character->Outline();
        if (!outline)
            return true;
        const geMatrix3 transform = extra ? *extra * placement.transform : placement.transform;
        ForEachOutlinePolyline(*outline, transform, tolerance, points, [&](std::vector<gePoint2>& p, int count) {
            canvas->DrawPointArray(p, count, xorMode);
            return true;
        });
        return true;
    });
}

void txtBlock::Draw(vcCanvas* canvas, vcCadLayer* layer, vcCadObject* owner)
{
    if (!canvas)
        return;
    if (!owner)
        SelectDrawPen(canvas, layer);
    double tolerance = canvas->PickDistance() / kDrawShareOfPick;
    if (hasMatrix_)
        tolerance /= LengthScale(matrix_);
    DrawLines(canvas, nullptr, tolerance, false);
}

void txtBlock::DrawTransformed(vcCanvas* canvas, const geMatrix3& m, utColourRef colour)
{
    if (!canvas)
        return;
    canvas->SetPen(colour, false);
    const double tolerance = canvas->PickDistance() / kDrawShareOfPick / LengthScale(m * matrix_);
    DrawLines(canvas, &m, tolerance, true);
}

void txtBlock::RecomputeBounds()
{
    geBox2 box;
    std::vector<gePoint2> points;
    const double tolerance = kBoundsTolerance / (hasMatrix_ ? LengthScale(matrix_) : 1.0);
    for (int i = 0; i < GetLineCount(); ++i) {
        const txtLine& line = *lines_[static_cast<std::size_t>(i)];
        if (line.GetCharCount() == 0) {
            // An empty line still shows where it is: from its anchor one
            // line height up.
            if (!baseCurve_ || baseCurve_->SegmentCount() == 0)
                continue;
            const int mode = justification_ == kRight    ? txtCurveWalker::kAnchorEnd
                             : justification_ == kCentre ? txtCurveWalker::kAnchorMiddle
                                                         : txtCurveWalker::kAnchorStart;
            const txtCurveWalker walker(baseCurve_.get(), -GetLineOffset(i), mode);
            gePoint2 a = walker.GetPoint();
            gePoint2 b = a + walker.GetNormal() * line.GetHeight();
            if (hasMatrix_) {
                a = matrix_ * a;
                b = matrix_ * b;
            }
            box.Merge(a);
            box.Merge(b);
            continue;
        }
        ForEachPlacementOfLine(i, true, [&](const txtPlacement& placement) {
            if (const vdContourGroup* outline = placement.character->Outline())
                MergePlacedBox(*outline, placement.transform, tolerance, box);
            if (!placement.character->HasContours())
                box.Merge(hasMatrix_ ? matrix_ * placement.point : placement.point);
            return true;
        });
    }
    if (IsSelected() && arcText_)
        box.Merge(arcText_->GetBounds());
    SetBounds(box);
}

bool txtBlock::HitTest(vCursorHitRequest& request)
{
    if (request.point.IsInvalid())
        return false;
    const bool ends = (request.mask & kHitPoints) != 0;
    const bool spans = (request.mask & kHitCurves) != 0;
    if (!ends && !spans)
        return false;
    bool hit = false;
    ForEachPlacement([&](const txtPlacement& placement) {
        const vdContourGroup* outline = placement.character->Outline();
        if (!outline || outline->IsEmpty())
            return true;
        const std::optional<geMatrix3> inverse = placement.transform.Inverse();
        if (!inverse)
            return true;
        const gePoint2 p = *inverse * request.point;
        const double tolerance = request.tolerance / LengthScale(placement.transform);
        const double toleranceSq = tolerance * tolerance;
        for (const vdContour* contour : *outline) {
            for (const auto& span : contour->Spans()) {
                int kind = 0;
                gePoint2 nearest;
                double end = 0.0;
                if (ends) {
                    const double toStart = DistBetweenPointsSq(span->Start().XY(), p);
                    const double toEnd = DistBetweenPointsSq(span->End().XY(), p);
                    end = toEnd < toStart ? 1.0 : 0.0;
                    if (std::min(toStart, toEnd) < toleranceSq) {
                        kind = txtCursorHitInfo::kEndPointHit;
                        nearest = end == 1.0 ? span->End().XY() : span->Start().XY();
                    }
                }
                if (kind == 0 && spans) {
                    double t = 0.0;
                    if (span->ClosestDistSq(p, &t, &nearest) < toleranceSq) {
                        kind = txtCursorHitInfo::kSpanHit;
                        end = t < 0.5 ? 0.0 : 1.0;
                    }
                }
                if (kind == 0)
                    continue;
                auto info = std::make_unique<txtCursorHitInfo>(kind, this, placement.transform * nearest,
                                                               request.point);
                info->character = placement.character;
                info->word = placement.word;
                info->line = placement.line;
                info->contour = contour;
                info->span = span.get();
                info->endParameter = end;
                info->characterTransform = placement.transform;
                request.result = std::move(info);
                hit = true;
                return false;
            }
        }
        return true;
    });
    return hit;
}

bool txtBlock::IsInBox(const geBox2& box, bool crossing, vcCanvas* canvas)
{
    double tolerance = canvas ? canvas->PickDistance() / kDrawShareOfPick : kDefaultBoxTolerance;
    if (hasMatrix_)
        tolerance /= LengthScale(matrix_);
    std::vector<gePoint2> points;
    const auto inside = [&box](const gePoint2& p) { return box.IsInsideOrOn(p, 0.0); };
    if (crossing) {
        return !ForEachPlacement([&](const txtPlacement& placement) {
            if (!placement.character->HasContours())
                return !inside(hasMatrix_ ? matrix_ * placement.point : placement.point);
            return ForEachOutlinePolyline(*placement.character->Outline(), placement.transform, tolerance, points,
                                          [&](std::vector<gePoint2>& p, int count) {
                                              for (int k = 0; k < count; ++k) {
                                                  if (inside(p[static_cast<std::size_t>(k)]))
                                                      return false;
                                              }
                                              return true;
                                          });
        });
    }
    bool anyLine = false;
    for (int i = 0; i < GetLineCount(); ++i) {
        if (lines_[static_cast<std::size_t>(i)]->GetCharCount() == 0)
            continue;
        const bool whole = ForEachPlacementOfLine(i, true, [&](const txtPlacement& placement) {
            if (!placement.character->HasContours())
                return inside(hasMatrix_ ? matrix_ * placement.point : placement.point);
            return ForEachOutlinePolyline(*placement.character->Outline(), placement.transform, tolerance, points,
                                          [&](std::vector<gePoint2>& p, int count) {
                                              for (int k = 0; k < count; ++k) {
                                                  if (!inside(p[static_cast<std::size_t>(k)]))
                                                      return false;
                                              }
                                              return true;
                                          });
        });
        if (!whole)
            return false;
        anyLine = true;
    }
    return anyLine;
}

bool txtBlock::AddContourCopy(vdContourGroup& group, double, bool* flag20)
{
    const bool done = ForEachPlacement([&](const txtPlacement& placement) {
        if (!placement.character->HasContours())
            return true;
        std::unique_ptr<vdContourGroup> placed = PlacedOutline(placement);
        if (!placed)
            return false;
        while (std::unique_ptr<vdContour> contour = placed->RemoveHead()) {
            // Toolpaths made from the group name the text through this GUID.
            contour->SetGuid(GetId());
            group.AddTail(std::move(contour));
        }
        return true;
    });
    if (flag20 && !Get0x20())
        *flag20 = false;
    return done;
}

bool txtBlock::GetCharacterContours(vdContourGroupList& list) const
{
    return ForEachPlacement([&](const txtPlacement& placement) {
        if (!placement.character->HasContours())
            return true;
        std::unique_ptr<vdContourGroup> placed = PlacedOutline(placement);
        if (!placed)
            return false;
        for (vdContour* contour : *placed)
            contour->SetGuid(GetId());
        list.AddTail(std::move(placed));
        return true;
    });
}
