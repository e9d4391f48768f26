#pragma once
// The simulation's program-wide settings: the grid quality, the material
// texture chosen, the inlay colour and its use, whether the run is
// animated and draws the tool, the value the project file keeps, and the
// two switches of the application's commands. Kept in the profile section
// "Shading" (the switches are not kept).
//
// CONTRACT
// - Load reads with the current values as defaults; the quality is
//   clamped to 0..2.
// - Colours here are COLORREF values (red in the low byte), as the profile
//   keeps them; InlayRgb gives the renderer's 0xRRGGBB.

#include "platform/Export.h"

#include <cstdint>

struct DZ_EXPORT SimulationSettings {
    static constexpr const char* kSection = "Shading";

    // 0 standard, 1 high, 2 optimal.
    int quality = 0;
    int textureIndex = 2;
    bool useInlayColour = false;
    std::uint32_t inlayColour = 0x00CCFF;  // RGB(255, 204, 0)
    bool animate = true;
    bool drawTool = true;
    // Kept only to go to and come from the project file.
    std::int32_t storedValue = 0;
    // With animation, every retract renders the changed region.
    bool updateEachRetract = true;
    // The end of a run shows the time taken.
    bool showTime = false;

    // "DefaultMaterialIndex", "UseInlayColour", "InlayColour",
    // "AnimateSimulation", "DrawTool".
    void Load();
    void Save() const;
    // "AnimateSimulation" and "DrawTool" only.
    void LoadAnimation();
    // Stores the quality and writes "SimulationQuality" at once.
    void SetQuality(int q);
    // "SimulationQuality", clamped.
    void LoadQuality();

    std::uint32_t InlayRgb() const;
};

namespace dz::output {

DZ_EXPORT SimulationSettings& TheSimulationSettings();

// COLORREF <-> 0xRRGGBB: the red and blue bytes change places.
DZ_EXPORT std::uint32_t SwapRedBlue(std::uint32_t colour);

} // namespace dz::output
