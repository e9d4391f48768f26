#pragma once
// One piece of a raster-hatch area inside one band: a closed contour whose
// sides on the band edges are raster spans (stretches of hatch line) and
// whose other sides are stretches of the boundary. The traced output walks
// from piece to piece through the raster spans' twins.

#include "geometry/gePoint2.h"
#include "platform/Export.h"

#include <memory>

class vdContour;
class vdContourGroup;
class vrRasterLineData;
class vrRasterSpan;

// The edge of a raster band whose spans are emitted as separate lines, and
// the order (along the band's pieces and along each piece's spans) they are
// emitted in.
enum class vrBandEdge { upper, lower };
enum class vrEmitOrder { forwards, backwards };

class DZ_EXPORT vrRasterBlock {
public:
    // Orients the piece as its band wants it, makes the span of lowest start
    // (y, then x) the first, and marks the spans on the band edges.
    vrRasterBlock(std::unique_ptr<vdContour> piece, vrRasterLineData* band);
    ~vrRasterBlock();
    vrRasterBlock(const vrRasterBlock&) = delete;
    vrRasterBlock& operator=(const vrRasterBlock&) = delete;

    // Replaces every span on a band edge by a raster span of this block.
    void MarkRasterSpans();
    // Makes twins of the raster spans of the two pieces that run over the
    // same stretch (start to start and end to end within 0.001).
    void LinkSpans(vrRasterBlock& other);
    // The first raster span not yet used, visiting the spans cyclically after
    // the given one (after null: the first span itself first); null when
    // there is none.
    vrRasterSpan* FindFreeRasterSpan(const vrRasterSpan* after);
    // The piece's centre of gravity.
    gePoint2 GetCentre() const;
    // Appends to the path the hatch-line stretches and the boundary between
    // them, from this piece on through the twins, until a piece has no free
    // raster span or a stretch has no twin. False when a span could not be
    // appended.
    bool Trace(vrRasterSpan* from, vdContour& path);
    // One contour per raster span on the chosen edge that is to be emitted
    // (every upper-edge span; a lower-edge span only without a twin). True
    // when a span lay on the chosen edge.
    bool EmitEdgeSpans(vdContourGroup& group, vrBandEdge edge, vrEmitOrder order) const;

    vdContour& Contour() const { return *contour_; }
    vrRasterLineData* Line() const { return line_; }

private:
    std::unique_ptr<vdContour> contour_;
    vrRasterLineData* line_;
};
