/*
 * Turns drawing objects into one clip polygon and a clipped polygon back into contour objects.
 * MakeClipPolygon passes its objects one by one to AddObjectToClipPolygon, which descends into
 * groups and flattens contours through a point buffer they all share. ClipPolygonToContours goes
 * the other way, draining a contour group into the caller's list. The first failure ends either
 * direction.
 */
#include "project/ClipPolygonObjects.h"

#include "cad/vcCadContour.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcCadObjectList.h"
#include "geometry/ClipPolygon.h"
#include "geometry/ContourGroupBoolean.h"
#include "geometry/SpanEndIndex.h"
#include "geometry/gpcHeap.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "util/MessageBoxes.h"
#include "util/utProgressBar.h"

#include <new>

namespace {

constexpr int kNoMemory = 101;

} // namespace

bool dz::project::AddObjectToClipPolygon(const vcCadObject& object, ClipPolygon& polygon, std::vector<gePoint2>& points,
                            double tolerance)
{
    if (const auto* group = dynamic_cast<const vcCadObjectGroup*>(&object)) {
        for (const auto& member : group->GetMembers()) {
            // Nothing here takes back what earlier members added, so after false the polygon may
            // hold part of the group.
            if (!member || !dz::project::AddObjectToClipPolygon(*member, polygon, points, tolerance))
                return false;
        }
        return true;
    }
    const auto* contour = dynamic_cast<const vcCadContour*>(&object);
    if (contour == nullptr || contour->GetContour() == nullptr)
        return false;
    // Only running out of memory is caught; the exception for a missing heap passes on to the
    // caller.
    try {
        points.clear();
        return dz::geometry::AddContourToClipPolygon(polygon, tolerance, *contour->GetContour(), points);
    } catch (const std::bad_alloc&) {
        dz::util::MessageBoxById(kNoMemory, MB_OK);
        return false;
    }
}

std::unique_ptr<ClipPolygon> dz::project::MakeClipPolygon(double tolerance, const std::vector<vcCadObject*>& objects)
{
    // Asked before the loop, so even an empty object list needs a job; with one, it gives an empty
    // polygon, not null.
    gpcHeap::RequireCurrent();
    auto polygon = std::make_unique<ClipPolygon>();
    std::vector<gePoint2> points;
    for (const vcCadObject* object : objects) {
        if (object == nullptr || !dz::project::AddObjectToClipPolygon(*object, *polygon, points, tolerance))
            return nullptr;
    }
    return polygon;
}

bool dz::project::ClipPolygonToContours(const ClipPolygon& polygon, vcCadObjectList& list, double contourTolerance,
                           const SpanEndIndex* index, double fittingTolerance, utProgressBar* progress)
{
    try {
        std::unique_ptr<vdContourGroup> lines = dz::geometry::ClipPolygonToContourGroup(polygon, contourTolerance);
        if (!lines)
            return false;
        while (std::unique_ptr<vdContour> contour = lines->RemoveHead()) {
            // Stepped before the empty test, so skipped contours count too. After a cancel, the
            // contours already adopted stay in the list.
            if (progress != nullptr && !progress->Step())
                return false;
            if (contour->IsEmpty())
                continue;
            if (index != nullptr) {
                std::unique_ptr<vdContour> rebuilt = index->RestoreSpans(contour.get(), fittingTolerance);
                // When the rebuild gives nothing, the flattened lines are kept.
                if (rebuilt && !rebuilt->IsEmpty())
                    contour = std::move(rebuilt);
            }
            list.AdoptTail(std::make_unique<vcCadContour>(std::move(contour)));
        }
    } catch (const std::bad_alloc&) {
        dz::util::MessageBoxById(kNoMemory, MB_OK);
        return false;
    }
    return !list.IsEmpty();
}
