#pragma once

#include "platform/Export.h"
// Toolbar resources as command tables: each toolbar id lists, in its order,
// the commands that have an icon in it (the icons themselves are the
// program's command pictures, one per command id). Bitmap ids name the
// image sets a tool box may load a toolbar with.

#include <optional>
#include <span>

namespace dz::resources {

// The toolbar's commands with icons; nothing for an unknown toolbar.
DZ_EXPORT std::optional<std::span<const int>> ToolbarCommands(int toolbarId);

// Whether the bitmap id is one of the toolbars' image sets.
DZ_EXPORT bool IsToolbarBitmap(int bitmapId);

} // namespace dz::resources
