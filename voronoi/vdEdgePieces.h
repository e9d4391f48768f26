#pragma once
// Pieces of Voronoi edges: the point where an edge has a given clearance,
// and the piece of an edge between two clearances as a chain of lines. A
// finished diagram holds three kinds of bisector: two segments (a line with
// linear clearance), a segment and a point (a parabola branch; a line when
// the point is an end of the segment) and two points (a line along which
// the clearance grows hyperbolically). Points are in engine coordinates
// with the clearance as z; the lines handed to a builder are in document
// units.

#include "geometry/gePoint2.h"
#include "geometry/gePoint3.h"
#include "platform/Export.h"

class VoronoiDiagram;
class vdDiagramView;
class vdVoronoiPathBuilder;

enum class vdBisectorKind { Straight, Parabolic, PointPoint, None };

namespace dz::voronoi {

// Straight also for a point that is an end of the segment beside it.
DZ_EXPORT vdBisectorKind BisectorKindOf(const vdDiagramView& view, int edge);
// The segment site of a parabolic (or straight point-segment) edge.
DZ_EXPORT int SegmentSiteOf(const vdDiagramView& view, int edge);

// The point of P1P2 where x falls when the clearance runs linearly from c1
// at P1 to c2 at P2; the midpoint when c1 and c2 (nearly) agree.
DZ_EXPORT gePoint3 InterpolateByClearance(double x, double c1, double c2, const gePoint2& p1, const gePoint2& p2);
// Computes the edge's point-point record when stale.
DZ_EXPORT gePoint3 PointPointAt(VoronoiDiagram& diagram, int edge, double x);
// Invalid when the branch holding x cannot be told.
DZ_EXPORT gePoint3 ParabolaPointAt(const vdDiagramView& view, int edge, double x, double c1, double c2,
                                   const gePoint2& p1, const gePoint2& p2);
// The points at clearance a on the start node's side and b on the end
// node's side; false when either cannot be computed.
DZ_EXPORT bool EdgePointsAt(VoronoiDiagram& diagram, int edge, double a, double b, gePoint3& pointA, gePoint3& pointB);
// The same for an edge known to be parabolic.
bool ParabolicPointsAt(const vdDiagramView& view, int edge, double a, double b, gePoint3& pointA, gePoint3& pointB);

} // namespace dz::voronoi

// How a piece is emitted: against the edge's direction (reversed: the walk
// runs from the end node to the start node), and with heights -clearance
// (else 0).
struct vdPieceEmit {
    bool reversed = false;
    bool withHeights = false;
};

namespace dz::voronoi {

// One line in document units; nothing (true) when the ends coincide.
DZ_EXPORT bool EmitLinePiece(const VoronoiDiagram& diagram, const gePoint2& p1, double c1, const gePoint2& p2,
                             double c2, const vdPieceEmit& emit, vdVoronoiPathBuilder& builder);
// The piece of the edge from clearance `from` to `to`, both given in
// walking order. Curved pieces are approximated by chords within the tolerance
// (engine units); with heights, and a clearance tolerance above 0, also so
// that along every chord the clearance it carries exceeds the exact
// clearance by at most that much (engine units): a carving path cut along
// the chord then reaches no deeper than the surface by more than it.
DZ_EXPORT bool EmitEdgePieceLines(VoronoiDiagram& diagram, int edge, double from, double to, const vdPieceEmit& emit,
                                  double tolerance, vdVoronoiPathBuilder& builder, double clearanceTolerance = 0.0);

} // namespace dz::voronoi
