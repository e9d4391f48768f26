// Clean-up of the chains the offset and carving walkers write: the general
// tidy pass, sharp corners for outward offsets, the passes over offsets that
// touch height 0, and the depth path of a carving centre line.

#include "geometry/vdContour.h"

#include "geometry/geFunctions.h"
#include "geometry/geIntersect.h"
#include "geometry/vdArcSpan.h"
#include "geometry/vdLineSpan.h"
#include "geometry/vdToolProfile.h"

#include <numbers>

using namespace dz::geometry;

namespace {

// A span shorter than this is a joint, not a piece of path.
constexpr double kZeroLength = 1e-10;
// Offsets touch height 0 exactly (the walker writes 0 on the boundary); this
// only absorbs rounding of the engine's unscaling.
constexpr double kZeroHeight = 1e-13;
// A run of spans at height 0 that comes back to its start within this share
// of the tolerance is a loop along the boundary.
constexpr double kZeroLoopFactor = 0.1;
// A sharp corner replaces the arc in place only when it lies straight ahead
// of the previous line and straight behind the next one, within 3 degrees.
constexpr double kStraightOnAngle = 0.05235987755982989;
// Clearance radii this close to 0 mark the boundary.
constexpr double kOnBoundary = 1e-6;
// A line of a depth path is halved at most this many levels deep (16 pieces).
constexpr int kMaxDepthLevel = 5;

// Whether moving the end of `previous` and the start of `next` to x keeps
// both lines running the way they ran: x must lie ahead of the previous
// line's end and behind the next line's start. Otherwise a line would turn
// round (its end moved back past its start) and the contour would run past
// the corner and come back across itself: on a ring of three spans the two
// lines met at their far ends and the ring collapsed to a point.
bool ExtendsBothLines(const vdSpan& previous, const vdSpan& next, const gePoint2& x)
{
    const geVector2 along = previous.End().XY() - previous.Start().XY();
    const geVector2 onward = next.End().XY() - next.Start().XY();
    return (x - previous.Start().XY()).Dot(along) >= along.LengthSq() &&
           (next.End().XY() - x).Dot(onward) >= onward.LengthSq();
}

} // namespace

bool vdContour::IsSpanAtZero(const vdSpan& span, double eps)
{
    return std::fabs(span.Start().z) < eps && std::fabs(span.End().z) < eps;
}

void vdContour::Tidy(TidyCorners corners)
{
    const double t = tolerance_;
    for (Position p = spans_.begin(); p != spans_.end();) {
        const Position next = std::next(p);
        vdSpan& span = **p;
        vdSpan* previous = nullptr;
        vdSpan* following = nullptr;
        if (span.IsShorterThan(kZeroLength, t) && GetNeighbours(p, previous, following)) {
            const gePoint3 m = MidPoint(span.Start(), span.End());
            previous->SetEndPoint3D(m);
            following->SetStartPoint3D(m);
            spans_.erase(p);
            p = next;
            continue;
        }
        if (span.IsArcType()) {
            const auto& arc = static_cast<const vdArcSpan&>(span);
            if (arc.ChordLength() / 2.0 * std::fabs(arc.Bulge()) < t) {
                if (corners == TidyCorners::MeetingLines && GetNeighbours(p, previous, following) &&
                    previous->IsLineType() && following->IsLineType()) {
                    const gePoint2 x = IntersectLines2D(previous->Start().XY(), previous->End().XY(),
                                                        following->End().XY(), following->Start().XY());
                    if (!x.IsInvalid() && x.IsCoincident(arc.ArcMidPoint().XY(), t) &&
                        ExtendsBothLines(*previous, *following, x)) {
                        previous->SetEndPoint2D(x);
                        following->SetStartPoint2D(x);
                        spans_.erase(p);
                        p = next;
                        continue;
                    }
                }
                *p = std::make_unique<vdLineSpan>(arc.Start(), arc.End(), ToTypeWord(vdSpanType::NormalLine));
            }
        }
        p = next;
    }
    InvalidateBoundingBox();
}

bool vdContour::MakeOffsetsSquare(double radius, bool sameTurn, double maxReach)
{
    if (spans_.empty() || radius == 0.0 || !(maxReach > 0.0))
        return false;
    const bool ccw = IsCCW();
    const double t = tolerance_;
    int changed = 0;
    for (Position p = spans_.begin(); p != spans_.end();) {
        const Position next = std::next(p);
        if (!(*p)->IsArcType()) {
            p = next;
            continue;
        }
        const auto& arc = static_cast<const vdArcSpan&>(**p);
        const bool turnsWithContour = (arc.Bulge() > 0.0) == ccw;
        double r = 0.0;
        gePoint3 c;
        const double sweep = arc.CalculateArcAngleInRadians(&r, &c);
        const double halfCos = std::cos(sweep / 2.0);
        if (turnsWithContour != sameTurn || !(std::fabs(r - radius) < t) || halfCos == 0.0) {
            p = next;
            continue;
        }
        // The sharp corner lies on the bisector of the arc, as far from the
        // centre as the two offset lines meet.
        const double d = std::fabs(r / halfCos);
        const gePoint3 s = arc.Start(), e = arc.End();
        geVector3 bisector = (s - c) + (e - c);
        const double length = bisector.Length();
        if (!(d < maxReach + r) || !(length > 0.0)) {
            p = next;
            continue;
        }
        const gePoint3 h = c + bisector * (d / length);
        vdSpan* previous = nullptr;
        vdSpan* following = nullptr;
        bool moved = false;
        if (GetNeighbours(p, previous, following) && previous->IsLineType() && following->IsLineType()) {
            const double a1 = AngleCCWBetween(h.XY() - previous->End().XY(), previous->EndVector(false));
            const double a2 = AngleCCWBetween(following->Start().XY() - h.XY(), following->StartVector(false));
            if (std::fabs(a1 - std::numbers::pi) <= kStraightOnAngle &&
                std::fabs(a2 - std::numbers::pi) <= kStraightOnAngle) {
                previous->SetEndPoint3D(h);
                following->SetStartPoint3D(h);
                spans_.erase(p);
                moved = true;
            }
        }
        if (!moved) {
            const int line = ToTypeWord(vdSpanType::NormalLine);
            spans_.insert(p, std::make_unique<vdLineSpan>(s, h, line));
            *p = std::make_unique<vdLineSpan>(h, e, line);
        }
        ++changed;
        p = next;
    }
    if (changed == 0)
        return false;
    InvalidateBoundingBox();
    return true;
}

bool vdContour::RemoveZeroLoops()
{
    if (spans_.empty() || !IsClosed() || !MakeLowestStart())
        return false;
    if (IsSpanAtZero(*spans_.front(), kZeroHeight)) {
        RemoveAll();
        return true;
    }
    Position runFirst = spans_.end(), runLast = spans_.end();
    for (Position p = spans_.begin(); p != spans_.end(); ++p) {
        if (IsSpanAtZero(**p, kZeroHeight)) {
            if (runFirst == spans_.end())
                runFirst = p;
            runLast = p;
            continue;
        }
        if (runFirst != spans_.end() &&
            (*runFirst)->Start().IsCoincident((*runLast)->End(), kZeroLoopFactor * tolerance_))
            spans_.erase(runFirst, std::next(runLast));
        runFirst = spans_.end();
    }
    InvalidateBoundingBox();
    return true;
}

bool vdContour::LiftZeroRuns(double height)
{
    if (spans_.empty() || !(height > 0.0))
        return false;
    if (IsClosed()) {
        if (!MakeLowestStart())
            return false;
        if (IsSpanAtZero(*spans_.front(), kZeroHeight)) {
            RemoveAll();
            return true;
        }
    }
    const int line = ToTypeWord(vdSpanType::NormalLine);
    bool inRun = false;
    for (Position p = spans_.begin(); p != spans_.end(); ++p) {
        vdSpan& span = **p;
        if (IsSpanAtZero(span, kZeroHeight)) {
            gePoint3 s = span.Start(), e = span.End();
            if (!inRun) {
                spans_.insert(p, std::make_unique<vdLineSpan>(s, gePoint3{s.x, s.y, height}, line));
                inRun = true;
            }
            s.z = e.z = height;
            span.SetStartPoint3D(s);
            span.SetEndPoint3D(e);
        } else if (inRun) {
            const gePoint3 lifted = (*std::prev(p))->End();
            spans_.insert(p, std::make_unique<vdLineSpan>(lifted, span.Start(), line));
            inRun = false;
        }
    }
    return true;
}

std::unique_ptr<vdContour> vdContour::CreateDepthContour(const vdToolProfile* tool, bool metric) const
{
    if (!tool || spans_.empty())
        return nullptr;
    const bool closed = IsClosed();
    auto result = std::make_unique<vdContour>(id_, tolerance_);
    const double tolSq = tolerance_ * tolerance_;
    const int line = ToTypeWord(vdSpanType::NormalLine);
    // The walk writes minus the clearance radius; the depth keeps that sign.
    auto depth = [&](double r) {
        const double h = tool->GetHeightAtRadius(static_cast<float>(std::fabs(r)), metric);
        return r < 0.0 ? -h : h;
    };
    auto at = [](gePoint3 p, double z) {
        p.z = z;
        return p;
    };
    const double flat = tool->GetFlatRadius(metric);
    for (const auto& span : spans_) {
        const gePoint3 s = span->Start(), e = span->End();
        const double rS = s.z, rE = e.z;
        bool ok = true;
        if (span->IsArcType()) {
            const double z = depth(rS);
            ok = result->AddArc(at(s, z), at(e, z), static_cast<const vdArcSpan&>(*span).Bulge(), 0);
        } else if (span->Type() == 5) {
            ok = result->AppendPoint(at(s, depth(rS)));
        } else {
            // A curve that reaches here is cut along its chord as a line.
            const int kind = span->IsLineType() ? span->Type() : line;
            int level = 0;
            const bool startOnBoundary = std::fabs(rS) < kOnBoundary;
            if ((startOnBoundary || std::fabs(rE) < kOnBoundary) && flat > 0.0) {
                // Within the flat's radius of the boundary the tool cuts at
                // height 0.
                if (startOnBoundary) {
                    if (flat >= std::fabs(rE)) {
                        ok = result->AddLine(at(s, 0.0), at(e, 0.0), line);
                    } else {
                        const gePoint3 p = at(s + (e - s) * (flat / std::fabs(rE)), 0.0);
                        ok = result->AddLine(s, p, line) &&
                             result->AddDepthLine(p, at(e, depth(rE)), -flat, rE, kind, *tool, metric, tolSq,
                                                  kMaxDepthLevel, level);
                    }
                } else if (flat >= std::fabs(rS)) {
                    ok = result->AddLine(at(s, 0.0), at(e, 0.0), line);
                } else {
                    const gePoint3 p = at(s + (e - s) * (1.0 - flat / std::fabs(rS)), 0.0);
                    ok = result->AddDepthLine(at(s, depth(rS)), p, rS, -flat, kind, *tool, metric, tolSq,
                                              kMaxDepthLevel, level) &&
                         result->AddLine(p, e, line);
                }
            } else {
                ok = result->AddDepthLine(at(s, depth(rS)), at(e, depth(rE)), rS, rE, kind, *tool, metric, tolSq,
                                          kMaxDepthLevel, level);
            }
        }
        if (!ok)
            return nullptr;
    }
    if (closed)
        result->CloseByMidpoint(0.0);
    if (result->IsEmpty())
        return nullptr;
    return result;
}

bool vdContour::AddDepthLine(const gePoint3& a, const gePoint3& b, double rA, double rB, int kind,
                             const vdToolProfile& tool, bool metric, double tolSq, int maxLevel, int& level)
{
    ++level;
    const double rM = (rA + rB) / 2.0;
    const double h = tool.GetHeightAtRadius(static_cast<float>(std::fabs(rM)), metric);
    const gePoint2 mid = MidPoint(a.XY(), b.XY());
    const gePoint3 m{mid.x, mid.y, rM < 0.0 ? -h : h};
    const gePoint3 onChord = ClosestPointOnSegment(m, a, b);
    if (level < maxLevel && (onChord - m).LengthSq() > tolSq) {
        if (!AddDepthLine(a, m, rA, rM, kind, tool, metric, tolSq, maxLevel, level) ||
            !AddDepthLine(m, b, rM, rB, kind, tool, metric, tolSq, maxLevel, level))
            return false;
        --level;
        return true;
    }
    --level;
    return AddLine(a, b, kind);
}
