/*
 * Passes a contour when every one of its spans lies within reach, and a group when every contour
 * in it does; with nothing to test, both answer true.
 */
#include "geometry/vdContourReach.h"

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdSpan.h"

#include <algorithm>

bool dz::geometry::IsWithinDrawingReach(const vdContour& contour)
{
    const auto& spans = contour.Spans();
    return std::all_of(spans.begin(), spans.end(), [](const auto& span) { return span->IsWithinDrawingReach(); });
}

bool dz::geometry::IsWithinDrawingReach(const vdContourGroup& group)
{
    return std::all_of(group.begin(), group.end(),
                       [](const vdContour* contour) { return IsWithinDrawingReach(*contour); });
}
