#pragma once
// The part of a canvas that a repaint draws, as a world box, for as long as
// the repaint runs: the 2D view opens a vcPaintedArea around its repaint,
// and layers skip the objects whose drawing cannot reach that part
// (SkipsDrawingOutside), so that a view zoomed in on a few objects of a
// large job does not flatten and clip all the others.
//
// CONTRACT
// - Of(canvas) is the box of the innermost area open for that canvas on
//   this thread, else an invalid box: anything drawn may show (drawing
//   outside a repaint, printing, other canvases).
// - The box is the repainted pixels grown by kCullMarginPixels: an object
//   drawn within that distance of its bounding box (the largest marker,
//   a tab's mark, the rounding of a one-pixel pen) cannot reach the
//   repainted pixels when its box lies wholly outside.
// - SkipsDrawingOutside skips only kinds whose drawing stays that close to
//   their box and leaves a pen known without drawing: unselected contours
//   (and polylines), and unselected plain groups of such contours. It sets
//   that pen, as drawing would have left it, because the next object may
//   draw with it (a toolpath outline's vectors do). Everything else is
//   drawn.

#include "geometry/geBox2.h"
#include "platform/Export.h"

class vcCadLayer;
class vcCadObject;
class vcCanvas;

class DZ_EXPORT vcPaintedArea {
public:
    static constexpr int kCullMarginPixels = 16;

    vcPaintedArea(const vcCanvas& canvas, const geBox2& world);
    ~vcPaintedArea();
    vcPaintedArea(const vcPaintedArea&) = delete;
    vcPaintedArea& operator=(const vcPaintedArea&) = delete;

    static geBox2 Of(const vcCanvas& canvas);

private:
    const vcCanvas& canvas_;
    geBox2 world_;
    const vcPaintedArea* outer_;
};

namespace dz::cad {

// Whether the layer may leave the object undrawn on the canvas, of which
// only `painted` shows; when it may, the canvas's pen is set as the
// object's drawing would have left it.
DZ_EXPORT bool SkipsDrawingOutside(const vcCadObject& object, vcCanvas& canvas, const vcCadLayer* layer,
                                   const geBox2& painted);
// Whether SkipsDrawingOutside answers for the object by its box alone, and
// then sets no pen but what SelectDrawPen sets: an unselected contour (or
// polyline) with geometry and a valid box.
DZ_EXPORT bool IsSkippedByBoxAlone(const vcCadObject& object);

} // namespace dz::cad
