#pragma once
// The progress bar double of every test. It counts the steps it is given
// (Step, SetProgress and the calls of the Voronoi engine's progress hook,
// which it installs on its thread as the real bar does) and cancels from a
// given step on; 0 never cancels.

#include "voronoi/engine/VoronoiProgressHook.h"
#include "voronoi/vdProgress.h"

#include <memory>
#include <utility>

class TestProgress : public vdProgress {
public:
    explicit TestProgress(int cancelAt = 0) : cancelAt_(cancelAt)
    {
        dz::voronoi::SetVoronoiProgressCallback(&HookCall, this, kVoronoiProgressInterval);
    }
    ~TestProgress() override { dz::voronoi::ClearVoronoiProgressCallback(); }

    bool SetProgress(int) override { return Step(); }
    bool Step() override
    {
        ++steps;
        return !IsCancelled();
    }
    bool IsCancelled() override { return cancelAt_ > 0 && steps >= cancelAt_; }
    bool SetStatusText(const QString&, bool) override { return false; }
    void Close() override
    {
        closed = true;
        dz::voronoi::ClearVoronoiProgressCallback();
    }

    int steps = 0;
    bool closed = false;

private:
    static int HookCall(void* user, int)
    {
        return static_cast<TestProgress*>(user)->Step() ? 1 : 0;
    }

    int cancelAt_;
};

// Registers a factory of test bars while it lives; counts the bars made.
class TestProgressFactory {
public:
    explicit TestProgressFactory(int cancelAt = 0)
    {
        previous_ = vdProgress::SetFactory([this, cancelAt](const QString& text) {
            ++made;
            lastText = text;
            return std::make_unique<TestProgress>(cancelAt);
        });
    }
    ~TestProgressFactory() { vdProgress::SetFactory(std::move(previous_)); }
    TestProgressFactory(const TestProgressFactory&) = delete;
    TestProgressFactory& operator=(const TestProgressFactory&) = delete;

    int made = 0;
    QString lastText;

private:
    vdProgress::Factory previous_;
};
