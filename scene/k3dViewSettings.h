#pragma once
// The 3D view's program-wide settings: one value each for the whole
// program, changed by the view's commands and read by the view, the
// toolpath drawing and the relief renderer. The start-up sets the first
// three (InitAtStartup) and switches the box-relative light on; the rest
// keep their initial values until a command changes them.

#include "platform/Export.h"

struct DZ_EXPORT k3dViewSettings {
    enum class StripLayout { ThreeButtons, FiveButtons };

    bool orthographic = false;
    bool drawOrigin = false;
    StripLayout stripLayout = StripLayout::ThreeButtons;
    // The relief's light stands at a corner above its box (on for the whole
    // run once the start-up sets it), else it comes from the viewer.
    bool boxRelativeLight = false;
    bool drawRapidMoves = true;
    bool drawFeedMoves = true;
    bool drawPlungeMoves = true;
    bool drawRetractMoves = true;
    bool lightFollowsViewer = false;
    // Degrees; the camera caps it at 88.
    double fieldOfView = 30.0;

    // Three-button strip, origin off, perspective.
    void InitAtStartup();
};

namespace dz::scene {

// The program's settings.
DZ_EXPORT k3dViewSettings& ViewSettings();

} // namespace dz::scene
