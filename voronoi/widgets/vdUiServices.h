#pragma once
// The widget implementation of the Voronoi computations' service, registered
// while the returned object lives: the geometry progress bar
// (vdBusyProgress). The program makes one at start-up, beside
// RegisterUiServices and after its QApplication, and keeps it until
// shut-down; the previous factory comes back when it goes.

#include "platform/Export.h"
#include "voronoi/vdProgress.h"

#include <memory>

class DZ_EXPORT vdUiServices {
public:
    vdUiServices();
    ~vdUiServices();
    vdUiServices(const vdUiServices&) = delete;
    vdUiServices& operator=(const vdUiServices&) = delete;

private:
    vdProgress::Factory previousProgressFactory_;
};

[[nodiscard]] DZ_EXPORT std::unique_ptr<vdUiServices> RegisterVoronoiUiServices();
