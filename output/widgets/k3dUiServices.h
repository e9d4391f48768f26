#pragma once
// The widget implementations of the 3D view's and the simulation's
// services, registered while the returned object lives: material textures
// read with the image formats of Qt, and the simulation's progress bar in
// the status bar with its Cancel button, the main window's tool boxes
// switched off meanwhile and events dispatched under the busy rule. The
// program makes one at start-up beside RegisterUiServices; the previous
// services come back when it goes.

#include "output/mcSimulationServices.h"
#include "output/rlfTexture.h"
#include "platform/Export.h"

#include <memory>

class DZ_EXPORT k3dUiServices : public mcSimulationServices {
public:
    k3dUiServices();
    ~k3dUiServices() override;
    k3dUiServices(const k3dUiServices&) = delete;
    k3dUiServices& operator=(const k3dUiServices&) = delete;

    std::unique_ptr<utProgressBar> CreateProgressBar(const QString& title) override;
    void EnableToolboxes(bool enable) override;
    void PumpPendingMessages() override;

private:
    mcSimulationServices* previousServices_ = nullptr;
    rlfTextureLoader previousLoader_;
};

[[nodiscard]] DZ_EXPORT std::unique_ptr<k3dUiServices> RegisterOutputUiServices();

namespace dz::output {

// Reads a picture file into 24-bit pixels, rows from the bottom.
DZ_EXPORT bool LoadTextureImage(const QString& path, rlfTexture& texture);

} // namespace dz::output
