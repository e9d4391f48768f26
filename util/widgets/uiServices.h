#pragma once
// The widget implementations of the kernel's common services, registered
// while the returned object lives: the message sink (QMessageBox) and the
// busy indicator of long steps (uiBusyIndicator). The
// program makes one at start-up, after its QApplication, and keeps it until
// shut-down; the previous services come back when it goes. Each subsystem's
// widget folder registers its own services the same way (the geometry
// progress bar: RegisterVoronoiUiServices in voronoi/widgets).

#include "platform/Export.h"
#include "util/MessageBoxes.h"
#include "util/utBusyIndicator.h"

#include <memory>

class uiMessageBoxSink;

class DZ_EXPORT uiServices {
public:
    uiServices();
    ~uiServices();
    uiServices(const uiServices&) = delete;
    uiServices& operator=(const uiServices&) = delete;

private:
    std::unique_ptr<uiMessageBoxSink> sink_;
    utMessageSink* previousSink_ = nullptr;
    dz::util::BusyIndicatorFactory previousBusyFactory_;
};

[[nodiscard]] DZ_EXPORT std::unique_ptr<uiServices> RegisterUiServices();
