#include "voronoi/vdOffsetCreator.h"

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourRejoiner.h"
#include "geometry/vdSpan.h"
#include "platform/MessageBoxFlags.h"
#include "util/MessageBoxes.h"
#include "voronoi/VoronoiDiagram.h"
#include "voronoi/engine/VoronoiProgressHook.h"
#include "voronoi/engine/edgedata/vdEdgeData.h"
#include "voronoi/engine/sites/vdSitePreparation.h"
#include "voronoi/engine/vdTolerances.h"
#include "voronoi/vdDiagramView.h"
#include "voronoi/vdEdgePieces.h"

#include <algorithm>
#include <cmath>

using namespace dz::voronoi;

// The diagram records this file reads through the view.
using vd::ArcSite;
using vd::PointSite;
using vd::SiteKind;
using vd::VDEdge;
using vd::VDNode;
// The engine routines this file uses.
using vd::engine::ArcBulge;
using vd::engine::PointOnStraightEdge;

namespace {

// The data error: the input cannot be offset.
constexpr int kDataErrorString = 212;
// Unlimited passes: until a pass yields nothing.
constexpr int kUnlimitedPasses = 999999;
// A pass with more open pieces than this has gone wrong and ends the run.
constexpr int kMaxOpenPiecesPerPass = 10;
// lastPass must be below this part of the stepover to give a band.
constexpr double kLastPassShare = 0.99;
// Offsets beyond this distance (metric, inch) get their zero-height runs
// lifted.
constexpr double kLiftHeightMetric = 0.5;
constexpr double kLiftHeightInch = 0.02;
// A chain whose deepest node lies within this (engine units) above the
// distance leaves a point.
constexpr double kKeepPointReach = 0.001;
// Join points closer than this (engine units, a share of the drawing's
// extent) are joined by their chord: the arc between them is too short for
// a bulge to be computed, and its chord lies within that distance of it.
// Nothing may be left out instead: in a drawing 100 m wide the gap would be
// 0.1 mm, more than the rejoining closes.
constexpr double kSamePoint = 1e-6;
// Ends of walk pieces this close (engine units) are one crossing: computed
// twice, by the same formula or by another, a crossing agrees with itself
// to about 1e-10 of the drawing's extent, while two crossings across a neck
// the engine resolves lie farther apart than its input tolerance (1e-6).
constexpr double kExactEnds = 1e-9;
// A chord shorter than kExactEnds, or than this in document units (the
// rounding of coordinates a kilometre from the origin), is no span: the
// next span starts at the middle of the gap. Such a chord points anywhere,
// backwards too.
constexpr double kShortestChordDocument = 1e-8;
// Successive rings of repeated offsets are tidied within this share of the
// stepover: a chord of a ring then keeps a quarter stepover deeper than
// the ring before.
constexpr double kTidyShareOfStepover = 0.75;
// An offset is the boundary of the part of the drawing deeper than its
// distance. Where the diagram is exactly that deep and no deeper (a stem or
// wall exactly twice the distance wide) that part has no width: the rings
// on either side stay apart there, as they do for any narrower stem, rather
// than meet in bridges of zero width. Node clearances carry rounding, so
// "exactly" is within this much (engine units: the flat-edge tolerance of
// the engine); the crossings move by as little.
constexpr double kTieMargin = vd::engine::kEqualClearance;
// An arc around a point site of more than a half turn is a failed join.
constexpr double kMaxPointArcBulge = 1.00000001;

// The point of an edge of the given kind at clearance x, on the end node's
// side when atEnd. Straight and point-point edges use their bisector
// records (made when stale); a parabola needs the branch of the side asked
// for.
bool CrossingPointOf(VoronoiDiagram& diagram, vdBisectorKind kind, int edge, double x, bool atEnd, gePoint2& point)
{
    switch (kind) {
    case vdBisectorKind::Straight:
        point = diagram.PointOnStraightEdge(edge, x);
        break;
    case vdBisectorKind::PointPoint: {
        const gePoint3 p = PointPointAt(diagram, edge, x);
        point = gePoint2(p.x, p.y);
        break;
    }
    case vdBisectorKind::Parabolic: {
        gePoint3 a, b;
        if (!ParabolicPointsAt(diagram.View(), edge, x, x, a, b))
            return false;
        point = atEnd ? gePoint2(b.x, b.y) : gePoint2(a.x, a.y);
        break;
    }
    case vdBisectorKind::None:
        return false;
    }
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// The same from the walk's step, which holds the nodes of the edge and, once
// asked, its kind: a straight edge needs no engine record read at all.
bool CrossingPointOf(VoronoiDiagram& diagram, const VoronoiDiagram::WalkStep& step, double x, bool atEnd,
                     gePoint2& point)
{
    if (step.bisectorKind < 0)
        step.bisectorKind = static_cast<std::int8_t>(BisectorKindOf(diagram.View(), step.edge));
    const auto kind = static_cast<vdBisectorKind>(step.bisectorKind);
    if (kind != vdBisectorKind::Straight)
        return CrossingPointOf(diagram, kind, step.edge, x, atEnd, point);
    point = PointOnStraightEdge(step.start, step.end, step.startClearance, step.endClearance, x);
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// The tidy pass of an offset ring, at most at `limit` (the contour keeps
// its own tolerance). Flat arcs become their chords, never corners where
// the neighbouring lines meet: a ring is at its distance from the input,
// and a chord of one of its arcs lies nearer the arc's centre, where no
// other ring of the same distance can be; a corner reaches out by up to the
// tolerance and across a narrower neck met the ring on the other side, or
// ran past a sharp turn and came back across itself.
void TidyRing(vdContour& contour, double limit)
{
    const double own = contour.Tolerance();
    if (!(limit < own)) {
        contour.Tidy(vdContour::TidyCorners::Chord);
        return;
    }
    contour.SetTolerance(limit);
    contour.Tidy(vdContour::TidyCorners::Chord);
    contour.SetTolerance(own);
}

bool IsSingleTempLine(const vdContour& contour)
{
    if (contour.GetSpanCount() != 1)
        return false;
    const int kind = contour.GetLastSpan()->TypeWord() & 0xff;
    return kind == ToTypeWord(vdSpanType::TempLine2) || kind == ToTypeWord(vdSpanType::TempLine3);
}

} // namespace

vdOffsetCreator::vdOffsetCreator(bool isMetric, double tol) : metric(isMetric), tolerance(tol) {}

vdOffsetCreator::~vdOffsetCreator() = default;

std::unique_ptr<vdContourGroup> vdOffsetCreator::CreateOffset(double x, bool keep, VoronoiDiagram& diagram,
                                                              const vdToolProfile* tool)
{
    const double scale = diagram.View().Scale();
    keepPoints = keep;
    nextId = 0;
    zDepth = x * scale;
    distance = bandLow = zDepth + kTieMargin;
    rejoiner = std::make_unique<vdContourRejoiner>();
    depthTool = tool;
    const bool walked = WalkAndRejoin(1, diagram);
    depthTool = nullptr;
    if (!walked)
        return nullptr;
    std::unique_ptr<vdContourGroup> result = rejoiner->TakeResult();
    rejoiner.reset();
    if (!result || result->IsEmpty())
        return nullptr;
    result->CloseAll();
    // An offset without centre lines or depth paths is made of rings only.
    if (!keepPoints && !tool && std::any_of(result->begin(), result->end(), [](const vdContour* c) {
            return !c->IsClosed();
        })) {
        Refuse(diagram);
        return nullptr;
    }
    const double lift = metric ? kLiftHeightMetric : kLiftHeightInch;
    if (x > 0 && x > lift)
        result->LiftZeroRunsAll(lift);
    for (vdContour* c : *result)
        TidyRing(*c, RingChordLimit(tolerance));
    if (result->IsEmpty())
        return nullptr;
    return result;
}

std::unique_ptr<vdContourGroup> vdOffsetCreator::CreateOffsets(const Passes& options, VoronoiDiagram& diagram)
{
    const auto& [first, stepover, z, passes, lastPass, bandOnFirst] = options;
    // Without a positive stepover every pass would repeat the first one.
    if (!(stepover > 0 && std::isfinite(stepover)) && passes != 1)
        return nullptr;
    const double scale = diagram.View().Scale();
    keepPoints = false;
    distance = bandLow = first * scale + kTieMargin;
    const bool withBand = lastPass > 0 && lastPass < kLastPassShare * stepover;
    const double bandWidth = withBand ? (stepover - lastPass) * scale : 0.0;
    if (withBand && bandOnFirst)
        bandLow = distance - bandWidth;
    nextId = 0;
    zDepth = z * scale;
    auto result = std::make_unique<vdContourGroup>();
    const int maxPasses = passes <= 0 ? kUnlimitedPasses : passes;
    // Rings of successive passes lie a stepover apart. The chord of a flat
    // arc lies up to the tidy's tolerance nearer the input: with a working
    // tolerance above the stepover it would cross the ring before. Within a
    // share of the stepover they keep apart (and with the usual stepovers
    // the working tolerance is the smaller, as for single offsets).
    const double tidyTolerance =
        RingChordLimit(stepover > 0 ? std::min(tolerance, kTidyShareOfStepover * stepover) : tolerance);
    // One rejoiner for every pass: its end table keeps its storage.
    rejoiner = std::make_unique<vdContourRejoiner>();
    for (int pass = 0; pass < maxPasses; ++pass) {
        if (!WalkAndRejoin(1, diagram))
            return nullptr;
        // Without links every ring of a pass closes; a piece left open is a
        // broken pass, not the end of the passes.
        if (!withBand && rejoiner->OpenCount() > 0) {
            rejoiner.reset();
            Refuse(diagram);
            return nullptr;
        }
        if (rejoiner->ClosedCount() == 0 || rejoiner->OpenCount() > kMaxOpenPiecesPerPass)
            break;
        distance += stepover * scale;
        bandLow = withBand ? distance - bandWidth : distance;
        std::unique_ptr<vdContourGroup> passResult = rejoiner->TakeResult();
        if (passResult && !passResult->IsEmpty()) {
            // Each contour is finished while it is still in the cache:
            // height, closing and tidying touch no other contour, so
            // finishing pass by pass gives what finishing all at the end
            // would.
            bool anyEmpty = false;
            for (vdContour* c : *passResult) {
                c->SetZHeight(-z);
                c->CloseByMidpoint(0.0);
                TidyRing(*c, tidyTolerance);
                anyEmpty = anyEmpty || c->IsEmpty();
            }
            // Appending drops empty contours; without any the list nodes
            // move over as they are.
            if (anyEmpty)
                result->AppendGroup(std::move(passResult));
            else
                result->MoveContoursFrom(*passResult);
        }
    }
    rejoiner.reset();
    if (result->IsEmpty())
        return nullptr;
    return result;
}

std::unique_ptr<vdContourGroup> vdOffsetCreator::CreateMedialAxis(double x, double minimum, double maximum,
                                                                  double z, VoronoiDiagram& diagram)
{
    const double scale = diagram.View().Scale();
    keepPoints = false;
    distance = bandLow = x * scale;
    minClearance = minimum * scale;
    maxClearance = maximum * scale;
    zDepth = z * scale;
    nextId = 0;
    rejoiner = std::make_unique<vdContourRejoiner>();
    if (!WalkAndRejoin(2, diagram))
        return nullptr;
    std::unique_ptr<vdContourGroup> result = rejoiner->TakeResult();
    rejoiner.reset();
    if (!result)
        result = std::make_unique<vdContourGroup>();
    if (!result->IsEmpty()) {
        result->CloseAll();
        result->TidyAll();
    }
    return result;
}

double vdOffsetCreator::RingChordLimit(double limit) const
{
    return carveLimits.reach > 0.0 ? std::min(limit, carveLimits.reach) : limit;
}

void vdOffsetCreator::Refuse(VoronoiDiagram& diagram)
{
    failed = true;
    // A cancel stops the walks through the diagram's restart request; the
    // caller sees it on its bar.
    if (!diagram.View().RestartRequested())
        dz::util::MessageBoxById(kDataErrorString, MB_OK);
}

bool vdOffsetCreator::WalkAndRejoin(int walkMode, VoronoiDiagram& diagram)
{
    mode = walkMode;
    if (!diagram.Walk(this, true)) {
        current.reset();
        rejoiner.reset();
        Refuse(diagram);
        return false;
    }
    // The pieces of one walk meet at crossings computed alike on both sides,
    // so their ends agree to rounding: they are joined at that precision
    // first. Joined at the working tolerance straight away, an end could
    // find the end of a piece across a neck narrower than that tolerance
    // and tie two rings into one (or one into two). Whatever is still open
    // then gets the working tolerance.
    rejoiner->Rejoin(ExactEnds(diagram), {.skipTangentTest = true}, nullptr);
    if (rejoiner->OpenCount() > 0)
        rejoiner->Rejoin(tolerance, {.skipTangentTest = true}, nullptr);
    return true;
}

double vdOffsetCreator::ExactEnds(VoronoiDiagram& diagram) const
{
    return std::min(kExactEnds / diagram.View().Scale(), tolerance);
}

inline gePoint3 vdOffsetCreator::ToDocument(const gePoint3& p) const
{
    // As the diagram converts (VoronoiDiagram::EngineToWorld3).
    return {p.x / frame_.scale + frame_.shiftX, p.y / frame_.scale + frame_.shiftY, p.z / frame_.scale};
}

bool vdOffsetCreator::CrossingPoint(int edge, double x, bool atEnd, gePoint2& point, VoronoiDiagram& diagram)
{
    // The walk leaves the offset down an edge and, after turning at the
    // input, comes back up the same edge to the same crossing.
    if (lastCrossing_.edge == edge && lastCrossing_.clearance == x && lastCrossing_.atEnd == atEnd) {
        point = lastCrossing_.point;
        return true;
    }
    const bool computed =
        step_ && step_->edge == edge
            ? CrossingPointOf(diagram, *step_, x, atEnd, point)
            : CrossingPointOf(diagram, BisectorKindOf(diagram.View(), edge), edge, x, atEnd, point);
    if (!computed)
        return false;
    lastCrossing_ = {edge, x, atEnd, point};
    return true;
}

bool vdOffsetCreator::Begin(bool, VoronoiDiagram& diagram)
{
    lastCrossing_ = {};
    const vdDiagramView view = diagram.View();
    frame_ = {view.Scale(), view.ShiftX(), view.ShiftY(), ExactEnds(diagram)};
    if (mode == 1)
        return rejoiner != nullptr;
    if (mode == 2) {
        if (current)
            return false;
        if (!rejoiner)
            rejoiner = std::make_unique<vdContourRejoiner>();
        return rejoiner != nullptr;
    }
    return false;
}

void vdOffsetCreator::ResetChainDepth()
{
    chainMaxClearance = 0.0;
    chainMaxPoint = gePoint3();
}

bool vdOffsetCreator::StartNewContour()
{
    current = std::make_unique<vdContour>(nextId++, tolerance);
    return current != nullptr;
}

bool vdOffsetCreator::BeginChain(VoronoiDiagram&)
{
    ResetChainDepth();
    // A crossing never joins across chains.
    pendingJoin = false;
    if (mode == 1)
        return StartNewContour();
    if (mode == 2) {
        lastEnd.SetInvalid();
        lastAxisPoint.SetInvalid();
        return true;
    }
    return false;
}

bool vdOffsetCreator::StepWindow(double& low, double& high) const
{
    // A pending join is settled by the edge after its crossing, which
    // starts at the crossing's height or above and so lies in the window.
    if (mode != 1 || keepPoints)
        return false;
    low = bandLow;
    high = distance;
    return true;
}

bool vdOffsetCreator::VisitEdge(int edge, bool reversed, bool, VoronoiDiagram& diagram)
{
    // The replayed walk has the clearances at hand in walk order; the
    // edge and node records are read only where something is made.
    const VoronoiDiagram::WalkStep* step = diagram.StepBeingVisited();
    step_ = step && step->edge == edge ? step : nullptr;
    gePoint2 p1, p2;
    double c1, c2;
    if (step_) {
        p1 = step_->start;
        p2 = step_->end;
        c1 = step_->startClearance;
        c2 = step_->endClearance;
    } else {
        const vdDiagramView view = diagram.View();
        const VDEdge& e = view.Edge(edge);
        const VDNode& s = view.Node(e.startNode);
        const VDNode& t = view.Node(e.endNode);
        p1 = {s.x, s.y};
        p2 = {t.x, t.y};
        c1 = s.clearance;
        c2 = t.clearance;
    }
    if (c1 > chainMaxClearance) {
        chainMaxClearance = c1;
        chainMaxPoint = {p1.x, p1.y, c1};
    }
    if (c2 > chainMaxClearance) {
        chainMaxClearance = c2;
        chainMaxPoint = {p2.x, p2.y, c2};
    }
    bool ok = false;
    if (mode == 1)
        ok = VisitOffsetEdge(edge, reversed, c1, c2, diagram);
    else if (mode == 2)
        ok = VisitBandEdge(edge, reversed, diagram);
    step_ = nullptr;
    return ok;
}

bool vdOffsetCreator::EndChain(VoronoiDiagram& diagram)
{
    if (mode != 1 && mode != 2)
        return false;
    if (mode == 1) {
        if (current && current->IsEmpty() && keepPoints && chainMaxClearance > 0 &&
            chainMaxClearance - distance < kKeepPointReach) {
            gePoint3 point = diagram.EngineToWorld3(chainMaxPoint);
            if (point.z > 0)
                point.z = -point.z;
            current->AppendSpan(std::make_unique<vdSpan>(point));
        }
    } else if (current && !lastEnd.IsInvalid() && !lastAxisPoint.IsInvalid() &&
               !lastEnd.IsCoincident(lastAxisPoint, kSamePoint)) {
        current->AddLine(BandPoint(lastEnd, diagram), BandPoint(lastAxisPoint, diagram),
                         ToTypeWord(vdSpanType::TempLine3));
    }
    std::unique_ptr<vdContour> finished = std::move(current);
    ResetChainDepth();
    if (finished && !finished->IsEmpty())
        return FinishContour(std::move(finished), diagram);
    return true;
}

bool vdOffsetCreator::End(VoronoiDiagram&)
{
    return mode == 1 || mode == 2;
}

bool vdOffsetCreator::VisitOffsetEdge(int edge, bool reversed, double c1, double c2, VoronoiDiagram& diagram)
{
    const double d = distance;
    const double low = bandLow;
    const double cmin = std::min(c1, c2);
    const double cmax = std::max(c1, c2);
    const double entry = reversed ? c2 : c1;
    const double exit = reversed ? c1 : c2;
    // Without points kept or a band nothing links; the mark is only read
    // where it counts.
    bool links = (keepPoints || d != low) && !diagram.IsMarked(edge);
    if (cmax < low) {
        if (!keepPoints)
            links = false;
        return EmitEdgePiece(edge, {.reversed = reversed, .links = links}, entry, exit, diagram);
    }
    if (cmin > d)
        return true;
    const double lo = d != low ? std::max(cmin, low) : cmin;
    const double hi = std::min(cmax, d);
    if (entry < exit) {
        if (!EmitEdgePiece(edge, {.reversed = reversed, .links = links}, lo, hi, diagram))
            return false;
        if (hi == d) {
            if (!RecordCrossing(edge, reversed, d, diagram))
                return false;
            pendingJoin = true;
        }
        return true;
    }
    if (!EmitEdgePiece(edge, {.reversed = reversed, .links = links}, hi, lo, diagram))
        return false;
    // Leaving the band downwards without reaching the input ends the link.
    if (d != low && exit != 0 && exit < low && current && !current->IsEmpty()) {
        if (!FinishContour(std::move(current), diagram))
            return false;
        if (!StartNewContour())
            return false;
    }
    return true;
}

bool vdOffsetCreator::EmitEdgePiece(int edge, const PieceWalk& walk, double from, double to, VoronoiDiagram& diagram)
{
    const bool reversed = walk.reversed;
    const bool links = walk.links;
    const bool noBand = distance == bandLow;
    if (pendingJoin) {
        gePoint2 q;
        if (!CrossingPoint(edge, from, reversed, q, diagram))
            return false;
        if (mode == 1 && !keepPoints && noBand && current) {
            // Compared at the height the connections are built at (-zDepth
            // without a band): at any other height every crossing would
            // start a new piece for the rejoiner to put back together.
            // Only the very crossing continues the piece: a crossing that is
            // merely near (across a neck narrower than the working
            // tolerance) belongs to another ring, and continuing to it would
            // bridge the neck.
            const gePoint3 p = ToDocument({joinPoint.x, joinPoint.y, -zDepth});
            if (!current->IsEmpty() && !current->EndPoint3D().IsCoincident(p, frame_.exactEnds)) {
                if (!FinishContour(std::move(current), diagram))
                    return false;
                if (!StartNewContour())
                    return false;
            }
        }
        pendingJoin = false;
        if (!ConnectAroundSite(joinSite, joinKind, joinPoint, q, diagram))
            return false;
    }
    if (links && current) {
        const double scale = diagram.View().Scale();
        return EmitEdgePieceLines(diagram, edge, from, to, {.reversed = reversed, .withHeights = noBand},
                                  tolerance * scale, *current, carveLimits.clearance * scale);
    }
    return true;
}

bool vdOffsetCreator::RecordCrossing(int edge, bool reversed, double clearance, VoronoiDiagram& diagram)
{
    if (!CrossingPoint(edge, clearance, !reversed, joinPoint, diagram))
        return false;
    const vdDiagramView view = diagram.View();
    const auto sourceArcOf = [&](int site, SiteKind kind) {
        if (kind == SiteKind::Point)
            return view.Point(site).sourceArc;
        if (kind == SiteKind::Segment)
            return view.Segment(site).sourceArc;
        return -1;
    };
    int site, sourceArc;
    SiteKind kind;
    if (step_ && step_->edge == edge) {
        site = step_->siteOnRight;
        kind = step_->siteOnRightKind;
        if (step_->sourceArcOnRight == VoronoiDiagram::kUnknownSourceArc)
            step_->sourceArcOnRight = sourceArcOf(site, kind);
        sourceArc = step_->sourceArcOnRight;
    } else {
        const VDEdge& e = view.Edge(edge);
        site = reversed ? e.leftSite : e.rightSite;
        kind = reversed ? e.leftKind : e.rightKind;
        sourceArc = sourceArcOf(site, kind);
    }
    if (sourceArc >= 0) {
        const ArcSite& arc = view.Arc(sourceArc);
        const double dx = joinPoint.x - arc.centreX;
        const double dy = joinPoint.y - arc.centreY;
        joinSite = sourceArc;
        joinKind = dx * dx + dy * dy < arc.radius * arc.radius ? JoinAround::InsideArc : JoinAround::OutsideArc;
    } else {
        joinSite = site;
        joinKind = kind == SiteKind::Segment ? JoinAround::Segment
                   : kind == SiteKind::Point ? JoinAround::Point
                                             : JoinAround::Nothing;
    }
    return true;
}

bool vdOffsetCreator::ConnectAroundSite(int site, JoinAround kind, const gePoint2& p, const gePoint2& q,
                                        VoronoiDiagram& diagram)
{
    if (!current)
        return false;
    const vdDiagramView view = diagram.View();
    const double z = distance == bandLow ? -zDepth : 0.0;
    const gePoint3 from = ToDocument({p.x, p.y, z});
    const gePoint3 to = ToDocument({q.x, q.y, z});
    const double shortest = std::max(frame_.exactEnds, kShortestChordDocument);
    const auto chord = [&] { return from.IsCoincident(to, shortest) || current->AddLine(from, to); };
    switch (kind) {
    case JoinAround::Segment:
        return chord();
    case JoinAround::Point: {
        const PointSite& s = view.Point(site);
        if (p.IsCoincident(q, kSamePoint)) {
            // The join turns clockwise around the point; two crossings
            // that seem to turn the other way are one crossing computed
            // twice (by different formulas), and a chord between them
            // would run backwards.
            const double turn = (p.x - s.x) * (q.y - s.y) - (p.y - s.y) * (q.x - s.x);
            return turn > 0.0 || chord();
        }
        const double radius = std::hypot(p.x - s.x, p.y - s.y);
        const double bulge = ArcBulge(p.x, p.y, q.x, q.y, s.x, s.y, radius, -1);
        if (bulge > kMaxPointArcBulge)
            return false;
        return current->AddArc(from, to, bulge, 0.0);
    }
    case JoinAround::InsideArc:
    case JoinAround::OutsideArc: {
        if (p.IsCoincident(q, kSamePoint))
            return chord();
        const ArcSite& arc = view.Arc(site);
        const double radius = std::hypot(p.x - arc.centreX, p.y - arc.centreY);
        const double bulge = ArcBulge(p.x, p.y, q.x, q.y, arc.centreX, arc.centreY, radius,
                                      kind == JoinAround::InsideArc ? 1 : -1);
        return current->AddArc(from, to, bulge, 0.0);
    }
    case JoinAround::Nothing:
        break;
    }
    return false;
}

bool vdOffsetCreator::FinishContour(std::unique_ptr<vdContour> contour, VoronoiDiagram& diagram)
{
    // A cancel holds for the diagram: its later walks refuse too.
    if (!VoronoiProgressTick())
        diagram.CancelWalks();
    if (diagram.View().RestartRequested())
        return false;
    if (!contour || contour->IsEmpty() || IsSingleTempLine(*contour))
        return true;
    if (depthTool) {
        std::unique_ptr<vdContour> depth = contour->CreateDepthContour(depthTool, metric);
        if (!depth)
            return true;
        contour = std::move(depth);
    }
    return rejoiner && rejoiner->AddContour(std::move(contour));
}
