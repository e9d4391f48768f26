#pragma once
// Internal to the DXF reader: what an annotation entity (a leader, a
// multileader, a tolerance, a multiline, proxy graphics) draws, before the
// builder places it: ready paths, blocks to insert (arrowheads, a
// multileader's block) and texts to lay out like TEXT and MTEXT.

#include "geometry/geMatrix3.h"
#include "geometry/vdContour.h"
#include "import/CadDxfTextRecord.h"

#include <memory>
#include <string>
#include <vector>

namespace cad_detail {

struct DxfBlockPlacement {
    // As the file names it.
    std::string block;
    geMatrix3 transform;
};

struct DxfTextPlacement {
    DxfTextRecord record;
    bool multiline = false;
};

struct DxfDrawn {
    std::vector<std::unique_ptr<vdContour>> paths;
    std::vector<DxfBlockPlacement> blocks;
    std::vector<DxfTextPlacement> texts;

    // An open path through the points (nothing for fewer than two).
    void AddPolyline(const std::vector<gePoint2>& points, double tolerance, bool closed = false);
};

// An arrowhead with its tip at `tip`, pointing along `direction` (from
// the line towards the tip), `size` long: the named block scaled to the
// size, or with no name the closed filled arrow (a triangle a third as
// wide as long). Returns where the line should start: the closed filled
// arrow covers the line's first piece, which the line leaves to it.
gePoint2 AddArrowhead(DxfDrawn& drawn, const std::string& block, const gePoint2& tip, const geVector2& direction,
                      double size, double tolerance);

} // namespace cad_detail
