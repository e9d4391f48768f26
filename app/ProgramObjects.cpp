/*
 * Makes the program-wide objects step by step and undoes them from the last to the first. Run
 * stores a step before making it, and made_ counts those whose make has returned; the destructor
 * walks back from that count.
 */
#include "app/ProgramObjects.h"

#include "cad/vcSnapManager.h"
#include "util/CrashHandler.h"
#include "util/FastSqrt.h"

using namespace dz::util;

ProgramObjects::ProgramObjects(KorvaneApp::Environment environment)
{
    Run(ProgramSteps(*this, std::move(environment)));
}

ProgramObjects::~ProgramObjects()
{
    while (made_ > 0) {
        --made_;
        if (steps_[made_].destroy)
            steps_[made_].destroy();
    }
}

void ProgramObjects::Run(std::vector<Step> steps)
{
    for (Step& step : steps) {
        steps_.push_back(std::move(step));
        // A step may lack either function. It still counts as made, which keeps made_ in line with
        // steps_.
        if (steps_.back().make)
            steps_.back().make();
        ++made_;
    }
}

std::vector<ProgramObjects::Step> ProgramObjects::ProgramSteps(ProgramObjects& objects,
                                                             KorvaneApp::Environment environment)
{
    // The steps keep this bare pointer, so they must not be run once `objects` is gone.
    ProgramObjects* self = &objects;
    return {
        {"KorvaneApp",
         [self, environment] { self->app_ = std::make_unique<KorvaneApp>(environment); },
         [self] { self->app_.reset(); }},
        {"CrashHandler", [] { InstallCrashHandler(QStringLiteral("KerfexPro")); }, [] { ReleaseCrashHandler(); }},
        {"FastSqrtTable", [] { InitFastSqrtTable(); }, {}},
        {"vcSnapManager", [] { dz::cad::CreateProgramSnapManager(); }, [] { dz::cad::DestroyProgramSnapManager(); }},
    };
}
