/*
 * Moves a position along a base curve of straight segments and gives the point and normal there.
 * The position is held as distance from the start, segment index and distance within the segment;
 * these must change together, because Walk finds the segment's start from their difference. Reset
 * picks an anchor, Advance checks and wraps the step, and Walk makes the move.
 */
#include "text/txtCurveWalker.h"

#include "text/txtBaseCurve.h"

#include <algorithm>
#include <cmath>

namespace {
// A segment this short has no direction of its own.
constexpr double kNoDirectionLengthSq = 1e-15;
} // namespace

txtCurveWalker::txtCurveWalker(const txtBaseCurve* curve, double normalOffset, int anchorMode)
    : curve_(curve), normalOffset_(normalOffset)
{
    Reset(0.0, anchorMode);
}

double txtCurveWalker::Total() const
{
    return curve_ ? curve_->TotalLength() : 0.0;
}

double txtCurveWalker::SegmentLength(int segment) const
{
    return curve_->Lengths()[static_cast<std::size_t>(segment)];
}

void txtCurveWalker::PutAtStart()
{
    distance_ = 0.0;
    segment_ = 0;
    distanceInSegment_ = 0.0;
    cachedNormal_.SetInvalid();
}

void txtCurveWalker::PutAtEnd()
{
    const int count = curve_ ? curve_->SegmentCount() : 0;
    distance_ = Total();
    segment_ = std::max(count - 1, 0);
    distanceInSegment_ = count > 0 ? SegmentLength(segment_) : 0.0;
    cachedNormal_.SetInvalid();
}

// An unknown mode returns false and leaves the position alone. The shift stops at the curve's
// ends, and true does not tell whether it was cut short.
bool txtCurveWalker::Reset(double shift, int anchorMode)
{
    switch (anchorMode) {
    case kAnchorStart:
        PutAtStart();
        break;
    case kAnchorEnd:
        PutAtEnd();
        break;
    case kAnchorMiddle:
        PutAtStart();
        Advance(Total() / 2.0, false);
        break;
    default:
        return false;
    }
    Advance(shift, false);
    return true;
}

bool txtCurveWalker::Walk(double step)
{
    const double total = Total();
    const double target = distance_ + step;
    const int count = curve_->SegmentCount();
    double segmentStart = distance_ - distanceInSegment_;
    if (step > 0.0) {
        if (target > total) {
            PutAtEnd();
            return false;
        }
        // A target exactly on a joint belongs to the next segment: with lengths 3 and 4, a step of
        // 3 from the start lands in segment 1 at 0.
        while (segment_ < count && target >= segmentStart + SegmentLength(segment_)) {
            segmentStart += SegmentLength(segment_);
            ++segment_;
        }
        if (segment_ >= count) {
            PutAtEnd();
            return target == total;
        }
        distance_ = target;
        distanceInSegment_ = target - segmentStart;
        return true;
    }
    if (target < 0.0) {
        PutAtStart();
        return false;
    }
    // Going back, a target on a joint stays in the segment that begins there. With lengths 3 and
    // 4, a step of -4 from 5 moves to segment 0 at 1.
    while (segmentStart > target) {
        if (segment_ == 0) {
            PutAtStart();
            return false;
        }
        --segment_;
        segmentStart -= SegmentLength(segment_);
    }
    distance_ = target;
    distanceInSegment_ = target - segmentStart;
    return true;
}

bool txtCurveWalker::Advance(double step, bool wrap)
{
    if (step == 0.0)
        return true;
    cachedNormal_.SetInvalid();
    const double total = Total();
    // A null curve has total 0 and stops here, before Walk dereferences it.
    if (!(total > 0.0) || !std::isfinite(step))
        return false;
    const double target = distance_ + step;
    if (!wrap || (target >= 0.0 && target <= total))
        return Walk(step);
    // The part beyond the end goes on from the start of the curve, reduced
    // modulo the length: a long step on a tiny curve costs one division,
    // not one subtraction per length.
    double rest = 0.0;
    // With length 10, a step of 5 from 8 gives 3; a step of 12 gives remainder 0, which becomes
    // 10, the end and not the start.
    if (target > total) {
        rest = std::fmod(target - total, total);
        if (rest == 0.0)
            rest = total;
    } else {
        // fmod keeps the sign: a step of -5 from 2 gives -3, then 7.
        rest = std::fmod(target, total);
        if (rest < 0.0)
            rest += total;
        // Adding the length to a tiny negative remainder can round to the full length.
        if (rest >= total)
            rest = 0.0;
    }
    PutAtStart();
    return Walk(rest) || rest == 0.0;
}

geVector2 txtCurveWalker::GetDirection() const
{
    if (!curve_ || curve_->SegmentCount() == 0)
        return {1.0, 0.0};
    const auto& points = curve_->Points();
    const auto i = static_cast<std::size_t>(segment_);
    return points[i + 1] - points[i];
}

geVector2 txtCurveWalker::GetNormal() const
{
    if (!cachedNormal_.IsInvalid())
        return cachedNormal_;
    const geVector2 d = GetDirection();
    const double lengthSq = d.LengthSq();
    // Otherwise the direction is turned a quarter left and made unit length: (3, 4) gives (-0.8,
    // 0.6).
    if (lengthSq < kNoDirectionLengthSq)
        cachedNormal_ = geVector2{0.0, 1.0};
    else
        cachedNormal_ = geVector2{-d.y, d.x} / std::sqrt(lengthSq);
    return cachedNormal_;
}

gePoint2 txtCurveWalker::GetPoint() const
{
    // Without segments the curve's first point is returned, without the normal offset.
    if (!curve_ || curve_->SegmentCount() == 0)
        return curve_ && !curve_->Points().empty() ? curve_->Points().front() : gePoint2{};
    const auto& points = curve_->Points();
    const auto i = static_cast<std::size_t>(segment_);
    const double t = std::clamp(distanceInSegment_ / SegmentLength(segment_), 0.0, 1.0);
    return ParameterPoint(points[i], points[i + 1], t) + GetNormal() * normalOffset_;
}
