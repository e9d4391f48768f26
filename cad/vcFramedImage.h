#pragma once
// A picture laid over a rectangle of the drawing, its frame: what the
// bitmap and the toolpath outline share. The frame's box gives the
// picture's place on a canvas and the pixel under a point; the picture's
// rows count from its top, the frame's from its bottom.

#include "platform/Export.h"

#include <QImage>
#include <QPoint>

#include <memory>
#include <optional>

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

} // namespace vcFramedImage
