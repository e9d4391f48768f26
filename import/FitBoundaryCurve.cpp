/*
 * Turns a pixel boundary into a closed contour of lines and curves. FitBoundaryCurve puts the
 * points into a path record, and the fitting steps then work on that record in turn. PathToContour
 * builds the contour from the most refined result that has enough segments, closes it and joins
 * neighbouring lines that nearly line up. The two settings are shared by every fit in the process;
 * the setters change them, and loading and saving exchange them with the profile.
 */
#include "import/FitBoundaryCurve.h"

#include "geometry/vdContour.h"
#include "import/imgBoundary.h"
#include "import/imgFitPath.h"
#include "util/MetricUnits.h"
#include "util/ProfileSettings.h"

#include <algorithm>
#include <cmath>
#include <new>

using namespace dz::util;

namespace {

// The process-wide tracing settings.
double cornerLimit = kDefaultTraceCornerLimit;
double pixelTolerance = kDefaultTracePixelTolerance;

const QString kSection = QStringLiteral("TraceBitmap");
const QString kCornerLimitKey = QStringLiteral("CornerLimit");
const QString kPixelToleranceKey = QStringLiteral("PixelTolerance");

// The default tolerances of a contour in a millimetre or an inch document.
constexpr double kMetricTolerance = 0.001;
// 0.001 mm is about 0.0000394 inch, rounded here.
constexpr double kInchTolerance = 0.00004;

// Two lines merge when their unit directions summed are longer than this
// squared (they differ by less than about 18 degrees) ...
constexpr double kMergeDirectionSquared = 3.9;
// ... and their joint lies closer than 0.4 pixels to the merged line.
constexpr double kMergeDistanceSquared = 0.16;

// A span of no length gives the zero vector. Its sum with a unit vector then has squared length 1,
// below the merge limit of 3.9, so such a span is never merged.
geVector2 UnitStartDirection(const vdSpan& span)
{
    const geVector2 d = span.End().XY() - span.Start().XY();
    const double length = std::sqrt(d.x * d.x + d.y * d.y);
    return length > 0.0 ? geVector2{d.x / length, d.y / length} : geVector2{0, 0};
}

// Clamping t measures to the nearer end when p lies beyond the segment; a segment of no length
// counts as the point a.
double SquaredDistanceToSegment(const gePoint2& p, const gePoint2& a, const gePoint2& b)
{
    const geVector2 ab = b - a;
    const double length2 = ab.x * ab.x + ab.y * ab.y;
    double t = length2 > 0.0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double dx = a.x + t * ab.x - p.x;
    const double dy = a.y + t * ab.y - p.y;
    return dx * dx + dy * dy;
}

// Compares neighbours from first to last; the last span is not compared with the first across the
// closing point.
void MergeCollinearLines(vdContour& contour)
{
    auto previous = contour.Begin();
    if (previous == contour.End())
        return;
    auto current = std::next(previous);
    while (current != contour.End()) {
        vdSpan& first = **previous;
        vdSpan& second = **current;
        bool merged = false;
        if (first.IsLineType() && second.IsLineType()) {
            const geVector2 sum = UnitStartDirection(first) + UnitStartDirection(second);
            if (sum.x * sum.x + sum.y * sum.y > kMergeDirectionSquared &&
                SquaredDistanceToSegment(second.Start().XY(), first.Start().XY(), second.End().XY()) <
                    kMergeDistanceSquared) {
                // Taken before the merge, because current may no longer be valid after it.
                const auto after = std::next(current);
                merged = contour.MergeSpans(&first, &second);
                if (merged) {
                    // The merged line is not compared with the span after it.
                    if (after == contour.End())
                        break;
                    // With lines A, B, C, D and A joined to B, the next pair compared is C and D.
                    previous = after;
                    current = std::next(after);
                    continue;
                }
            }
        }
        previous = current;
        current = std::next(current);
    }
}

// The segments form a ring, so the contour starts at the end point of the last one. The list must
// not be empty.
void AddSegments(vdContour& contour, const std::vector<imgfit::imgCurveSegment>& segments)
{
    contour.AppendPoint(segments.back().c2);
    for (const imgfit::imgCurveSegment& s : segments) {
        if (s.tag == imgfit::imgCurveSegment::curve) {
            contour.BezierTo(s.c2, s.c0, s.c1);
        } else {
            // A corner is two lines meeting at c1; c0 is not used.
            contour.LineTo(s.c1);
            contour.LineTo(s.c2);
        }
    }
}

// Three segments are the least accepted from either curve list; otherwise the boundary's own
// points are joined by lines.
std::unique_ptr<vdContour> PathToContour(const imgfit::imgFitPath& path)
{
    auto contour = std::make_unique<vdContour>(-1, IsMetricUnits() ? kMetricTolerance : kInchTolerance);
    if (path.optimised.size() > 2) {
        AddSegments(*contour, path.optimised);
    } else if (path.curve.size() > 2) {
        AddSegments(*contour, path.curve);
    } else {
        contour->AppendPoint(gePoint2{double(path.points[0].x), double(path.points[0].y)});
        for (std::size_t i = 1; i < path.points.size(); ++i)
            contour->LineTo(gePoint2{double(path.points[i].x), double(path.points[i].y)});
    }
    // Closing comes before merging, so that the closing line can be joined to the one before it.
    if (!contour->IsClosed() && !contour->IsEmpty())
        contour->LineTo(contour->StartPoint2D());
    MergeCollinearLines(*contour);
    return contour;
}

} // namespace

std::unique_ptr<vdContour> dz::import::FitBoundaryCurve(const imgBoundary* boundary)
{
    if (boundary == nullptr || boundary->Count() <= 2)
        return nullptr;
    try {
        imgfit::imgFitPath path;
        path.n = boundary->Count();
        path.points = boundary->points;
        path.outer = !boundary->isHole;
        // The order matters: each step builds on what earlier ones left in path, from straight
        // runs and sums to polygon, vertices and curves.
        imgfit::CalcStraightRuns(path);
        imgfit::CalcPathSums(path);
        imgfit::BestPolygon(path);
        imgfit::AdjustVertices(path);
        imgfit::SmoothCurve(path, cornerLimit);
        imgfit::OptimiseCurve(path, pixelTolerance);
        return PathToContour(path);
    } catch (const std::bad_alloc&) {
        // Only running out of memory becomes null; other exceptions reach the caller.
        return nullptr;
    }
}

void dz::import::SetTraceCornerLimit(double limit)
{
    // Clamping would let a NaN through, so values that are not finite are ignored first; a limit
    // of 7 becomes 5.
    if (std::isfinite(limit))
        cornerLimit = std::clamp(limit, 0.1, 5.0);
}

void dz::import::SetTracePixelTolerance(double tolerance)
{
    if (std::isfinite(tolerance))
        pixelTolerance = std::clamp(tolerance, 0.01, 3.0);
}

double dz::import::GetTraceCornerLimit()
{
    return cornerLimit;
}

double dz::import::GetTracePixelTolerance()
{
    return pixelTolerance;
}

void dz::import::LoadTraceSettings()
{
    const double limit = GetProfileDouble(kSection, kCornerLimitKey, cornerLimit);
    const double tolerance = GetProfileDouble(kSection, kPixelToleranceKey, pixelTolerance);
    if (std::isfinite(limit))
        cornerLimit = limit;
    if (std::isfinite(tolerance))
        pixelTolerance = tolerance;
}

void dz::import::SaveTraceSettings()
{
    WriteProfileDouble(kSection, kCornerLimitKey, cornerLimit);
    WriteProfileDouble(kSection, kPixelToleranceKey, pixelTolerance);
}
