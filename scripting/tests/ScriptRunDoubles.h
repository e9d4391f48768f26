#pragma once
// Doubles for script runs: a progress bar that reports Cancel at a chosen
// step or once a condition holds (and counts the steps), its factory, and
// a run scope that records how runs begin and end.

#include "scripting/luaRunScope.h"
#include "voronoi/vdProgress.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CancellingProgress : public vdProgress {
public:
    // `cancelAtStep` 0: never.
    explicit CancellingProgress(int cancelAtStep) : cancelAtStep_(cancelAtStep) {}
    // Cancel at the first step at which `when` holds.
    explicit CancellingProgress(std::function<bool()> when) : cancelAtStep_(0), when_(std::move(when)) {}

    bool SetProgress(int) override { return Step(); }
    bool Step() override
    {
        ++steps_;
        if ((cancelAtStep_ > 0 && steps_ >= cancelAtStep_) || (when_ && when_()))
            cancelled_ = true;
        return !cancelled_;
    }
    bool IsCancelled() override { return cancelled_; }
    bool SetStatusText(const QString&, bool) override { return true; }
    void Close() override {}

    int Steps() const { return steps_; }

private:
    int cancelAtStep_;
    std::function<bool()> when_;
    int steps_ = 0;
    bool cancelled_ = false;
};

// Makes every run's bar a CancellingProgress while it lives.
class CancellingProgressFactory {
public:
    explicit CancellingProgressFactory(int cancelAtStep)
    {
        previous_ = vdProgress::SetFactory([this, cancelAtStep](const QString& text) {
            texts.push_back(text);
            return std::make_unique<CancellingProgress>(cancelAtStep);
        });
    }
    explicit CancellingProgressFactory(std::function<bool()> when)
    {
        previous_ = vdProgress::SetFactory([this, when](const QString& text) {
            texts.push_back(text);
            return std::make_unique<CancellingProgress>(when);
        });
    }
    ~CancellingProgressFactory() { vdProgress::SetFactory(std::move(previous_)); }
    CancellingProgressFactory(const CancellingProgressFactory&) = delete;
    CancellingProgressFactory& operator=(const CancellingProgressFactory&) = delete;

    std::vector<QString> texts;

private:
    vdProgress::Factory previous_;
};

// Records "begin", "kept" and "cancelled" while it is the registered scope.
class RecordingRunScope : public luaRunScope {
public:
    RecordingRunScope() : previous_(dz::scripting::SetRunScope(this)) {}
    ~RecordingRunScope() override { dz::scripting::SetRunScope(previous_); }

    void Begin() override { events.push_back("begin"); }
    void EndKept() override { events.push_back("kept"); }
    void EndCancelled() override { events.push_back("cancelled"); }

    std::vector<std::string> events;

private:
    luaRunScope* previous_;
};
