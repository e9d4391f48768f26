// Band mode of the offset creator: the curve at a fixed distance from the
// site on the walker's right, along the edges whose clearance lies in the
// band, joined to the Voronoi edges by approach and retreat lines.

#include "voronoi/vdOffsetCreator.h"

#include "geometry/vdContour.h"
#include "geometry/vdSpan.h"
#include "voronoi/VoronoiDiagram.h"
#include "voronoi/engine/sites/vdSitePreparation.h"
#include "voronoi/vdDiagramView.h"
#include "voronoi/vdEdgePieces.h"

#include <algorithm>
#include <cmath>

// The diagram records this file reads through the view.
using vd::PointSite;
using vd::SegmentSite;
using vd::SiteKind;
using vd::VDEdge;
// The engine routines this file uses.
using vd::engine::ArcBulge;

namespace {

// Band ends closer than this (engine units) continue one another.
constexpr double kSameBandPoint = 1e-6;
// Curve ends closer than this (engine units) give nothing.
constexpr double kSameCurvePoint = 1e-21;
// A nearly full circle over a chord this tiny (engine units) is drawn as a
// line.
constexpr double kMaxBandBulge = 10.0;
constexpr double kTinyChord = 0.001;

// Gives the point at distance d from `from` on the ray through `through`; d may exceed the gap
// between them. From (0,0) through (3,4) with d = 10 the length is 5, so the vector is doubled to
// (6,8). Coinciding points give no direction, and `from` itself comes back.
gePoint2 Towards(const gePoint2& from, const gePoint2& through, double d)
{
    geVector2 v = through - from;
    const double length = v.Length();
    if (length == 0.0)
        return from;
    return from + v * (d / length);
}

// Projects p onto the segment and clamps the parameter to its ends. With a = (0,0), b = (10,0) and
// p = (12,3), t is 1.2, clamped to 1, which gives (10,0). A segment without length answers its
// start instead of dividing by zero.
gePoint2 ClosestOnSegment(const vdDiagramView& view, const SegmentSite& s, const gePoint2& p)
{
    const gePoint2 a(view.Point(s.start).x, view.Point(s.start).y);
    const gePoint2 b(view.Point(s.end).x, view.Point(s.end).y);
    const geVector2 ab = b - a;
    const double lengthSq = ab.LengthSq();
    const double t = lengthSq > 0 ? std::clamp((p - a).Dot(ab) / lengthSq, 0.0, 1.0) : 0.0;
    return a + ab * t;
}

} // namespace

gePoint3 vdOffsetCreator::BandPoint(const gePoint2& p, VoronoiDiagram& diagram) const
{
    return diagram.EngineToWorld3({p.x, p.y, -zDepth});
}

// Clips the edge to the clearance band and passes the rest to EmitBandPiece. An edge with nothing
// to give answers true, since false would end the whole walk.
bool vdOffsetCreator::VisitBandEdge(int edge, bool reversed, VoronoiDiagram& diagram)
{
    if (!rejoiner)
        return false;
    const vdDiagramView view = diagram.View();
    const VDEdge& e = view.Edge(edge);
    const double c1 = view.Node(e.startNode).clearance;
    const double c2 = view.Node(e.endNode).clearance;
    // The normal that leaves an input vertex along one of its segments.
    const bool pointAndSegment = (e.leftKind == SiteKind::Segment && e.rightKind == SiteKind::Point) ||
                                 (e.leftKind == SiteKind::Point && e.rightKind == SiteKind::Segment);
    if (pointAndSegment && (c1 == 0.0 || c2 == 0.0))
        return true;
    const double cmin = std::min(c1, c2);
    const double cmax = std::max(c1, c2);
    if (cmax < minClearance || cmin > maxClearance)
        return true;
    // The band is cut to the edge's own clearances, then put in the order of its nodes. With c1 =
    // 5, c2 = 1 and a band of 2 to 4, f is 2 and g is 4; the start node is the higher one, so the
    // piece runs from 4 to 2.
    const double f = std::max(cmin, minClearance);
    const double g = std::min(cmax, maxClearance);
    const bool startLower = c1 <= c2;
    return EmitBandPiece(edge, startLower ? f : g, startLower ? g : f, distance, reversed, diagram);
}

bool vdOffsetCreator::EmitBandPiece(int edge, double a, double b, double d, bool reversed, VoronoiDiagram& diagram)
{
    gePoint3 pa, pb;
    if (!dz::voronoi::EdgePointsAt(diagram, edge, a, b, pa, pb))
        return false;
    gePoint2 first(pa.x, pa.y);
    gePoint2 second(pb.x, pb.y);
    // From here first and second follow the walk, not the edge. The site is chosen by the same
    // flag, because the walker's right is the edge's left side when it is walked backwards.
    if (reversed)
        std::swap(first, second);
    const vdDiagramView view = diagram.View();
    const VDEdge& e = view.Edge(edge);
    const int site = reversed ? e.leftSite : e.rightSite;
    const SiteKind kind = reversed ? e.leftKind : e.rightKind;
    gePoint2 firstOnCurve;
    gePoint2 secondOnCurve;
    if (kind == SiteKind::Point) {
        const gePoint2 s(view.Point(site).x, view.Point(site).y);
        firstOnCurve = Towards(s, first, d);
        secondOnCurve = Towards(s, second, d);
    } else if (kind == SiteKind::Segment) {
        const SegmentSite& segment = view.Segment(site);
        // Each edge point is carried back to its nearest point on the segment and then out again
        // by d, so the curve stays on the walker's side of the segment.
        firstOnCurve = Towards(ClosestOnSegment(view, segment, first), first, d);
        secondOnCurve = Towards(ClosestOnSegment(view, segment, second), second, d);
    } else {
        return false;
    }
    // A piece goes on only when this curve starts where the last one ended; otherwise the open
    // piece is closed and a new one begun.
    if (lastEnd.IsInvalid() || !lastEnd.IsCoincident(firstOnCurve, kSameBandPoint)) {
        if (!StartBandPiece(firstOnCurve, first, diagram))
            return false;
    }
    if (!current)
        return false;
    // A curve shrunk to a point adds no span, yet the two fields below still move on, so a later
    // retreat line leads to this edge's end.
    if (!firstOnCurve.IsCoincident(secondOnCurve, kSameCurvePoint)) {
        const gePoint3 from = BandPoint(firstOnCurve, diagram);
        const gePoint3 to = BandPoint(secondOnCurve, diagram);
        if (kind == SiteKind::Point) {
            const gePoint2 s(view.Point(site).x, view.Point(site).y);
            const double bulge =
                ArcBulge(firstOnCurve.x, firstOnCurve.y, secondOnCurve.x, secondOnCurve.y, s.x, s.y, d, -1);
            // Both conditions are needed: a large bulge over a longer chord is still drawn as an
            // arc.
            if (std::fabs(bulge) > kMaxBandBulge && firstOnCurve.IsCoincident(secondOnCurve, kTinyChord))
                current->AddLine(from, to, ToTypeWord(vdSpanType::NormalLine));
            else
                current->AddArc(from, to, bulge, ToTypeWord(vdSpanType::Arc));
        } else {
            const vdSpanType lineKind = diagram.IsMarked(edge) ? vdSpanType::TempLine1 : vdSpanType::NormalLine;
            current->AddLine(from, to, ToTypeWord(lineKind));
        }
    }
    // The next edge compares its curve with lastEnd; lastAxisPoint is where the retreat line will
    // end if the two do not meet.
    lastEnd = secondOnCurve;
    lastAxisPoint = second;
    return true;
}

// Closes the open piece with a retreat line from curve to edge, hands it on, and opens the next
// with an approach line from edge to curve. An invalid lastEnd means there is no piece to close.
bool vdOffsetCreator::StartBandPiece(const gePoint2& onCurve, const gePoint2& onEdge, VoronoiDiagram& diagram)
{
    if (!lastEnd.IsInvalid() && lastEnd.IsCoincident(onCurve, kSameBandPoint))
        return true;
    if (!lastEnd.IsInvalid()) {
        if (!current)
            return false;
        if (!lastAxisPoint.IsInvalid() && !lastEnd.IsCoincident(lastAxisPoint, kSameBandPoint))
            current->AddLine(BandPoint(lastEnd, diagram), BandPoint(lastAxisPoint, diagram),
                             ToTypeWord(vdSpanType::TempLine3));
        // An empty contour is not handed on; the reset below drops it, so that a new one is
        // started for the next piece.
        if (!current->IsEmpty() && !FinishContour(std::move(current), diagram))
            return false;
        current.reset();
    }
    if (!current && !StartNewContour())
        return false;
    if (!onCurve.IsCoincident(onEdge, kSameBandPoint))
        current->AddLine(BandPoint(onEdge, diagram), BandPoint(onCurve, diagram), ToTypeWord(vdSpanType::TempLine2));
    // Both fields hold the edge point only for a moment: EmitBandPiece moves them to the far end
    // of its curve once that is added.
    lastEnd = onEdge;
    lastAxisPoint = onEdge;
    return true;
}
