#pragma once
// The program's pictures, drawn for this program and built into the ui
// library: bitmaps by resource id (splash pictures, form captions, the
// product picture, the program icon) and the 20 x 20 command icons of the
// tool boxes and menus by command id.

#include "platform/Export.h"

#include <QPixmap>

namespace dz::util {

// A null pixmap when the id has no bitmap.
DZ_EXPORT QPixmap LoadResourceBitmap(int bitmapId);
DZ_EXPORT bool HasResourceBitmap(int bitmapId);

// A null pixmap when the command has no icon.
DZ_EXPORT QPixmap LoadCommandIcon(int commandId);
DZ_EXPORT bool HasCommandIcon(int commandId);

} // namespace dz::util
