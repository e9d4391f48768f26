#pragma once
// A progress bar double: owns the engine's progress hook like the real bar
// and cancels at the hook's first call when asked to.

#include "voronoi/VoronoiProgressHook.h"
#include "voronoi/vdProgress.h"

class TestProgress : public vdProgress {
public:
    explicit TestProgress(bool cancel) : cancel_(cancel)
    {
        SetVoronoiProgressCallback(&Answer, this, kVoronoiProgressInterval);
    }
    ~TestProgress() override { ClearVoronoiProgressCallback(); }

    bool SetProgress(int) override { return !cancelled_; }
    bool Step() override
    {
        if (cancel_)
            cancelled_ = true;
        return !cancelled_;
    }
    bool IsCancelled() override { return cancelled_; }
    bool SetStatusText(const QString&, bool) override { return true; }
    void Close() override
    {
        closed_ = true;
        ClearVoronoiProgressCallback();
    }

    int Calls() const { return calls_; }
    bool Closed() const { return closed_; }

private:
    static int Answer(void* user, int)
    {
        auto* self = static_cast<TestProgress*>(user);
        ++self->calls_;
        if (self->cancel_)
            self->cancelled_ = true;
        return self->cancelled_ ? 0 : 1;
    }

    bool cancel_;
    bool cancelled_ = false;
    bool closed_ = false;
    int calls_ = 0;
};

// Registers a factory of test bars while it lives; counts the bars made.
class TestProgressFactory {
public:
    explicit TestProgressFactory(bool cancel)
    {
        previous_ = vdProgress::SetFactory([this, cancel](const QString& text) {
            ++made;
            lastText = text;
            return std::make_unique<TestProgress>(cancel);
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
