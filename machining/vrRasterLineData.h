#pragma once
// One band of a raster hatch: a strip one spacing wide along the hatch
// direction, its two edges (the hatch lines) and the pieces of the area that
// fall inside it, nearest the band's origin first. The vector texture uses
// the same record as a plain row holder (origin, direction, length,
// spacing and its alternation flag).

#include "geometry/gePoint2.h"
#include "geometry/gePoint3.h"
#include "machining/vrRasterBlock.h"
#include "platform/Export.h"

#include <list>
#include <memory>

class vdContour;
class vdContourGroup;
class vdLineSpan;
class vrRasterBlock;

class DZ_EXPORT vrRasterLineData {
public:
    vrRasterLineData(const gePoint2& origin, const geVector2& direction, double length, double spacing,
                     bool clockwise);
    ~vrRasterLineData();
    vrRasterLineData(const vrRasterLineData&) = delete;
    vrRasterLineData& operator=(const vrRasterLineData&) = delete;

    // The band's rectangle, counter-clockwise from the lower start; null when
    // a side cannot be added.
    std::unique_ptr<vdContour> MakeBandContour(double tolerance) const;
    // Whether the contour's centre of gravity lies in the band: on the lower
    // edge line counts, on the upper one does not.
    bool IsInBand(const vdContour& contour) const;
    // The piece as a block, before the first block whose centre lies
    // strictly farther from the origin.
    bool AddBlock(std::unique_ptr<vdContour> piece);
    // Twins between the raster spans of this band's pieces and the next's.
    void LinkTo(vrRasterLineData& next);
    // The separate-lines output of one edge of every piece, first to last or
    // last to first. False for a null group.
    bool EmitEdges(vdContourGroup* group, vrBandEdge edge, vrEmitOrder order) const;
    // The first piece with a free raster span; null (and the band marked
    // exhausted) when none has one.
    vrRasterBlock* NextOpenBlock();
    // The band edges a segment is tested against.
    struct EdgeTest {
        bool lower = false;
        bool upper = false;
    };
    // Whether a segment (not a point) lies on the tested edges within 1e-5.
    bool IsOnEdge(const gePoint3& start, const gePoint3& end, const EdgeTest& test) const;

    const std::list<std::unique_ptr<vrRasterBlock>>& Blocks() const { return blocks; }

    gePoint2 origin;
    gePoint2 lowerStart;
    gePoint2 upperStart;
    geVector2 direction;
    geVector2 normal;
    double length;
    double spacing;
    bool clockwise;
    bool exhausted = false;
    std::unique_ptr<vdLineSpan> lowerEdge;
    std::unique_ptr<vdLineSpan> upperEdge;
    std::list<std::unique_ptr<vrRasterBlock>> blocks;
};
