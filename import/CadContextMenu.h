#pragma once
// The engine's context menu (menu 3), rebuilt when the right button is
// pressed where no entity lies: "Pegar" first when the clipboard holds the
// engine's own format, then the zoom items and undo and redo, each with
// the engine command it runs.

#include "platform/Export.h"

namespace dz::import {

inline constexpr int kCadContextMenu = 3;
// The name under which the engine registers its clipboard format.
inline constexpr char kEngineClipboardFormat[] = "CF_VECAD6";

// Whether the clipboard offers the engine's format; the program registers
// it (the clipboard is the windowing layer's). Null: it never does. The
// previous query comes back.
using EngineClipboardQuery = bool (*)();
DZ_EXPORT EngineClipboardQuery SetEngineClipboardQuery(EngineClipboardQuery query);

DZ_EXPORT void BuildCadContextMenu();

} // namespace dz::import
