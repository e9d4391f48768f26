#pragma once
// Doubles of the simulation's services: a progress bar that records its
// reports and cancels when told, a millisecond tick and a counter that the
// test moves, and counts of pumps and tool-box switches.

#include "output/mcSimulationServices.h"
#include "util/utPerfTimer.h"
#include "util/utProgressBar.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

struct BarRecord {
    std::vector<int> percents;
    int reports = 0;
    // Cancel once this many percents were shown (-1: never).
    int cancelAfter = -1;
    bool cancelled = false;
    bool alive = false;
};

class RecordingBar : public utProgressBar {
public:
    explicit RecordingBar(BarRecord& record) : record_(record) { record_.alive = true; }
    ~RecordingBar() override { record_.alive = false; }
    bool SetProgress(int percent) override
    {
        record_.percents.push_back(percent);
        if (record_.cancelAfter >= 0 && static_cast<int>(record_.percents.size()) >= record_.cancelAfter)
            record_.cancelled = true;
        return !record_.cancelled;
    }
    bool Step() override { return !record_.cancelled; }
    bool IsCancelled() override
    {
        ++record_.reports;
        return record_.cancelled;
    }
    bool SetStatusText(const QString&, bool) override { return true; }

private:
    BarRecord& record_;
};

// Counter readings come from the queue, the last one repeating.
class ScriptedPerfClock : public utPerfClock {
public:
    std::int64_t Frequency() const override { return 1000; }
    std::int64_t Counter() const override
    {
        if (readings.size() > 1) {
            const std::int64_t v = readings.front();
            readings.pop_front();
            return v;
        }
        return readings.empty() ? 0 : readings.front();
    }
    mutable std::deque<std::int64_t> readings;
};

class ServicesDouble : public mcSimulationServices {
public:
    ServicesDouble() : previous_(dz::output::SetSimulationServices(this)) {}
    ~ServicesDouble() override { dz::output::SetSimulationServices(previous_); }

    std::unique_ptr<utProgressBar> CreateProgressBar(const QString& title) override
    {
        titles.push_back(title);
        return withBar ? std::make_unique<RecordingBar>(bar) : nullptr;
    }
    void EnableToolboxes(bool enable) override { enables.push_back(enable); }
    void PumpPendingMessages() override
    {
        ++pumps;
        if (onPump)
            onPump();
    }
    // Every reading moves the tick on by `tickStep` ms.
    std::int64_t TickMilliseconds() const override { return tick += tickStep; }
    const utPerfClock& PerfClock() const override { return perf; }

    bool withBar = true;
    BarRecord bar;
    std::vector<QString> titles;
    std::vector<bool> enables;
    int pumps = 0;
    std::function<void()> onPump;
    mutable std::int64_t tick = 0;
    std::int64_t tickStep = 0;
    ScriptedPerfClock perf;

private:
    mcSimulationServices* previous_ = nullptr;
};
