#pragma once
// The pictures of the offset and measuring forms, drawn here: the two sides
// of an offset (181 outside, 182 inside) and the span kinds the measuring
// form shows (373 line, 374 Bezier curve, 375 arc, 376 vector).

#include "platform/Export.h"

#include <QPixmap>

namespace dz::forms {

// A null pixmap for any other id.
DZ_EXPORT QPixmap EditToolPicture(int id);

} // namespace dz::forms
