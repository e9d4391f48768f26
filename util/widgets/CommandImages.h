#pragma once

#include "platform/Export.h"
// Menu images: the normal image of a command is a grey version of its icon
// and the highlighted one the icon itself.

#include <QIcon>
#include <QImage>

namespace dz::util {

// Every pixel of the top-left pixel's colour (the transparent colour) and
// every fully transparent pixel stays as it is; every other pixel of red R,
// green G and blue B becomes the grey level
// 255 x ((0.299 R + 0.587 G + 0.114 B) / 255) ^ 0.9, truncated.
DZ_EXPORT QImage GreyCommandImage(const QImage& image);

// The grey image for the normal state, the icon itself for the active one;
// a null icon for a null picture.
DZ_EXPORT QIcon CommandMenuIcon(const QImage& image);

} // namespace dz::util
