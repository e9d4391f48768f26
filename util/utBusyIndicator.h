#pragma once
// How a long step that can neither tell how far it is nor be cancelled
// (undo or redo of a change to a whole drawing, a large project written or
// read at once) shows that it is working. The step puts a BusyStep around
// its work and its loops call BusyTick; once the step has lasted a second,
// the next tick shows the registered indicator with the step's text, and
// later ticks keep it moving. A step that ends sooner shows nothing.
//
// CONTRACT
// - Only the thread that made the step shows anything: ticks on other
//   threads (calculations that also write objects) do nothing, and cost
//   one read of a thread's own pointer, as every tick does while no step
//   runs.
// - Steps nest: an inner step inside a running one adds nothing, the
//   outermost one's text is shown.
// - An indicator never dispatches events: nothing the user does and no
//   timer runs in the middle of the step, which may have half-changed the
//   document.
// - The window implementation registers its factory at start-up; tests
//   register a double, and may set the clock.

#include "platform/Export.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class DZ_EXPORT utBusyIndicator {
public:
    virtual ~utBusyIndicator() = default;
    // Moves the indicator on and shows it at once.
    virtual void Tick() = 0;
};

namespace dz::util {

using BusyIndicatorFactory = std::function<std::unique_ptr<utBusyIndicator>(const QString& text)>;
// Returns the previous factory; without one, steps show nothing.
DZ_EXPORT BusyIndicatorFactory SetBusyIndicatorFactory(BusyIndicatorFactory factory);

// Milliseconds of a steady clock; empty restores the system's. Returns the
// previous one.
using BusyClock = std::function<std::int64_t()>;
DZ_EXPORT BusyClock SetBusyClock(BusyClock clock);

// How long a step runs unseen, and how often a shown indicator moves.
inline constexpr std::int64_t kBusyShowAfterMs = 1000;
inline constexpr std::int64_t kBusyTickEveryMs = 100;

class DZ_EXPORT BusyStep {
public:
    explicit BusyStep(QString text);
    ~BusyStep();
    BusyStep(const BusyStep&) = delete;
    BusyStep& operator=(const BusyStep&) = delete;

    // Whether the indicator is up.
    bool IsShown() const { return indicator_ != nullptr; }
    // What BusyTick does for the running step.
    void Tick();

private:
    QString text_;
    bool outermost_ = false;
    std::int64_t start_ = 0;
    std::int64_t lastTick_ = 0;
    std::uint32_t calls_ = 0;
    std::unique_ptr<utBusyIndicator> indicator_;
};

// Called from the loops of long steps, once per object or record.
DZ_EXPORT void BusyTick();

} // namespace dz::util
