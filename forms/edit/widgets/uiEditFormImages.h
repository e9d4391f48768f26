#pragma once
// The pictures of the drawing and layer forms by their resource ids: the
// program's bitmap when it has one, else a small picture drawn here (the
// circle form's centre, radius and diameter, the rectangle form's corner
// kinds, the layer panels' icons).

#include "platform/Export.h"

#include <QPixmap>

namespace dz::forms {

// A null pixmap for an id without picture.
DZ_EXPORT QPixmap EditFormPicture(int id);

} // namespace dz::forms
