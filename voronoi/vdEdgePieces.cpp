#include "voronoi/vdEdgePieces.h"

#include "geometry/vdVoronoiPathBuilder.h"
#include "voronoi/VoronoiDiagram.h"
#include "voronoi/engine/vdTolerances.h"
#include "voronoi/vdDiagramView.h"

#include <algorithm>
#include <cmath>

using namespace dz::voronoi;

// The diagram records this file reads through the view.
using vd::PointSite;
using vd::SegmentSite;
using vd::SiteKind;
using vd::VDEdge;
using vd::VDNode;

namespace {

// Clearances closer than this (engine units) are taken as equal when
// interpolating.
constexpr double kSameClearance = 1e-21;
// A point this close to the focus's perpendicular (engine units) is on the
// apex's side of neither branch.
constexpr double kOnPerpendicular = 1e-12;
// Line ends this close (document units) make no line.
constexpr double kSameEnd = 1e-8;
// Chords are split at most this many levels deep for their plan: 16
// chords per half.
constexpr int kMaxChordLevel = 5;
// Carving chords are split further for their clearance, at most this many
// levels deep: near its apex a parabola over a segment close to its focus
// bends within a tiny length, and a chord across the bend runs deeper than
// the surface by up to half the focus's height.
constexpr int kMaxClearanceLevel = 16;

gePoint2 NodePoint(const vdDiagramView& view, int node)
{
    const VDNode& n = view.Node(node);
    return {n.x, n.y};
}

double Clearance(const vdDiagramView& view, int node)
{
    return view.Node(node).clearance;
}

bool IsEndOf(const vdDiagramView& view, int point, int segment)
{
    const SegmentSite& s = view.Segment(segment);
    return s.start == point || s.end == point;
}

// The parabola of a focus and a directrix, in its own frame: the foot F of
// the perpendicular from the focus, the unit normal n towards the focus,
// t = n turned clockwise, and the focus's distance h.
struct Parabola {
    gePoint2 foot;
    geVector2 normal;
    geVector2 tangent;
    double h = 0.0;

    gePoint2 Focus() const { return foot + normal * h; }

    // The point at clearance x on the branch of side sigma (+1 or -1).
    gePoint2 At(double x, double sigma) const
    {
        const double m = h * (2 * x - h);
        if (m < 0)
            return foot + normal * (h / 2);
        return foot + normal * x + tangent * (sigma * std::sqrt(m));
    }
    double Side(const gePoint2& p) const { return (p - foot).Dot(tangent); }
    double ApexClearance() const { return h / 2; }
};

Parabola ParabolaOf(const vdDiagramView& view, int edge)
{
    const VDEdge& e = view.Edge(edge);
    const int point = e.leftKind == SiteKind::Point ? e.leftSite : e.rightSite;
    const SegmentSite& s = view.Segment(SegmentSiteOf(view, edge));
    const PointSite& p = view.Point(point);
    const double distance = s.a * p.x + s.b * p.y + s.c;
    double towardsFocus = distance;
    if (std::fabs(distance) <= vd::engine::kOnLine) {
        const int higher = Clearance(view, e.startNode) > Clearance(view, e.endNode) ? e.startNode : e.endNode;
        const VDNode& n = view.Node(higher);
        towardsFocus = s.a * n.x + s.b * n.y + s.c;
    }
    Parabola parabola;
    parabola.normal = towardsFocus < 0 ? geVector2(-s.a, -s.b) : geVector2(s.a, s.b);
    parabola.tangent = parabola.normal.NormalTo();
    parabola.foot = gePoint2(p.x - distance * s.a, p.y - distance * s.b);
    parabola.h = std::fabs(distance);
    return parabola;
}

double SignOf(double side)
{
    return side < 0 ? -1.0 : 1.0;
}

// The branch sides of an edge's two ends; equal when the edge does not
// pass the apex (taken from the end farther from the perpendicular).
struct BranchSides {
    double start;
    double end;
    bool passesApex;
};

BranchSides SidesOf(const vdDiagramView& view, const Parabola& parabola, const VDEdge& e)
{
    const double s = parabola.Side(NodePoint(view, e.startNode));
    const double t = parabola.Side(NodePoint(view, e.endNode));
    if (std::fabs(s) > kOnPerpendicular && std::fabs(t) > kOnPerpendicular && (s < 0) != (t < 0))
        return {SignOf(s), SignOf(t), true};
    const double farther = std::fabs(s) > std::fabs(t) ? s : t;
    return {SignOf(farther), SignOf(farther), false};
}

gePoint3 WithClearance(const gePoint2& p, double x)
{
    return {p.x, p.y, x};
}

bool BothUsable(const gePoint3& a, const gePoint3& b)
{
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y) && !a.IsInvalid() &&
           !b.IsInvalid();
}

double DistanceToChordSq(const gePoint2& p, const gePoint2& a, const gePoint2& b)
{
    const geVector2 ab = b - a;
    const double lengthSq = ab.LengthSq();
    double t = lengthSq > 0 ? (p - a).Dot(ab) / lengthSq : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return DistBetweenPointsSq(p, a + ab * t);
}

double DistanceToChordSq3(const gePoint3& p, const gePoint3& a, const gePoint3& b)
{
    const double abx = b.x - a.x, aby = b.y - a.y, abz = b.z - a.z;
    const double lengthSq = abx * abx + aby * aby + abz * abz;
    double t = lengthSq > 0 ? ((p.x - a.x) * abx + (p.y - a.y) * aby + (p.z - a.z) * abz) / lengthSq : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double dx = p.x - (a.x + abx * t), dy = p.y - (a.y + aby * t), dz = p.z - (a.z + abz * t);
    return dx * dx + dy * dy + dz * dz;
}

struct PieceContext {
    VoronoiDiagram& diagram;
    bool withHeights;
    double toleranceSq;
    // With heights: how far a chord's clearance may lie above the exact
    // clearance; 0 for no limit.
    double clearanceTolerance;
    vdVoronoiPathBuilder& builder;
};

// How far the clearance interpolated along the chord from pa (clearance a)
// to pb (clearance b) lies above the exact clearance, bounded from the
// chord's middle. A chord of a bisector of a point site lies on the point's
// side of the bisector (on it, for two points), where the clearance is the
// distance from the point: convex along the chord. The interpolated
// clearance less that distance is concave and 0 at both ends, so its
// largest value is at most twice its value at the middle.
double ClearanceSagBound(const gePoint2& pa, double a, const gePoint2& pb, double b, const gePoint2& site)
{
    const gePoint2 middle{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
    return 2.0 * ((a + b) / 2 - (middle - site).Length());
}

// Whether a chord is close enough to the piece: in plan within the
// tolerance (or at the last plan level), and with heights within the
// clearance tolerance (or at the last clearance level).
bool ChordFits(const PieceContext& c, int level, double planDistanceSq, double clearanceSag)
{
    const bool plan = level >= kMaxChordLevel || planDistanceSq <= c.toleranceSq;
    const bool clearance = !c.withHeights || !(c.clearanceTolerance > 0.0) || level >= kMaxClearanceLevel ||
                           clearanceSag <= c.clearanceTolerance;
    return plan && clearance;
}

// Chords of a parabola branch from clearance a to b, in that order.
bool EmitBranch(const PieceContext& c, const Parabola& parabola, double sigma, double a, double b, int level)
{
    const gePoint2 pa = parabola.At(a, sigma);
    const gePoint2 pb = parabola.At(b, sigma);
    const double middle = (a + b) / 2;
    if (ChordFits(c, level, DistanceToChordSq(parabola.At(middle, sigma), pa, pb),
                  ClearanceSagBound(pa, a, pb, b, parabola.Focus())))
        return EmitLinePiece(c.diagram, pa, a, pb, b, {.withHeights = c.withHeights}, c.builder);
    return EmitBranch(c, parabola, sigma, a, middle, level + 1) &&
           EmitBranch(c, parabola, sigma, middle, b, level + 1);
}

// Chords of a point-point edge from clearance a to b, in that order; the
// flatness is measured with the clearance as third coordinate.
bool EmitPointPointChords(const PieceContext& c, int edge, const gePoint2& site, double a, double b, int level)
{
    const gePoint3 pa = PointPointAt(c.diagram, edge, a);
    const gePoint3 pb = PointPointAt(c.diagram, edge, b);
    const double middle = (a + b) / 2;
    if (ChordFits(c, level, DistanceToChordSq3(PointPointAt(c.diagram, edge, middle), pa, pb),
                  ClearanceSagBound(pa.XY(), a, pb.XY(), b, site)))
        return EmitLinePiece(c.diagram, {pa.x, pa.y}, a, {pb.x, pb.y}, b, {.withHeights = c.withHeights}, c.builder);
    return EmitPointPointChords(c, edge, site, a, middle, level + 1) &&
           EmitPointPointChords(c, edge, site, middle, b, level + 1);
}

bool EmitParabolicPiece(const PieceContext& c, int edge, double from, double to, bool reversed)
{
    const vdDiagramView view = c.diagram.View();
    const VDEdge& e = view.Edge(edge);
    const Parabola parabola = ParabolaOf(view, edge);
    const BranchSides sides = SidesOf(view, parabola, e);
    const double fromSide = reversed ? sides.end : sides.start;
    const double toSide = reversed ? sides.start : sides.end;
    if (fromSide == toSide)
        return EmitBranch(c, parabola, fromSide, from, to, 1);
    // The piece runs over the apex: down one branch and up the other.
    const double apex = parabola.ApexClearance();
    return EmitBranch(c, parabola, fromSide, from, apex, 1) && EmitBranch(c, parabola, toSide, apex, to, 1);
}

} // namespace

vdBisectorKind dz::voronoi::BisectorKindOf(const vdDiagramView& view, int edge)
{
    const VDEdge& e = view.Edge(edge);
    const bool leftSegment = e.leftKind == SiteKind::Segment;
    const bool rightSegment = e.rightKind == SiteKind::Segment;
    const bool leftPoint = e.leftKind == SiteKind::Point;
    const bool rightPoint = e.rightKind == SiteKind::Point;
    if (leftSegment && rightSegment)
        return vdBisectorKind::Straight;
    if (leftSegment && rightPoint)
        return IsEndOf(view, e.rightSite, e.leftSite) ? vdBisectorKind::Straight : vdBisectorKind::Parabolic;
    if (leftPoint && rightSegment)
        return IsEndOf(view, e.leftSite, e.rightSite) ? vdBisectorKind::Straight : vdBisectorKind::Parabolic;
    if (leftPoint && rightPoint)
        return vdBisectorKind::PointPoint;
    return vdBisectorKind::None;
}

int dz::voronoi::SegmentSiteOf(const vdDiagramView& view, int edge)
{
    const VDEdge& e = view.Edge(edge);
    return e.leftKind == SiteKind::Segment ? e.leftSite : e.rightSite;
}

gePoint3 dz::voronoi::InterpolateByClearance(double x, double c1, double c2, const gePoint2& p1, const gePoint2& p2)
{
    if (std::fabs(c2 - c1) < kSameClearance)
        return {(p1.x + p2.x) / 2, (p1.y + p2.y) / 2, x};
    const double t = (x - c1) / (c2 - c1);
    return {p1.x + (p2.x - p1.x) * t, p1.y + (p2.y - p1.y) * t, x};
}

gePoint3 dz::voronoi::PointPointAt(VoronoiDiagram& diagram, int edge, double x)
{
    return WithClearance(diagram.PointOnPointPointEdge(edge, x), x);
}

gePoint3 dz::voronoi::ParabolaPointAt(const vdDiagramView& view, int edge, double x, double c1, double c2, const gePoint2& p1,
                         const gePoint2& p2)
{
    const VDEdge& e = view.Edge(edge);
    const int point = e.leftKind == SiteKind::Point ? e.leftSite : e.rightSite;
    if (IsEndOf(view, point, SegmentSiteOf(view, edge)))
        return InterpolateByClearance(x, c1, c2, p1, p2);
    const Parabola parabola = ParabolaOf(view, edge);
    const BranchSides sides = SidesOf(view, parabola, e);
    double sigma = sides.start;
    if (sides.passesApex) {
        // The half between the apex and the end whose clearance reaches x;
        // when both halves hold x the point cannot be told.
        const bool onStartHalf = x <= c1 && x >= parabola.ApexClearance();
        const bool onEndHalf = x <= c2 && x >= parabola.ApexClearance();
        if (onStartHalf == onEndHalf)
            return {};
        sigma = onStartHalf ? sides.start : sides.end;
    }
    return WithClearance(parabola.At(x, sigma), x);
}

bool dz::voronoi::EdgePointsAt(VoronoiDiagram& diagram, int edge, double a, double b, gePoint3& pointA, gePoint3& pointB)
{
    const vdDiagramView view = diagram.View();
    const VDEdge& e = view.Edge(edge);
    const gePoint2 s = NodePoint(view, e.startNode);
    const gePoint2 t = NodePoint(view, e.endNode);
    const double cs = Clearance(view, e.startNode);
    const double ct = Clearance(view, e.endNode);
    switch (BisectorKindOf(view, edge)) {
    case vdBisectorKind::Straight:
        if (cs == ct) {
            pointA = WithClearance(s, a);
            pointB = WithClearance(t, b);
        } else {
            pointA = InterpolateByClearance(a, cs, ct, s, t);
            pointB = InterpolateByClearance(b, cs, ct, s, t);
        }
        break;
    case vdBisectorKind::Parabolic:
        return ParabolicPointsAt(view, edge, a, b, pointA, pointB);
    case vdBisectorKind::PointPoint:
        pointA = PointPointAt(diagram, edge, a);
        pointB = PointPointAt(diagram, edge, b);
        break;
    case vdBisectorKind::None:
        return false;
    }
    return BothUsable(pointA, pointB);
}

bool dz::voronoi::ParabolicPointsAt(const vdDiagramView& view, int edge, double a, double b, gePoint3& pointA,
                                    gePoint3& pointB)
{
    const Parabola parabola = ParabolaOf(view, edge);
    const BranchSides sides = SidesOf(view, parabola, view.Edge(edge));
    pointA = WithClearance(parabola.At(a, sides.start), a);
    pointB = WithClearance(parabola.At(b, sides.end), b);
    return BothUsable(pointA, pointB);
}

bool dz::voronoi::EmitLinePiece(const VoronoiDiagram& diagram, const gePoint2& p1, double c1, const gePoint2& p2, double c2,
                   const vdPieceEmit& emit, vdVoronoiPathBuilder& builder)
{
    const double scale = diagram.View().Scale();
    gePoint3 a = diagram.EngineToWorld3({p1.x, p1.y, 0.0});
    gePoint3 b = diagram.EngineToWorld3({p2.x, p2.y, 0.0});
    if (gePoint2(a.x, a.y).IsCoincident({b.x, b.y}, kSameEnd))
        return true;
    a.z = emit.withHeights ? -c1 / scale : 0.0;
    b.z = emit.withHeights ? -c2 / scale : 0.0;
    return emit.reversed ? builder.AddLine(b, a) : builder.AddLine(a, b);
}

bool dz::voronoi::EmitEdgePieceLines(VoronoiDiagram& diagram, int edge, double from, double to, const vdPieceEmit& emit,
                        double tolerance, vdVoronoiPathBuilder& builder, double clearanceTolerance)
{
    const bool reversed = emit.reversed;
    const bool withHeights = emit.withHeights;
    const PieceContext context{diagram, withHeights, tolerance * tolerance, clearanceTolerance, builder};
    switch (BisectorKindOf(diagram.View(), edge)) {
    case vdBisectorKind::Straight: {
        // In edge order: a on the start node's side, b on the end node's.
        const double a = reversed ? to : from;
        const double b = reversed ? from : to;
        gePoint3 pa, pb;
        if (!EdgePointsAt(diagram, edge, a, b, pa, pb))
            return false;
        return EmitLinePiece(diagram, {pa.x, pa.y}, a, {pb.x, pb.y}, b, emit, builder);
    }
    case vdBisectorKind::Parabolic:
        return EmitParabolicPiece(context, edge, from, to, reversed);
    case vdBisectorKind::PointPoint: {
        const vdDiagramView view = diagram.View();
        const PointSite& site = view.Point(view.Edge(edge).leftSite);
        return EmitPointPointChords(context, edge, {site.x, site.y}, from, to, 1);
    }
    case vdBisectorKind::None:
        break;
    }
    return false;
}
