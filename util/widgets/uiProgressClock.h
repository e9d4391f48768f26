#pragma once
// The clocks a progress bar reads: local wall time for its time estimate and
// a millisecond tick for its busy animation. Tests inject their own.

#include "platform/Export.h"

#include <QDateTime>

class DZ_EXPORT uiProgressClock {
public:
    virtual ~uiProgressClock() = default;
    virtual QDateTime LocalNow() const = 0;
    // Milliseconds from any fixed origin; never goes backwards.
    virtual qint64 TickMilliseconds() const = 0;
};

namespace dz::util {

// The real clocks.
DZ_EXPORT const uiProgressClock& SystemProgressClock();

} // namespace dz::util
