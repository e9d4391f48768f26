#pragma once

#include "platform/Export.h"
// The program-wide objects of the start-up phase, made in one fixed order
// before the application starts and destroyed in the reverse order when it
// has ended: the application object, the crash handler, the table of square
// roots, and what later subsystems add in their place in the list (the
// clipboard format, the locale's number format, the texture lists, the
// position data, the entity registry, post-processor variables, the machine
// catalogue, the snap manager, the script list and its bindings).
//
// Each step is a pair: make and, optionally, destroy. Steps run in the order
// of the list; a step's destroy runs only when its make ran.

#include "app/KorvaneApp.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class DZ_EXPORT ProgramObjects {
public:
    struct Step {
        std::string name;
        std::function<void()> make;
        std::function<void()> destroy;
    };

    explicit ProgramObjects(KorvaneApp::Environment environment = {});
    ~ProgramObjects();
    ProgramObjects(const ProgramObjects&) = delete;
    ProgramObjects& operator=(const ProgramObjects&) = delete;

    KorvaneApp& App() const { return *app_; }
    // The steps in the order they ran.
    const std::vector<Step>& Steps() const { return steps_; }

    // The program's own list, in the order of the start-up phase.
    static std::vector<Step> ProgramSteps(ProgramObjects& objects, KorvaneApp::Environment environment);
    // Runs a list (tests give their own).
    void Run(std::vector<Step> steps);

private:
    std::unique_ptr<KorvaneApp> app_;
    std::vector<Step> steps_;
    std::size_t made_ = 0;
};
