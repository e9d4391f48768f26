#pragma once
// The pictures of the rotary output dialog by bitmap id: which axis is
// wound on the cylinder (497 X, 498 Y), the cylinder's diameter d (495) and
// where Z zero lies, on the surface (496) or on the axis (499).

#include <QImage>

#include <map>

std::map<int, QImage> RotaryDialogPictures();
