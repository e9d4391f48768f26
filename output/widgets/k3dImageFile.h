#pragma once
// Writing the 3D view's picture as a BMP, JPEG or GIF file. The file is
// written to a temporary file beside the target and renamed over it only
// when all of it was written, so a failed save keeps the old file. GIF
// pictures are reduced to 256 colours with the octree quantiser, without
// dithering.

#include "platform/Export.h"

#include <QImage>
#include <QString>

enum class k3dImageType { Bmp = 1, Gif = 2, Jpeg = 3 };

// The type of a file name's extension (without regard to case), or 0 for
// any other.
int ImageTypeOfPath(const QString& path);

namespace dz::output {

// Writes the picture; false with a reason in `error` when it could not.
DZ_EXPORT bool SaveImageFile(const QImage& picture, k3dImageType type, const QString& path, QString* error);

} // namespace dz::output

// The GIF bytes of the picture (256 colours at most).
QByteArray EncodeGif(const QImage& picture, QString* error);
