#pragma once
// The simulation sink that a toolpath's Simulate asks for: a
// mcSimulationPostProcessor into the relief (which must be a shaded
// relief) and the view. The program registers one at start-up
// (SetSimulationSinkFactory).

#include "machining/mcToolpathServices.h"
#include "platform/Export.h"

class DZ_EXPORT mcSimulationSinkMaker : public mcSimulationSinkFactory {
public:
    // Null without a shaded relief.
    std::unique_ptr<mcToolpathOutput> Create(mcToolpath& toolpath, rlfRelief* relief, k3dGraphicsView* view) override;
};
