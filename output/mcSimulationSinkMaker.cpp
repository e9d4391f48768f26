/*
 * Turns a request for a simulation sink into a post-processor that cuts into the given relief.
 */
#include "output/mcSimulationSinkMaker.h"

#include "output/mcSimulationPostProcessor.h"
#include "output/rlfDrawableRelief.h"

std::unique_ptr<mcToolpathOutput> mcSimulationSinkMaker::Create(mcToolpath& toolpath, rlfRelief* relief,
                                                                k3dGraphicsView* view)
{
    // The cast also yields null for a null relief, so both cases return no sink.
    auto* shaded = dynamic_cast<rlfDrawableRelief*>(relief);
    if (shaded == nullptr)
        return nullptr;
    return std::make_unique<mcSimulationPostProcessor>(toolpath, shaded, view);
}
