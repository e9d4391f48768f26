#pragma once
// The busy animation of a progress bar that cannot tell how far it is: the
// position sweeps 0..99 in steps of one per interval (interval = sweep time
// / 100, at least 10 ms), at most 20 steps at once however late the call,
// and either bounces at the ends or wraps around to 0.

#include "platform/Export.h"

#include <QtGlobal>

#include <optional>

class DZ_EXPORT SkinBusyAnimation {
public:
    SkinBusyAnimation(unsigned sweepMilliseconds, bool bounce, qint64 nowMs);

    // The new position when a step was due at `nowMs`; nothing otherwise.
    std::optional<int> Advance(qint64 nowMs);

    int Position() const { return position_; }
    bool Forward() const { return forward_; }
    unsigned Interval() const { return interval_; }

private:
    unsigned interval_;
    qint64 lastTick_;
    qint64 nextTick_;
    int position_ = 0;
    bool forward_ = true;
    bool bounce_;
};
