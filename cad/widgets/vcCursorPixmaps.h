#pragma once
// The pictures of the program's own cursors (the snap cursors, the drawing
// tools' cursors, the select tool's rotate and transform cursors, the
// measuring, fillet, node, text, kerning, holding-tab and zoom cursors; the
// pan cursor is the system's open hand), drawn here, with their hot spots.
// The snap cursors are a cross hair with the sign of what was snapped to
// beside it; their hot spot is the cross hair's centre.

#include "platform/Export.h"

#include <QCursor>

#include <optional>

namespace dz::cad {

// The cursor of a resource id (vcCursorResource); nothing for an id that is
// not one of the program's cursors. Needs a GUI application.
DZ_EXPORT std::optional<QCursor> MakeResourceCursor(int resourceId);

} // namespace dz::cad
