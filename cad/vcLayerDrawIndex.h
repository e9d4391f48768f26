#pragma once
// What a layer keeps of its objects for repaints of part of a canvas: in
// the layer's order, each object's box and how its pass treats it, and the
// selected objects apart. A repaint zoomed in on a few objects of a large
// layer then reads these records one after another instead of visiting
// every object.
//
// CONTRACT
// - The records are remade when the layer forgets them (it does on every
//   change of its list) or when vcCadObject::DrawingRevision() has moved
//   since they were made (any object's box or flags changed).
// - DrawPass paints what the layer's own loop over its objects paints with
//   SkipsDrawingOutside: the same objects drawn in the same order, and
//   before each of them, and at the end, the pen the objects skipped since
//   the last one drawn would have left.

#include "geometry/geBox2.h"

#include <cstdint>
#include <vector>

class vcCadLayer;
class vcCadObject;
class vcCadObjectList;
class vcCanvas;

namespace dz::cad {

class vcLayerDrawIndex {
public:
    void Forget() { made_ = false; }

    // The objects of the pass on the canvas, of which only `painted` (a
    // valid box) shows.
    void DrawPass(vcCadLayer& layer, const vcCadObjectList& objects, vcCanvas& canvas, const geBox2& painted,
                  bool selectedPass);

private:
    enum class Treatment : std::uint8_t {
        notDrawn,      // selected (or a bitmap in the selected pass)
        byBoxAlone,    // an unselected contour with geometry and a box
        asked,         // whatever SkipsDrawingOutside answers
    };
    struct Record {
        geBox2 box;
        vcCadObject* object;
        Treatment unselectedPass;
    };

    void MakeIfStale(const vcCadObjectList& objects);

    std::vector<Record> records_;
    std::vector<vcCadObject*> selected_;
    std::uint64_t revision_ = 0;
    bool made_ = false;
};

} // namespace dz::cad
