/*
 * Keeps the box of all spans but the last, and adds the last one afresh on each query.
 */
#include "geometry/vdGrowingContourBox.h"

#include "geometry/vdContourFlatWalk.h"

#include <iterator>

using namespace dz::geometry;

void vdGrowingContourBox::Start(const vdContour& contour)
{
    settled_.SetInvalid();
    walked_ = !contour.IsEmpty();
    if (!walked_)
        return;
    settled_.Merge(contour.StartPoint2D());
    // The last span stays out of settled_ because a join moves its end, and a merged box cannot
    // shrink again.
    last_ = std::prev(contour.Spans().end());
    for (auto it = contour.Spans().begin(); it != last_; ++it)
        walked_ = (*it)->MergeFlatPoints(settled_, contour.Tolerance()) && walked_;
}

geBox2 vdGrowingContourBox::Joined(const vdContour& contour)
{
    if (!walked_ || contour.IsEmpty())
        return contour.BoundingBox2D();
    const auto last = std::prev(contour.Spans().end());
    for (; last_ != last; ++last_)
        walked_ = (*last_)->MergeFlatPoints(settled_, contour.Tolerance()) && walked_;
    // A copy takes the last span, so settled_ remains valid for the next join.
    geBox2 box = settled_;
    walked_ = (*last)->MergeFlatPoints(box, contour.Tolerance()) && walked_;
    if (!walked_ || !IsOrderFree(box))
        return contour.BoundingBox2D();
    return box;
}
