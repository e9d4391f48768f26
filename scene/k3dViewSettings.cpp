/*
 * Hands out the single settings object, built on first use, and resets three fields.
 */
#include "scene/k3dViewSettings.h"

void k3dViewSettings::InitAtStartup()
{
    stripLayout = StripLayout::ThreeButtons;
    drawOrigin = false;
    orthographic = false;
}

k3dViewSettings& dz::scene::ViewSettings()
{
    static k3dViewSettings settings;
    return settings;
}
