#include "util/widgets/SkinBusyAnimation.h"

#include <algorithm>

namespace {

// Shorter intervals would animate faster than the eye follows.
constexpr unsigned kShortestInterval = 10;
// However late a call comes, the bar moves at most this far at once.
constexpr qint64 kMostUnits = 20;
constexpr int kLastPosition = 99;

} // namespace

SkinBusyAnimation::SkinBusyAnimation(unsigned sweepMilliseconds, bool bounce, qint64 nowMs)
    : interval_(std::max(sweepMilliseconds / 100, kShortestInterval)), lastTick_(nowMs), nextTick_(nowMs),
      bounce_(bounce)
{
}

std::optional<int> SkinBusyAnimation::Advance(qint64 nowMs)
{
    if (nextTick_ >= nowMs)
        return std::nullopt;
    const int units = static_cast<int>(std::clamp<qint64>((nowMs - lastTick_) / interval_, 1, kMostUnits));
    lastTick_ = nowMs;
    position_ += forward_ ? units : -units;
    if (position_ < 0) {
        position_ = 0;
        if (bounce_)
            forward_ = true;
    } else if (position_ > kLastPosition) {
        if (bounce_) {
            position_ = kLastPosition;
            forward_ = false;
        } else {
            position_ = 0;
        }
    }
    nextTick_ = nowMs + interval_;
    return position_;
}
