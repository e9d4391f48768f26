#pragma once
// A stopwatch on a high-resolution counter, as the simulation times its
// run. The count is the start reading while running and minus the elapsed
// counts once stopped; a stopped timer resumes where it stopped. The
// overhead of a Start and Stop is measured once per timer and taken off.
// The counter is injectable so that tests script its readings.

#include "platform/Export.h"

#include <cstdint>

class DZ_EXPORT utPerfClock {
public:
    virtual ~utPerfClock() = default;
    // Counts per second; 0 is read as 1.
    virtual std::int64_t Frequency() const = 0;
    virtual std::int64_t Counter() const = 0;
};

namespace dz::util {

// The steady clock in nanoseconds.
DZ_EXPORT const utPerfClock& SystemPerfClock();

} // namespace dz::util

class DZ_EXPORT utPerfTimer {
public:
    // `clock` (borrowed) defaults to the system's.
    explicit utPerfTimer(const utPerfClock* clock = nullptr);
    virtual ~utPerfTimer() = default;

    // The first time: the frequency and the overhead of an immediate Start
    // and Stop. Then the count is 0, and the timer starts when asked.
    void Calibrate(bool start);
    // Starts from now, or resumes a stopped timer.
    void Start();
    // Nothing when not running; otherwise the count becomes minus the
    // elapsed counts less the overhead (0 when the overhead is larger).
    void Stop();
    // The seconds so far; a running timer keeps running.
    double GetSeconds() const;

private:
    const utPerfClock& clock_;
    std::int64_t count_ = 0;
    std::int64_t frequency_ = 0;
    std::int64_t overhead_ = 0;
};
