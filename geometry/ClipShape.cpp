/*
 * Holds a flattened region and clips groups, contours or single segments against it. Each public
 * call turns its subject into a clip polygon and ends in the same private step, which locks the
 * region, translates the operation number, clips and rebuilds contours. The clipping job owns the
 * region and the shape has only a weak reference, so each call has to check that it still exists.
 */
#include "geometry/ClipShape.h"

#include "geometry/ContourGroupBoolean.h"
#include "geometry/geFunctions.h"
#include "geometry/gpcHeap.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"

#include <cfloat>

using namespace dz::geometry;

namespace {

// A segment is clipped as a thin rectangle this many tolerances wide on
// each side of it.
constexpr double kSegmentHalfWidthFactor = 5.0;

} // namespace

// Every early return leaves the weak reference unset, which is what makes the shape empty. The
// negated comparison also turns away a NaN tolerance.
ClipShape::ClipShape(const vdContourGroup* group, double tolerance) : tolerance_(tolerance)
{
    gpcHeap* job = gpcHeap::Current();
    if (!job || !group || group->IsEmpty() || !(tolerance > 0.0) || group->ClosedCount() == 0)
        return;
    std::unique_ptr<ClipPolygon> polygon = ContourGroupToClipPolygon(group, tolerance);
    if (!polygon || polygon->contours.empty())
        return;
    region_ = job->KeepRegion(std::move(polygon));
}

ClipShape::~ClipShape()
{
    Clear();
}

// The locked pointer keeps the polygon alive until the job has been told to release it. A second
// call finds nothing to lock and does nothing.
void ClipShape::Clear()
{
    if (const std::shared_ptr<const ClipPolygon> region = region_.lock()) {
        region_.reset();
        gpcHeap::ReleaseRegion(region.get());
    }
}

std::unique_ptr<vdContourGroup> ClipShape::Clip(const ClipPolygon& subject, int operation) const
{
    // The lock is held for the whole call, so the region cannot go away during the clipping.
    const std::shared_ptr<const ClipPolygon> region = region_.lock();
    gpcOperation op;
    if (!region || subject.contours.empty() || !ToClipOperation(operation, op))
        return nullptr;
    const std::unique_ptr<ClipPolygon> result = ClipPolygons(subject, *region, op);
    if (!result || result->contours.empty())
        return nullptr;
    return ClipPolygonToContourGroup(*result, tolerance_);
}

std::unique_ptr<vdContourGroup> ClipShape::ClipGroup(const vdContourGroup* group, int operation) const
{
    if (IsEmpty() || !group || group->IsEmpty())
        return nullptr;
    // A group with only open contours gives a polygon without contours, which Clip answers with
    // null.
    const std::unique_ptr<ClipPolygon> subject = ContourGroupToClipPolygon(group, tolerance_);
    if (!subject)
        return nullptr;
    return Clip(*subject, operation);
}

std::unique_ptr<vdContourGroup> ClipShape::ClipContour(const vdContour* contour, int operation) const
{
    if (IsEmpty() || !contour || !contour->IsClosed() || contour->IsSinglePoint())
        return nullptr;
    gpcHeap::RequireCurrent();
    ClipPolygon subject;
    std::vector<gePoint2> points;
    if (!AddContourToClipPolygon(subject, tolerance_, *contour, points))
        return nullptr;
    return Clip(subject, operation);
}

// A line has no area to clip, so the segment is widened to a thin rectangle, clipped as a contour,
// and each resulting piece is reduced to a line on p1-p2 again.
std::unique_ptr<vdContourGroup> ClipShape::ClipSegment(const gePoint2& p1, const gePoint2& p2, int operation) const
{
    if (IsEmpty() || p1.x == DBL_MAX || p1.y == DBL_MAX || p2.x == DBL_MAX || p2.y == DBL_MAX ||
        p1.IsCoincident(p2, tolerance_))
        return nullptr;
    const geVector2 d = p2 - p1;
    geVector2 n{d.y, -d.x};
    // The coincidence test above has already ruled out a segment too short to have a direction.
    n.Normalize();
    // At a tolerance of 0.01 the half width is 0.05, so the rectangle is 0.1 wide.
    const double w = kSegmentHalfWidthFactor * tolerance_;
    const gePoint2 a = p1 + n * w, b = p1 - n * w;
    vdContour rectangle(-1, tolerance_);
    const int line = ToTypeWord(vdSpanType::NormalLine);
    auto at = [](const gePoint2& p) { return gePoint3{p.x, p.y, 0.0}; };
    // The four sides must end where they began, since ClipContour refuses an open contour.
    rectangle.AddLine(at(a), at(a + d), line);
    rectangle.AddLine(at(a + d), at(b + d), line);
    rectangle.AddLine(at(b + d), at(b), line);
    rectangle.AddLine(at(b), at(a), line);
    std::unique_ptr<vdContourGroup> pieces = ClipContour(&rectangle, operation);
    if (!pieces || pieces->IsEmpty())
        return nullptr;
    auto result = std::make_unique<vdContourGroup>();
    for (const vdContour* piece : *pieces) {
        // The longest side of a piece stands for its extent along the segment. Intersecting
        // (0,0)-(10,0) with a region covering x from 4 upwards leaves a piece with long sides of
        // 6, whose ends project to the line (4,0)-(10,0).
        const vdSpan* longest = nullptr;
        double best = -1.0;
        for (const auto& span : piece->Spans()) {
            const double lengthSq = DistBetweenPointsSq(span->Start().XY(), span->End().XY());
            if (lengthSq > best) {
                best = lengthSq;
                longest = span.get();
            }
        }
        if (!longest)
            continue;
        double t1 = ClosestParameterOnLine(longest->Start().XY(), p1, p2);
        double t2 = ClosestParameterOnLine(longest->End().XY(), p1, p2);
        // Equal parameters would give a line of no length.
        if (t1 == t2)
            continue;
        // Ordering the parameters makes each line run from p1 towards p2, whichever way the piece
        // was wound.
        if (t1 > t2)
            std::swap(t1, t2);
        auto segment = std::make_unique<vdContour>(-1, piece->Tolerance());
        segment->AddLine(at(ParameterPoint(p1, p2, t1)), at(ParameterPoint(p1, p2, t2)), line);
        result->AddTail(std::move(segment));
    }
    if (result->IsEmpty())
        return nullptr;
    return result;
}
