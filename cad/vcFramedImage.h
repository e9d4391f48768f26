#pragma once
// A picture laid over a rectangle of the drawing, its frame: what the
// bitmap and the toolpath outline share. The frame's box gives the
// picture's place on a canvas and the pixel under a point; the picture's
// rows count from its top, the frame's from its bottom. Both store the
// picture alike: a byte saying whether there is one, then the format code
// 1 and the length and bytes of its bitmap file.

#include "platform/Export.h"

#include <QImage>
#include <QPoint>

#include <memory>
#include <optional>

class CArchive;
class geMatrix3;
class vcCadContour;
class vcCanvas;
struct gePoint2;
struct vcPixel;

namespace vcFramedImage {

// The rectangle from origin, width wide and height high, anticlockwise
// from origin, at the document units' tolerance; null when a side cannot be
// added.
DZ_EXPORT std::unique_ptr<vcCadContour> MakeFrame(const gePoint2& origin, double width, double height);
// The frame's box in the canvas's pixels (optionally transformed): top-left
// corner and size; false when the frame has no box.
DZ_EXPORT bool PixelRect(const vcCadContour& frame, const vcCanvas& canvas, vcPixel& topLeft, int& width,
                         int& height, const geMatrix3* m);
// The picture's pixel under p, its row counted from the picture's top;
// none outside the frame or for a frame without area.
DZ_EXPORT std::optional<QPoint> PixelAt(const vcCadContour& frame, const QImage& image, const gePoint2& p);
// Mirrors the picture as the matrix mirrors the frame.
DZ_EXPORT void Mirror(QImage& image, const geMatrix3& m);

// The picture's bitmap file, made before anything is written; empty for no
// picture. Throws "<className>::Serialize - failed to allocate memory" when
// a picture cannot be encoded.
DZ_EXPORT QByteArray EncodeStored(const QImage& image, const char* className);
DZ_EXPORT void WriteStored(CArchive& ar, const QByteArray& encoded);
// The stored picture decoded (the bytes choose the decoder, the code is
// read and not trusted); null when none is stored. Throws
// "<className>::Serialize - failed to allocate memory" for a length the
// archive cannot hold and "... - failed to decode bitmap" for bytes no
// decoder reads.
DZ_EXPORT QImage ReadStored(CArchive& ar, const char* className);

} // namespace vcFramedImage
