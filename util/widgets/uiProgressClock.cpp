/*
 * Reads the system clocks for progress bars through one shared object without state.
 */
#include "util/widgets/uiProgressClock.h"

#include <chrono>

namespace {

class SystemClock : public uiProgressClock {
public:
    QDateTime LocalNow() const override { return QDateTime::currentDateTime(); }
    qint64 TickMilliseconds() const override
    {
        using namespace std::chrono;
        // The steady clock does not jump when the system time is set.
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

} // namespace

const uiProgressClock& dz::util::SystemProgressClock()
{
    static const SystemClock clock;
    return clock;
}
