// The passes that tidy a V-bit carving path: spikes into corners are removed
// when they return to their base and rounded off otherwise, short legs are
// trimmed, rounded corners that overlap or cross are resolved.
//
// Every pass edits the span list while it walks it. The walks hold list
// positions, take the next position before a span goes, and pair the last
// span with the first only on a closed contour; a walk that has handled the
// pair across the tail/head wrap stops there instead of starting over at a
// head that may have changed.

#include "geometry/vdContour.h"

#include "geometry/geFunctions.h"
#include "geometry/geIntersect.h"
#include "geometry/vdArcSpan.h"
#include "geometry/vdLineSpan.h"

#include <algorithm>

using namespace dz::geometry;

namespace {

// A spike is an entry leg followed by an exit leg. The entry leg ends at the tip and the exit leg
// starts there, so the passes read the tip from the End of the one or the Start of the other, and
// the base from the two outer ends.
constexpr int kEntryLeg = 4;  // TempLine3: runs into the corner
constexpr int kExitLeg = 3;   // TempLine2: runs back out
// A leg shorter than this share of the trim distance counts as short.
constexpr double kShortLegFactor = 0.999;
// A path of this many spans after its spikes went is kept whatever its size.
constexpr int kKeepSpanCount = 20;
// A crossing this close to a span's end (in tolerances) leaves nothing.
constexpr double kClipEndFactor = 0.01;
// The tip of a spike on the chord of its base: the corner arc takes the full
// leg length.
constexpr double kTipOnChord = 1e-7;
// Spans shorter than this are merged into their neighbours at the end.
constexpr double kShortSpan = 0.00001;

// The type test comes first because the passes cast a span to vdArcSpan on the strength of this
// result. RoundSpike sets the mark on each arc it puts in place of two legs.
bool IsMarkedArc(const vdSpan& span)
{
    return span.IsArcType() && (span.TypeWord() & vdContour::kCornerMark) != 0;
}

// An arc about the centre in the sense of the arc it comes from.
std::unique_ptr<vdArcSpan> ArcAbout(const gePoint3& start, const gePoint3& end, const gePoint3& centre,
                                    const vdArcSpan& like)
{
    // Both ends must already lie on the circle about the centre; nothing here checks it. The sense
    // is copied because two points and a centre alone leave open which way round the arc runs.
    return std::make_unique<vdArcSpan>(start, end, centre, like.IsCCW(), like.Type());
}

// Clips the end of the span that lies in the sphere (its start when
// atStart) back to the sphere; see ClipSpanStartToSphere for the outcome.
// A crossing within endTol of the far end leaves nothing.
bool ClipSpanToSphere(const vdSpan& span, const gePoint3& centre, double radius, bool atStart, double endTol,
                      std::unique_ptr<vdSpan>& replacement)
{
    // Cleared first, so that a replacement seen after a true result comes from this call.
    replacement.reset();
    const gePoint3& inner = atStart ? span.Start() : span.End();
    const gePoint3& outer = atStart ? span.End() : span.Start();
    const double rSq = radius * radius;
    // An inner end exactly on the sphere still counts as inside. Beyond it the sphere does not
    // reach this end, and there is nothing to clip.
    if ((inner - centre).LengthSq() > rSq)
        return false;
    // Both ends lie within the sphere: the whole span goes, which is reported as true without a
    // replacement.
    if ((outer - centre).LengthSq() <= rSq)
        return true;
    gePoint3 a, b, arcCentre;
    int n = 0;
    if (span.IsLineType())
        n = IntersectLineSphere(span.Start(), span.End(), centre, radius, a, b);
    else if (span.IsArcType())
        n = IntersectArcCircle(static_cast<const vdArcSpan&>(span), centre, radius, a, b, arcCentre);
    // Also reached by a span that is neither line nor arc: n stays 0 and the span is left as it
    // is.
    if (n == 0)
        return false;
    // Of two crossings the one nearer the outer end is taken, so the piece kept is the one between
    // the outer end and the crossing next to it.
    const gePoint3 x = n == 1 || (a - outer).LengthSq() <= (b - outer).LengthSq() ? a : b;
    if (x.IsCoincident(outer, endTol))
        return true;
    if (span.IsLineType()) {
        // A line keeps its course when one end slides along it, so a clone with that end moved
        // will do. An arc is rebuilt about its own centre instead, which keeps the rest on the
        // same circle.
        replacement = span.Clone();
        if (atStart)
            replacement->SetStartPoint3D(x);
        else
            replacement->SetEndPoint3D(x);
    } else {
        const auto& arc = static_cast<const vdArcSpan&>(span);
        replacement = atStart ? ArcAbout(x, span.End(), arcCentre, arc) : ArcAbout(span.Start(), x, arcCentre, arc);
    }
    return true;
}

} // namespace

// True for an empty list as well, as all_of is; the callers test for an empty path beforehand.
bool vdContour::IsAllSpikeLegs() const
{
    return std::all_of(spans_.begin(), spans_.end(),
                       [](const auto& s) { return s->Type() == kExitLeg || s->Type() == kEntryLeg; });
}

// Only two sizes can qualify. Four spans are degenerate when fewer than two are of the listed
// types: types 4, 3, 0, 4 give a count of 1 and qualify, types 4, 3, 0, 1 give 2 and do not. A
// single span qualifies when its chord is shorter than the tolerance.
bool vdContour::IsDegenerateCarvePiece() const
{
    if (spans_.size() == 4) {
        const auto solid = std::count_if(spans_.begin(), spans_.end(), [](const auto& s) {
            const int k = s->Type();
            return k == 0 || k == 1 || k == 11 || k == 12 || k == 13;
        });
        return solid < 2;
    }
    return spans_.size() == 1 && spans_.front()->ChordLength() < tolerance_;
}

// Runs the passes in a fixed order: returning spikes go first, then short legs are lengthened to x
// at the expense of their neighbours, then the remaining spikes are removed or rounded, and last
// the corner arcs are resolved and split. False means that no path is left to carve; the span list
// may then be empty or hold only legs.
bool vdContour::TidyCarvePath(double x)
{
    if (!RemoveReturningSpikes(x))
        return false;
    TrimAfterShortExitLegs(x);
    TrimBeforeShortEntryLegs(x);
    if (spans_.empty() || IsAllSpikeLegs())
        return false;
    // Read once, before the walk moves any ends, so that the wrap is judged alike throughout the
    // pass.
    const bool closed = IsClosed();
    int rounded = 0;
    Position p = spans_.begin();
    while (p != spans_.end() && spans_.size() >= 2) {
        Position q = std::next(p);
        const bool wrap = q == spans_.end();
        if (wrap) {
            if (!closed)
                break;
            q = spans_.begin();
        }
        if ((*p)->Type() == kEntryLeg && (*q)->Type() == kExitLeg) {
            // Must be asked before the edit, since q may be erased by it. If the exit leg was the
            // last span, the walk has reached the end of the list, and the position returned may
            // already be the head.
            const bool legOutLast = std::next(q) == spans_.end();
            Position resume;
            // Tested again although RemoveReturningSpikes has run: the trims have since moved the
            // outer ends of short legs, so a spike may now return to its base.
            if ((*p)->Start().IsCoincident((*q)->End(), tolerance_)) {
                resume = RemoveSpike(p, q);
            } else {
                resume = RoundSpike(p, q, closed);
                ++rounded;
            }
            if (wrap || legOutLast)
                break;
            p = resume;
            continue;
        }
        if (wrap)
            break;
        ++p;
    }
    // The count includes spikes for which no arc could be made, so it is an upper limit. With one
    // corner or none there is no pair to compare.
    if (rounded > 1) {
        ResolveCornerArcOverlaps();
        ResolveCornerArcCrossings();
    }
    // Splitting has to wait until here, because the two passes above compare each corner as one
    // whole arc. Short spans go last, so that slivers left by the cuts and the split are merged
    // too.
    SplitCornerArcs();
    InvalidateBoundingBox();
    RemoveShortSpans(kShortSpan);
    return !spans_.empty();
}

// Removes the spikes whose exit leg ends where the entry leg began. False when there was nothing
// but legs to begin with, or when what remains is too small to keep; in the second case the
// contour is emptied.
bool vdContour::RemoveReturningSpikes(double x)
{
    if (spans_.empty() || IsAllSpikeLegs())
        return false;
    const bool closed = IsClosed();
    gePoint3 tip;
    bool removed = false;
    Position p = spans_.begin();
    while (p != spans_.end() && spans_.size() >= 2) {
        Position q = std::next(p);
        const bool wrap = q == spans_.end();
        if (wrap) {
            if (!closed)
                break;
            q = spans_.begin();
        }
        if ((*p)->Type() == kEntryLeg) {
            // Overwritten at every entry leg, also at one that is not removed. The size test below
            // therefore measures from the last entry leg the walk met.
            tip = (*p)->End();
            if ((*q)->Type() == kExitLeg && (*q)->End().IsCoincident((*p)->Start(), tolerance_)) {
                const bool legOutLast = std::next(q) == spans_.end();
                const Position resume = RemoveSpike(p, q);
                removed = true;
                if (wrap || legOutLast)
                    break;
                p = resume;
                continue;
            }
        }
        if (wrap)
            break;
        ++p;
    }
    if (!removed)
        return true;
    InvalidateBoundingBox();
    if (static_cast<int>(spans_.size()) >= kKeepSpanCount)
        return true;
    const double xSq = x * x;
    // Only the end points are measured, and one beyond x is enough to keep the path. With x = 2,
    // ends at 1, 1.5 and 2 from the tip drop it, while one at 2.5 keeps it. A list already emptied
    // by RemoveSpike falls through to false.
    for (const auto& span : spans_)
        if ((span->End() - tip).LengthSq() > xSq)
            return true;
    // The whole path lay within reach of the spike's tip.
    RemoveAll();
    return false;
}

// Lengthens each short exit leg until it reaches x from the tip, eating into the spans that
// follow. With x = 5, a leg from 0 to 3 and a line from 3 to 10 become a leg from 0 to 5 and a
// line from 5 to 10. Returns the number of short legs found, not of spans changed.
int vdContour::TrimAfterShortExitLegs(double x)
{
    int count = 0;
    const bool closed = IsClosed();
    // The leg still being lengthened; end() means none is pending. The list position stays valid
    // while spans after it are replaced or erased.
    Position leg = spans_.end();
    gePoint3 q;
    // Clips the span after a pending leg; the position to go on from.
    auto clip = [&](Position p) {
        std::unique_ptr<vdSpan> replacement;
        // The span does not start within reach of the tip, or no crossing was found: the leg keeps
        // the length it has.
        if (!ClipSpanStartToSphere(**p, q, x, replacement)) {
            leg = spans_.end();
            return std::next(p);
        }
        if (replacement) {
            (*leg)->SetEndPoint3D(replacement->Start());
            *p = std::move(replacement);
            leg = spans_.end();
            return std::next(p);
        }
        (*leg)->SetEndPoint3D((*p)->End());
        // The span was swallowed whole and the leg now ends where it ended. The leg stays pending,
        // so the next span is clipped against the same sphere.
        return spans_.erase(p);
    };
    for (Position p = spans_.begin(); p != spans_.end();) {
        const vdSpan& span = **p;
        if (span.Type() == kExitLeg) {
            // A longer exit leg ends what the pending one trims: the spans
            // after it no longer follow the pending leg.
            leg = spans_.end();
            if (span.ChordLength() < kShortLegFactor * x) {
                leg = p;
                q = span.Start();
                ++count;
            }
            ++p;
        } else if (span.Type() == kEntryLeg) {
            leg = spans_.end();
            ++p;
        } else if (leg != spans_.end()) {
            p = clip(p);
        } else {
            ++p;
        }
    }
    // On a closed path the head follows the tail.
    for (Position p = spans_.begin(); closed && leg != spans_.end() && p != spans_.end() && p != leg;) {
        // Another leg belongs to a spike of its own and is not trimmed. The loop condition also
        // stops at the pending leg itself, which must not be clipped by its own sphere.
        if ((*p)->Type() == kExitLeg || (*p)->Type() == kEntryLeg)
            break;
        p = clip(p);
    }
    InvalidateBoundingBox();
    return count;
}

// The mirror image of TrimAfterShortExitLegs: it walks from the tail to the head, centres the
// sphere on the end of the entry leg, and pulls the leg's start back. It works on what the other
// trim left, so a span between two short legs can lose both its ends.
int vdContour::TrimBeforeShortEntryLegs(double x)
{
    int count = 0;
    // Needed before the walk, because std::prev(end()) has no meaning on an empty list.
    if (spans_.empty())
        return 0;
    const bool closed = IsClosed();
    Position leg = spans_.end();
    gePoint3 q;
    // The position before p, end() at the head.
    auto before = [&](Position p) { return p == spans_.begin() ? spans_.end() : std::prev(p); };
    auto clip = [&](Position p) {
        // Taken before the span can be erased. Since the walk runs backwards, end() stands here
        // for the place before the head and ends the loop.
        const Position previous = before(p);
        std::unique_ptr<vdSpan> replacement;
        if (!ClipSpanEndToSphere(**p, q, x, replacement)) {
            leg = spans_.end();
            return previous;
        }
        if (replacement) {
            (*leg)->SetStartPoint3D(replacement->End());
            *p = std::move(replacement);
            leg = spans_.end();
            return previous;
        }
        (*leg)->SetStartPoint3D((*p)->Start());
        spans_.erase(p);
        return previous;
    };
    for (Position p = std::prev(spans_.end()); p != spans_.end();) {
        const vdSpan& span = **p;
        if (span.Type() == kEntryLeg) {
            leg = spans_.end();
            if (span.ChordLength() < kShortLegFactor * x) {
                leg = p;
                q = span.End();
                ++count;
            }
            p = before(p);
        } else if (span.Type() == kExitLeg) {
            leg = spans_.end();
            p = before(p);
        } else if (leg != spans_.end()) {
            p = clip(p);
        } else {
            p = before(p);
        }
    }
    // On a closed path the tail comes before the head.
    for (Position p = spans_.empty() ? spans_.end() : std::prev(spans_.end());
         closed && leg != spans_.end() && p != spans_.end() && p != leg;) {
        if ((*p)->Type() == kExitLeg || (*p)->Type() == kEntryLeg)
            break;
        p = clip(p);
    }
    InvalidateBoundingBox();
    return count;
}

// There are three outcomes. False: the span is left alone. True with a replacement: that is the
// part outside the sphere. True without one: nothing worth keeping remains, and the caller erases
// the span. A rest of up to a hundredth of the tolerance counts as nothing.
bool vdContour::ClipSpanStartToSphere(const vdSpan& span, const gePoint3& centre, double radius,
                                      std::unique_ptr<vdSpan>& replacement) const
{
    return ClipSpanToSphere(span, centre, radius, true, kClipEndFactor * tolerance_, replacement);
}

bool vdContour::ClipSpanEndToSphere(const vdSpan& span, const gePoint3& centre, double radius,
                                    std::unique_ptr<vdSpan>& replacement) const
{
    return ClipSpanToSphere(span, centre, radius, false, kClipEndFactor * tolerance_, replacement);
}

// Takes out both legs and joins the follower to the spike's base. The position returned may be the
// head when legOut was the last span of a closed path, so the caller has to find that out
// beforehand or it would walk the list again.
vdContour::Position vdContour::RemoveSpike(Position legIn, Position legOut)
{
    const bool closed = IsClosed();
    Position follower = std::next(legOut);
    if (follower == spans_.end() && closed)
        follower = spans_.begin();
    // With no third span there is nothing to join, so the contour is emptied and end() stops the
    // caller's walk.
    if (spans_.size() <= 2 || follower == legIn || follower == legOut) {
        RemoveAll();
        return spans_.end();
    }
    // An open path that ends in the spike simply ends at its base.
    if (follower != spans_.end())
        (*follower)->SetStartPoint3D((*legIn)->Start());
    spans_.erase(legIn);
    spans_.erase(legOut);
    InvalidateBoundingBox();
    return follower;
}

// Puts one marked arc in place of the two legs and returns its position. When no arc can be made
// the legs are dropped, and the position after them is returned without wrapping, so it may be
// end().
vdContour::Position vdContour::RoundSpike(Position legIn, Position legOut, bool closed)
{
    std::unique_ptr<vdArcSpan> arc = MakeCornerArc(**legIn, **legOut);
    if (arc) {
        arc->SetTypeWord(arc->TypeWord() | kCornerMark);
        spans_.erase(legIn);
        *legOut = std::move(arc);
        InvalidateBoundingBox();
        return legOut;
    }
    // MakeCornerArc compares the bases in plan only, whereas the caller compared them in space.
    // This branch thus takes spikes whose bases coincide in plan but differ in height.
    const Position after = std::next(legOut);
    Position follower = after;
    if (follower == spans_.end() && closed)
        follower = spans_.begin();
    if (follower != spans_.end() && follower != legIn && follower != legOut)
        (*follower)->SetStartPoint3D((*legOut)->End());
    spans_.erase(legIn);
    spans_.erase(legOut);
    InvalidateBoundingBox();
    return after;
}

// Null when the bases coincide in plan, since the chord then gives no direction for the normal.
// The arc returned carries no mark yet; RoundSpike adds it.
std::unique_ptr<vdArcSpan> vdContour::MakeCornerArc(const vdSpan& legIn, const vdSpan& legOut) const
{
    const gePoint3 a = legIn.Start(), c = legOut.End();
    const gePoint2 tip = legIn.End().XY();
    if (a.XY().IsCoincident(c.XY(), tolerance_))
        return nullptr;
    // Both lengths are plan lengths, and r is their mean. For legs 5 long with bases 6 apart, the
    // chord's middle is 4 from the tip and d = 5 - 4 = 1, so the point handed to the arc lies 1
    // off the chord along its normal.
    const double r = ((legIn.End().XY() - a.XY()).Length() + (c.XY() - legOut.Start().XY()).Length()) / 2.0;
    const gePoint2 m = MidPoint(a.XY(), c.XY());
    geVector2 n = (c.XY() - a.XY()).NormalTo();
    n.Normalize();
    const double d = m.IsCoincident(tip, kTipOnChord) ? r : r - (m - tip).Length();
    return std::make_unique<vdArcSpan>(a, c, m - n * d, ToTypeWord(vdSpanType::Arc));
}

// Looks at neighbouring pairs of corner arcs, starting with the tail and the head. A pair that
// returns to its own start is removed; otherwise, if the circles cross, both arcs are cut to meet
// at a crossing.
void vdContour::ResolveCornerArcOverlaps()
{
    if (spans_.size() < 2 || !IsClosed())
        return;
    Position previous = std::prev(spans_.end());
    Position current = spans_.begin();
    while (current != spans_.end()) {
        if (!IsMarkedArc(**previous) || !IsMarkedArc(**current)) {
            previous = current++;
            continue;
        }
        const auto& a = static_cast<const vdArcSpan&>(**previous);
        const auto& b = static_cast<const vdArcSpan&>(**current);
        if (a.Start().IsCoincident(b.End(), tolerance_)) {
            // The two corners cancel: the path goes on from the first one's
            // start.
            const bool currentWasLast = std::next(current) == spans_.end();
            const Position follower = currentWasLast ? spans_.begin() : std::next(current);
            if (spans_.size() <= 2 || follower == previous) {
                RemoveAll();
                return;
            }
            (*follower)->SetStartPoint3D(a.Start());
            spans_.erase(previous);
            spans_.erase(current);
            if (currentWasLast)
                break;
            // The follower has a new span before it, so that pair is examined next; at the head
            // the span before is the tail.
            current = follower;
            previous = current == spans_.begin() ? std::prev(spans_.end()) : std::prev(current);
            continue;
        }
        gePoint3 ca, cb;
        const double ra = a.RadiusAndCentre(ca), rb = b.RadiusAndCentre(cb);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (ra > 0.0 && rb > 0.0 && IntersectCircles(ca.x, ca.y, ra, cb.x, cb.y, rb, x1, y1, x2, y2)) {
            const double z = b.End().z;
            const gePoint3 p1{x1, y1, z}, p2{x2, y2, z};
            const gePoint3 m = MidPoint(a.Start(), b.End());
            // Of the two crossings the one nearer the middle of the outer ends is used. Circles of
            // radius 5 about (0,0) and (6,0) cross at (3,4) and (3,-4); with outer ends (0,5) and
            // (6,5) the middle is (3,5), and (3,4) is taken.
            const gePoint3 x = (p2 - m).LengthSq() < (p1 - m).LengthSq() ? p2 : p1;
            // Both pieces are built before either is stored, because a and b refer to the spans
            // that the assignments destroy.
            std::unique_ptr<vdSpan> first = ArcAbout(a.Start(), x, ca, a);
            std::unique_ptr<vdSpan> second = ArcAbout(x, b.End(), cb, b);
            *previous = std::move(first);
            *current = std::move(second);
            InvalidateBoundingBox();
        }
        previous = current++;
    }
}

// Compares each corner arc with the marked arcs later in the list, so the last one needs no turn
// of its own. Where the circles cross twice within an arc, the stretch between the crossings is
// replaced by a straight line.
void vdContour::ResolveCornerArcCrossings()
{
    if (spans_.empty() || !IsClosed())
        return;
    for (Position q = spans_.begin(); q != spans_.end();) {
        if (!IsMarkedArc(**q)) {
            ++q;
            continue;
        }
        if (std::next(q) == spans_.end())
            break;
        Position resume = std::next(q);
        for (Position p = std::next(q); p != spans_.end(); ++p) {
            if (!IsMarkedArc(**p))
                continue;
            const auto& qa = static_cast<const vdArcSpan&>(**q);
            const auto& pa = static_cast<const vdArcSpan&>(**p);
            gePoint3 cq, cp;
            const double rq = qa.RadiusAndCentre(cq), rp = pa.RadiusAndCentre(cp);
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (!(rq > 0.0 && rp > 0.0) || !IntersectCircles(cq.x, cq.y, rq, cp.x, cp.y, rp, x1, y1, x2, y2))
                continue;
            const double z = qa.End().z;
            const gePoint3 a{x1, y1, z}, b{x2, y2, z};
            // CutArcByChord leaves the original arc in the list, so q, p and the references to
            // them hold until the erasures below. If q was cut, afterQ is the first of its pieces.
            const bool cutQ = CutArcByChord(q, cq, a, b);
            Position afterQ = std::next(q);
            const bool cutP = CutArcByChord(p, cp, a, b);
            if (!cutQ && !cutP)
                continue;
            if (cutP) {
                // Happens when q was not cut and p comes right after it. The walk must then step
                // to p's first piece, because p is about to be erased.
                if (afterQ == p)
                    afterQ = std::next(p);
                spans_.erase(p);
            }
            if (cutQ)
                spans_.erase(q);
            resume = afterQ;
            InvalidateBoundingBox();
            break;
        }
        q = resume;
    }
}

// Inserts the pieces that replace the arc right behind it and returns true; the caller must then
// erase the arc itself, or the path would run over it twice. On false the list is unchanged.
// Crossings closer together than the tolerance, as for circles that barely touch, cut nothing.
bool vdContour::CutArcByChord(Position arcPosition, const gePoint3& centre, gePoint3 x1, gePoint3 x2)
{
    if (!(*arcPosition)->IsArcType())
        return false;
    const auto& arc = static_cast<const vdArcSpan&>(**arcPosition);
    if (x1.IsCoincident(x2, tolerance_) || !arc.IsInSweep(x1.XY(), centre.XY()) ||
        !arc.IsInSweep(x2.XY(), centre.XY()))
        return false;
    // Puts the crossing nearer the arc's start first, so that the pieces follow in the direction
    // of travel.
    if ((x2 - arc.Start()).LengthSq() < (x1 - arc.Start()).LengthSq())
        std::swap(x1, x2);
    std::vector<std::unique_ptr<vdSpan>> pieces;
    gePoint3 from = arc.Start();
    if (!arc.Start().IsCoincident(x1, tolerance_)) {
        pieces.push_back(ArcAbout(arc.Start(), x1, centre, arc));
        from = x1;
    }
    // A crossing that coincides with an end of the arc gives no arc piece on that side. The line
    // then uses the arc's own end point, so the joint with the neighbour stays exact.
    const bool endsAtEnd = x2.IsCoincident(arc.End(), tolerance_);
    pieces.push_back(std::make_unique<vdLineSpan>(from, endsAtEnd ? arc.End() : x2,
                                                  ToTypeWord(vdSpanType::NormalLine)));
    if (!endsAtEnd)
        pieces.push_back(ArcAbout(x2, arc.End(), centre, arc));
    // Every piece goes in before this one fixed position, which keeps their order. For the last
    // span it is end(), and the pieces are appended.
    const Position after = std::next(arcPosition);
    for (auto& piece : pieces)
        spans_.insert(after, std::move(piece));
    return true;
}

void vdContour::SplitCornerArcs()
{
    for (Position p = spans_.begin(); p != spans_.end(); ++p) {
        if (!IsMarkedArc(**p))
            continue;
        const auto& arc = static_cast<const vdArcSpan&>(**p);
        gePoint3 centre;
        arc.RadiusAndCentre(centre);
        const gePoint3 mid = arc.ArcMidPoint();
        std::unique_ptr<vdSpan> first = ArcAbout(arc.Start(), mid, centre, arc);
        std::unique_ptr<vdSpan> second = ArcAbout(mid, arc.End(), centre, arc);
        // The first half goes in before p and the second takes p's place, so the loop steps past
        // both and does not split a half again. Both were built earlier, as the assignment
        // destroys the arc.
        spans_.insert(p, std::move(first));
        *p = std::move(second);
    }
    InvalidateBoundingBox();
}

// Repeats until a pass removes nothing, because moving a neighbour's end can make that neighbour
// short in turn. At least one span is left, and the return value counts removals over all passes.
int vdContour::RemoveShortSpans(double length)
{
    if (IsSinglePoint())
        return 0;
    int removed = 0;
    bool again = true;
    while (again && spans_.size() > 1) {
        again = false;
        const bool closed = IsClosed();
        Position predecessor = closed ? std::prev(spans_.end()) : spans_.end();
        for (Position p = spans_.begin(); p != spans_.end();) {
            const Position next = std::next(p);
            const vdSpan& span = **p;
            if (spans_.size() < 2 || !(span.ChordLength() < length)) {
                predecessor = p;
                p = next;
                continue;
            }
            Position follower = next;
            if (follower == spans_.end() && closed)
                follower = spans_.begin();
            vdSpan* before = predecessor != spans_.end() && predecessor != p ? predecessor->get() : nullptr;
            vdSpan* after = follower != spans_.end() && follower != p ? follower->get() : nullptr;
            if (before && after) {
                // The neighbours meet halfway: a span from 0 to 0.000008 leaves a joint at
                // 0.000004. If just one neighbour is an arc, the joint takes that arc's height, so
                // its end is not raised or lowered; otherwise the mean height stands.
                gePoint3 m = MidPoint(span.Start(), span.End());
                if (before->IsArcType() && !after->IsArcType())
                    m.z = before->End().z;
                else if (after->IsArcType() && !before->IsArcType())
                    m.z = after->End().z;
                before->SetEndPoint3D(m);
                after->SetStartPoint3D(m);
            } else if (before) {
                // Without a follower this is the end of an open path. The neighbour is drawn out
                // to the removed span's end, so the path's end point stays put; the branch below
                // does the same for the start.
                before->SetEndPoint3D(span.End());
            } else if (after) {
                after->SetStartPoint3D(span.Start());
            }
            spans_.erase(p);
            ++removed;
            again = true;
            p = next;
        }
    }
    InvalidateBoundingBox();
    return removed;
}
