// Editing operations of vdContour: transforms, kind conversions, direction
// and start, splitting, joining, straightening, heights and smoothing.

#include "geometry/vdContour.h"

#include "geometry/geFunctions.h"
#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdLineSpan.h"

#include <algorithm>
#include <typeinfo>

using namespace dz::geometry;

namespace {

// The test triangle of the similarity check: equilateral, side 100.
const gePoint2 kTriangle[3] = {{0, 0}, {100, 0}, {50, 86.60254037844386}};
// Relative difference of squared image sides below which a transform counts
// as a similarity. The test triangle's apex is rounded, so its sides differ
// by about 1e-16 relative; unit conversions scale that up in absolute terms
// but not in relative ones.
constexpr double kSimilarityRelative = 1e-9;
// Below this bulge an arc converts to a Bezier as a straight span.
constexpr double kStraightBulge = 1e-6;
// Both search bounds are compared with squared distances: this one reaches 1e8 units, kNearBound
// about 316,000.
constexpr double kStartSearchBound = 1e16;
constexpr double kNearBound = 99999999999.999;
// A span shorter than twice this has no direction to borrow in MergeSpans.
constexpr double kMergeMinHalfChord = 0.00001;
// A chord shorter than this gives no usable direction, so SmoothJoint leaves the joint as it is.
constexpr double kSmoothMinLength = 1e-11;
constexpr double kSmoothMinSum = 1e-14;

// Sums the trapezoids under the edges, positive for counter-clockwise corners. kTriangle itself
// gives 0 + 2165 + 2165 = 4330, so a negative result for its image means the transform mirrors.
double SignedTriangleArea(const gePoint2 (&t)[3])
{
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        const gePoint2& p = t[i];
        const gePoint2& q = t[(i + 1) % 3];
        sum += (q.y + p.y) * (p.x - q.x) / 2.0;
    }
    return sum;
}

bool SameRelative(double a, double b)
{
    return std::fabs(a - b) <= kSimilarityRelative * std::max(std::fabs(a), std::fabs(b));
}

} // namespace

// Decides from the image of kTriangle what happens to the arcs before any span moves. Doubling x
// and y gives squared sides of 40000 each, a similarity, and arcs stay arcs. Doubling x alone
// gives 40000, 17500 and 17500; a circular arc cannot follow that, so arcs become Beziers first. A
// mirroring similarity keeps the arcs but flips their bulges.
bool vdContour::Transform(const geMatrix3& m)
{
    gePoint2 image[3];
    for (int i = 0; i < 3; ++i)
        image[i] = m * kTriangle[i];
    const double a = DistBetweenPointsSq(image[0], image[1]);
    const double b = DistBetweenPointsSq(image[1], image[2]);
    const double c = DistBetweenPointsSq(image[2], image[0]);
    if (!SameRelative(a, b) || !SameRelative(b, c) || !SameRelative(a, c))
        ConvertArcsToBeziers();
    else if (SignedTriangleArea(image) < 0.0)
        NegateBulges();
    for (auto& span : spans_)
        if (!span->Transform(m))
            return false;
    InvalidateBoundingBox();
    return true;
}

std::unique_ptr<vdContour> vdContour::TransformedClone(const geMatrix3& m) const
{
    // Arcs may change kind or direction with the transform, and a derived
    // contour copies more than this one holds: both take the two steps.
    const auto inTwoSteps = [&]() -> std::unique_ptr<vdContour> {
        std::unique_ptr<vdContour> copy = Clone();
        if (!copy || !copy->Transform(m))
            return nullptr;
        return copy;
    };
    // The exact type matters here: the direct copy below builds a plain vdContour and would lose
    // whatever a derived class adds.
    if (typeid(*this) != typeid(vdContour))
        return inTwoSteps();
    auto copy = std::make_unique<vdContour>(id_, tolerance_);
    for (const auto& span : spans_) {
        // The partly filled copy is thrown away and the work starts again from a full clone.
        if (span->IsArcType())
            return inTwoSteps();
        std::unique_ptr<vdSpan> moved = span->TransformedClone(m);
        if (!moved)
            return nullptr;
        copy->spans_.push_back(std::move(moved));
    }
    // The constructor received only the id and tolerance, so the remaining state is carried over
    // by hand; a new member that a copy must keep has to be added here too.
    copy->linked_ = linked_;
    copy->open_ = open_;
    copy->guid_ = guid_;
    copy->InvalidateBoundingBox();
    return copy;
}

// Solves for one handle length k that makes the cubic pass through the arc's middle point m. At
// 0.5 a cubic lies at (s + 3*c1 + 3*c2 + e) / 8; with c1 = s + t0*k and c2 = e + t1*k this gives k
// = (8m - 4s - 4e) / (3*(t0 + t1)). For a half circle from (1,0) over (0,1) to (-1,0) with unit
// tangents, k = 8/6 = 1.333.
std::unique_ptr<vdBezierSpan> vdContour::ArcToBezier(const vdArcSpan& arc)
{
    const gePoint3 s = arc.Start(), e = arc.End();
    // In a nearly flat arc t0 and t1 almost cancel, and the division for k would blow up, so the
    // handles are simply put on the chord.
    if (std::fabs(arc.Bulge()) < kStraightBulge) {
        const geVector2 d = e.XY() - s.XY();
        return std::make_unique<vdBezierSpan>(s, e, s.XY() + d * 0.3, s.XY() + d * 0.6);
    }
    const gePoint2 m = arc.PointAtParameter(0.5);
    const geVector2 t0 = arc.StartVector(false);
    // Negated so that both tangents point from their end into the curve.
    const geVector2 t1 = -arc.EndVector(false);
    double k;
    // The sum of the tangents stands across the chord, so the equation is solved in the axis the
    // chord runs along least, where the divisor is largest.
    if (std::fabs(s.y - e.y) > std::fabs(s.x - e.x))
        k = (8 * m.x - 4 * s.x - 4 * e.x) / (3 * t0.x + 3 * t1.x);
    else
        k = (8 * m.y - 4 * s.y - 4 * e.y) / (3 * t0.y + 3 * t1.y);
    return std::make_unique<vdBezierSpan>(s, e, s.XY() + t0 * k, e.XY() + t1 * k);
}

// Replaces each arc in its own list slot, so the order holds but pointers to the old arcs die. The
// cached box is not touched here; Transform invalidates it once the spans have moved.
bool vdContour::ConvertArcsToBeziers()
{
    for (auto& span : spans_) {
        if (!span->IsArcType())
            continue;
        std::unique_ptr<vdBezierSpan> bezier = ArcToBezier(static_cast<const vdArcSpan&>(*span));
        if (!bezier)
            return false;
        span = std::move(bezier);
    }
    return true;
}

// The sign of a bulge tells on which side of the chord the arc lies, and mirroring swaps the
// sides.
void vdContour::NegateBulges()
{
    for (auto& span : spans_)
        if (span->IsArcType()) {
            auto& arc = static_cast<vdArcSpan&>(*span);
            arc.SetBulge(-arc.Bulge());
        }
}

vdSpan* vdContour::ConvertSpanToBezier(const vdSpan* span)
{
    const Position position = Find(span);
    if (position == spans_.end() || span->IsBezierType())
        return nullptr;
    std::unique_ptr<vdSpan> bezier;
    if (span->IsArcType()) {
        bezier = ArcToBezier(static_cast<const vdArcSpan&>(*span));
    } else {
        const gePoint3 s = span->Start(), e = span->End();
        const geVector2 d = e.XY() - s.XY();
        // Both handles lie on the chord, so the new Bezier still runs straight from start to end.
        bezier = std::make_unique<vdBezierSpan>(s, e, s.XY() + d * 0.3, s.XY() + d * 0.7);
    }
    // Taken before the move, which leaves the unique_ptr empty.
    vdSpan* result = bezier.get();
    SetSpanAt(position, std::move(bezier));
    return result;
}

// Answers false for a span the contour does not hold and for one of type 1, the type SmashSpan
// also leaves as it is.
bool vdContour::ConvertSpanToLine(const vdSpan* span)
{
    const Position position = Find(span);
    if (position == spans_.end() || span->Type() == 1)
        return false;
    SetSpanAt(position, std::make_unique<vdLineSpan>(span->Start(), span->End()));
    return true;
}

// A Bezier becomes an arc built from its ends and its point at parameter 0.5. A span that is
// neither arc nor Bezier has no such middle to follow and gets a fixed bulge of 1.
bool vdContour::ConvertSpanToArc(const vdSpan* span)
{
    const Position position = Find(span);
    if (position == spans_.end() || span->IsArcType())
        return false;
    std::unique_ptr<vdSpan> arc;
    if (span->IsBezierType())
        arc = std::make_unique<vdArcSpan>(span->Start(), span->End(), span->PointAtParameter(0.5));
    else
        arc = std::make_unique<vdArcSpan>(span->Start(), span->End(), 1.0);
    SetSpanAt(position, std::move(arc));
    return true;
}

// The spans are turned round one by one and then their order is turned, and it takes both for each
// end to meet the next start again. The box stays valid because the shape does not move; the area
// only changes sign.
bool vdContour::Reverse()
{
    if (spans_.empty())
        return true;
    for (auto& span : spans_)
        if (!span->Reverse())
            return false;
    spans_.reverse();
    signedArea_ = -signedArea_;
    snapPoints_.Invalidate();
    return true;
}

// Rotates the list until the span comes first: A B C D with C chosen becomes C D A B. Only closed
// contours can be rotated, since an open one would be torn at its ends. The splice relinks nodes
// without copying, so span pointers and iterators stay valid.
bool vdContour::SetStartSpan(const vdSpan* span)
{
    if (!span || !IsClosed())
        return false;
    if (spans_.front().get() == span)
        return true;
    const Position position = Find(span);
    if (position == spans_.end())
        return false;
    spans_.splice(spans_.end(), spans_, spans_.begin(), position);
    snapPoints_.Invalidate();
    return true;
}

// Moves the start to the existing joint nearest to p, without splitting a span. On a tie the
// earlier span wins, because the comparison is strict.
bool vdContour::ReorderStartPoint(const gePoint2& p)
{
    if (spans_.empty() || !IsClosed())
        return false;
    const vdSpan* best = nullptr;
    double bestDist = kStartSearchBound;
    for (const auto& span : spans_) {
        const double d = DistBetweenPointsSq(span->Start().XY(), p);
        if (d < bestDist) {
            bestDist = d;
            best = span.get();
        }
    }
    if (!best)
        return false;
    return SetStartSpan(best);
}

bool vdContour::ReorderStartPoint(int spanIndex, double parameter)
{
    const vdSpan* span = GetSpanAt(spanIndex);
    if (!span)
        return false;
    // With a parameter inside the span the second piece becomes the start of a closed contour; at
    // 0 or below, or 1 or above, an existing joint is used instead.
    SplitSpanAt(span, parameter, true, nullptr, nullptr);
    return true;
}

bool vdContour::MakeLowestStart()
{
    if (spans_.empty() || !IsClosed())
        return false;
    // Starting from the front span with a strict comparison keeps the present start when no other
    // span starts lower.
    const vdSpan* lowest = spans_.front().get();
    for (const auto& span : spans_)
        if (span->Start().z < lowest->Start().z)
            lowest = span.get();
    return SetStartSpan(lowest);
}

// Compares each span start here with each one of the other contour, so the cost is the product of
// both span counts. Only this contour is rotated.
bool vdContour::ReorderStartNear(const vdContour& other)
{
    double best = kNearBound;
    gePoint2 target;
    for (const auto& mine : spans_)
        for (const auto& theirs : other.spans_) {
            const double d = DistBetweenPointsSq(mine->Start().XY(), theirs->Start().XY());
            if (d < best) {
                best = d;
                target = theirs->Start().XY();
            }
        }
    // Still the default point when no pair was closer than kNearBound, or when either contour has
    // no spans.
    if (target.IsInvalid())
        return false;
    return ReorderStartPoint(target);
}

bool vdContour::SplitSpanAt(const vdSpan* span, double t, bool makeStart, vdSpan** first, vdSpan** second)
{
    if (first)
        *first = nullptr;
    if (second)
        *second = nullptr;
    // At or beyond the ends there is nothing to split, and both outputs stay null. The call can
    // then only move the start of a closed contour: to this span for t <= 0, to the one after it
    // for t >= 1.
    if (t <= 0.0 || t >= 1.0) {
        if (!makeStart || !IsClosed())
            return false;
        Position position = Find(span);
        if (position == spans_.end())
            return false;
        if (t <= 0.0) {
            if (spans_.front().get() == span)
                return false;
            return SetStartSpan(span);
        }
        GetNextCyclic(position);
        SetStartSpan(position->get());
        return true;
    }
    const Position position = Find(span);
    if (position == spans_.end())
        return false;
    std::unique_ptr<vdSpan> a, b;
    if (!span->Split(t, a, b) || !a || !b)
        return false;
    const bool closed = IsClosed();
    // Kept as raw pointers because the moves below empty a and b. Once the first piece takes the
    // slot, the original span is destroyed and the caller's pointer to it must not be used again.
    vdSpan* pieceA = a.get();
    vdSpan* pieceB = b.get();
    *position = std::move(a);
    spans_.insert(std::next(position), std::move(b));
    if (first)
        *first = pieceA;
    if (second)
        *second = pieceB;
    InvalidateBoundingBox();
    // The second piece begins at the split point. An open contour is split all the same but keeps
    // its start.
    if (makeStart && closed)
        return SetStartSpan(pieceB);
    return true;
}

// Welds an end gap within the tolerance by moving both ends to their middle: ends at x = 0 and x =
// 0.002 both go to 0.001. A tolerance of zero or less means the contour's own.
bool vdContour::CloseByMidpoint(double tolerance)
{
    if (spans_.size() < 2)
        return false;
    if (tolerance <= 0.0)
        tolerance = tolerance_;
    const gePoint3 s = StartPoint3D(), e = EndPoint3D();
    if (!s.IsCoincident(e, tolerance))
        return false;
    const gePoint3 m = MidPoint(s, e);
    spans_.front()->SetStartPoint3D(m);
    spans_.back()->SetEndPoint3D(m);
    open_ = false;
    return true;
}

// Moves the span and all after it into a new contour that the caller owns; this one keeps what
// came before. With dropSpan the span itself is deleted and the piece begins behind it, so
// dropping the last span answers null although the contour has changed.
std::unique_ptr<vdContour> vdContour::SplitOff(const vdSpan* span, bool dropSpan)
{
    Position position = Find(span);
    if (position == spans_.end())
        return nullptr;
    auto piece = std::make_unique<vdContour>(id_, tolerance_);
    if (dropSpan)
        position = spans_.erase(position);
    while (position != spans_.end()) {
        std::unique_ptr<vdSpan> moving = std::move(*position);
        position = spans_.erase(position);
        piece->AppendSpan(moving);  // a span that does not join is dropped
    }
    InvalidateBoundingBox();
    if (piece->IsEmpty())
        return nullptr;
    piece->guid_ = guid_;
    return piece;
}

// Swaps the spans from first to last for those of the other contour, whose ends must meet the ends
// of the run within the tolerance. On a closed contour the run may pass over the list's end.
bool vdContour::ReplaceRun(const vdSpan* first, const vdSpan* last, std::unique_ptr<vdContour> other)
{
    if (!first || !last || !other || other->IsEmpty())
        return false;
    if (!first->Start().IsCoincident(other->StartPoint3D(), tolerance_) ||
        !last->End().IsCoincident(other->EndPoint3D(), tolerance_))
        return false;
    const Position a = Find(first), b = Find(last);
    if (a == spans_.end() || b == spans_.end())
        return false;
    const bool closed = IsClosed();
    // The first span after the run marks the insertion place. It lies outside the run, so the
    // iterator survives the erasing below.
    Position after = std::next(b);
    if (after == spans_.end())
        after = closed ? spans_.begin() : spans_.end();
    const bool hasBefore = a != spans_.begin() || closed;
    // The run covers the whole closed contour, so no span remains to insert before.
    if (after == a || after == b) {
        spans_.clear();
        InvalidateBoundingBox();
        return AppendContour(std::move(other));
    }
    // Delete A to B, cyclically.
    Position p = a;
    // In a closed A B C D with D to A replaced, this erases D, wraps to the front and erases A.
    // The new spans then go in before B, giving X B C.
    while (true) {
        const bool isLast = p == b;
        p = spans_.erase(p);
        if (isLast)
            break;
        if (p == spans_.end())
            p = spans_.begin();
    }
    // Only an open contour gets here, with a run that reached its tail. If the run also began at
    // the front, the list is empty now and is filled afresh.
    if (after == spans_.end()) {
        if (!hasBefore) {
            spans_.clear();
            InvalidateBoundingBox();
            return AppendContour(std::move(other));
        }
        spans_.splice(spans_.end(), other->spans_);
    } else {
        spans_.splice(after, other->spans_);
    }
    InvalidateBoundingBox();
    return true;
}

// Puts one span in place of two neighbours, from the start of the first to the end of the second.
// The second must directly follow the first, across the list's end too when the contour is closed.
bool vdContour::MergeSpans(const vdSpan* span, const vdSpan* nextSpan)
{
    Position p1 = Find(span);
    Position p2 = Find(nextSpan);
    if (p1 == spans_.end() || p2 == spans_.end())
        return false;
    Position following = std::next(p1);
    if (following == spans_.end())
        following = IsClosed() ? spans_.begin() : spans_.end();
    if (following != p2 || p1 == p2)
        return false;
    const vdSpan& s1 = *span;
    const vdSpan& s2 = *nextSpan;
    // The pair returns to where it began, so a merged span would have no length; both are taken
    // out instead.
    if (s1.Start().IsCoincident(s2.End(), tolerance_)) {
        InvalidateBoundingBox();
        return RemoveSpanPair(p1, p2);
    }
    const gePoint3 start = s1.Start(), end = s2.End();
    std::unique_ptr<vdSpan> r;
    auto bezier = [&](const gePoint2& c1, const gePoint2& c2) {
        r = std::make_unique<vdBezierSpan>(start, end, c1, c2);
    };
    const double h1 = s1.ChordLength() / 2.0, h2 = s2.ChordLength() / 2.0;
    if (s1.IsBezierType()) {
        // The outer handles are kept, the first one of s1 and the second one of s2, so the curve
        // leaves and arrives as before. An arc is converted to obtain its handle; any other
        // partner lends its direction, with a handle half its chord long.
        if (s2.IsBezierType())
            bezier(s1.GetControlPointPosition(0), s2.GetControlPointPosition(1));
        else if (s2.IsArcType())
            bezier(s1.GetControlPointPosition(0),
                   ArcToBezier(static_cast<const vdArcSpan&>(s2))->GetControlPointPosition(1));
        else if (h2 > kMergeMinHalfChord)
            bezier(s1.GetControlPointPosition(0), s2.End().XY() - s2.EndVector(true) * h2);
    } else if (s1.Type() == 1) {
        if (s2.IsBezierType()) {
            if (h1 > kMergeMinHalfChord)
                bezier(s1.Start().XY() + s1.StartVector(true) * h1, s2.GetControlPointPosition(1));
        } else if (s2.IsArcType()) {
            // Only the bulge is carried over. On the new, different chord it gives an arc of
            // another radius.
            r = std::make_unique<vdArcSpan>(start, end, static_cast<const vdArcSpan&>(s2).Bulge());
        }
    } else if (s1.IsArcType()) {
        if (s2.IsBezierType())
            bezier(ArcToBezier(static_cast<const vdArcSpan&>(s1))->GetControlPointPosition(0),
                   s2.GetControlPointPosition(1));
        else
            r = std::make_unique<vdArcSpan>(start, end, static_cast<const vdArcSpan&>(s1).Bulge());
    }
    // Reached when neither span is a Bezier or an arc, or when the partner of a Bezier is too
    // short to lend a direction.
    if (!r)
        r = std::make_unique<vdLineSpan>(start, end);
    *p1 = std::move(r);
    // The merged span sits in the first one's slot. If the pair wrapped over the list's end, the
    // contour now starts at the span after the pair.
    spans_.erase(p2);
    InvalidateBoundingBox();
    return true;
}

// Takes out two neighbouring spans and closes the gap by moving the spans on both sides to a
// common middle point. Refuses when nothing would be left.
bool vdContour::RemoveSpanPair(Position first, Position second)
{
    if (spans_.size() <= 2)
        return false;
    const bool closed = IsClosed();
    Position prev = first;
    Position next = std::next(second);
    vdSpan* before = nullptr;
    vdSpan* after = nullptr;
    if (first != spans_.begin())
        before = std::prev(prev)->get();
    else if (closed)
        before = spans_.back().get();
    if (next != spans_.end())
        after = next->get();
    else if (closed)
        after = spans_.front().get();
    const vdSpan* removed1 = first->get();
    const vdSpan* removed2 = second->get();
    // Erased one at a time because a pair that wraps over the list's end is not one contiguous
    // range. The removed pointers are only compared afterwards, not followed.
    spans_.erase(first);
    spans_.erase(second);
    // With three spans in a closed contour the one left is both before and after; its two ends
    // must not be pulled together.
    if (before && after && before != after && before != removed1 && before != removed2 && after != removed1 &&
        after != removed2) {
        const gePoint3 m = MidPoint(before->End(), after->Start());
        before->SetEndPoint3D(m);
        after->SetStartPoint3D(m);
        InvalidateBoundingBox();
    }
    return true;
}

// Deletes forward from first up to and including last, without wrapping. If last does not come at
// or after first, everything to the end goes. The neighbours are not joined up.
void vdContour::DeleteSpanRange(const vdSpan* first, const vdSpan* last)
{
    Position p = Find(first);
    while (p != spans_.end()) {
        const bool isLast = p->get() == last;
        p = spans_.erase(p);
        if (isLast)
            break;
    }
    InvalidateBoundingBox();
}

// Ties a closed island into this contour with a line out to it and the same line back, so the
// bridge encloses no area. The island is consumed, also when the answer is false.
bool vdContour::LinkIsland(std::unique_ptr<vdContour> island, double reach, bool searchAllSpans)
{
    if (!island || island->IsEmpty() || !island->IsClosed() || spans_.empty())
        return false;
    double best = kNearBound;
    Position chosen = spans_.end();
    const vdSpan* islandSpan = nullptr;
    bool done = false;
    for (Position p = spans_.begin(); p != spans_.end() && !done; ++p) {
        for (const auto& s : island->spans_) {
            const double d = DistBetweenPointsSq((*p)->Start().XY(), s->Start().XY());
            if (d < best) {
                best = d;
                chosen = p;
                islandSpan = s.get();
                // The reach only ends the search early, at the first pair close enough. With no
                // pair inside it the nearest one found is still bridged.
                if (d < reach * reach) {
                    done = true;
                    break;
                }
            }
        }
        if (!searchAllSpans)
            break;
    }
    if (!islandSpan || !island->SetStartSpan(islandSpan))
        return false;
    const gePoint3 a = (*chosen)->Start();
    const gePoint3 i = island->StartPoint3D();
    // Each insertion lands just before the chosen span, so the order becomes line out, island,
    // line back, chosen span. The island was rotated to start at i, and being closed it ends there
    // too.
    spans_.insert(chosen, std::make_unique<vdLineSpan>(a, i));
    spans_.splice(chosen, island->spans_);
    spans_.insert(chosen, std::make_unique<vdLineSpan>(i, a));
    InvalidateBoundingBox();
    return true;
}

bool vdContour::Smash(double tolerance, bool keepArcs)
{
    if (tolerance <= 0.0)
        tolerance = tolerance_;
    for (Position p = spans_.begin(); p != spans_.end();) {
        // Taken first because SmashSpan erases the node at p. The new lines go in before next, so
        // they are not visited again.
        const Position next = std::next(p);
        if ((*p)->IsBezierType() || (!keepArcs && (*p)->IsArcType()))
            if (!SmashSpan(p, tolerance))
                return false;
        p = next;
    }
    InvalidateBoundingBox();
    return true;
}

bool vdContour::SmashSpan(Position position, double tolerance)
{
    const vdSpan& span = **position;
    if (span.Type() == 1)
        return true;
    std::vector<gePoint2> points;
    if (span.IsBezierType()) {
        // Within the tolerance also at a cusp, where a chord's end can lie
        // short of the point the curve turns back at.
        points.push_back(span.Start().XY());
        FlattenCubicBezierWithin(static_cast<const vdBezierSpan&>(span).Polygon(), tolerance, points);
    } else {
        const bool ok = span.ForEachPoint(
            [&](const gePoint3& p, int, const vdSpan&, int) {
                points.push_back(p.XY());
                return true;
            },
            false, tolerance);
        if (!ok)
            return false;
    }
    // Checked before the list is touched, so a span that yields no line stays in place.
    if (points.size() < 2)
        return false;
    // The points are flat, so each line gets the height of the span's start. Copied now, since the
    // span dies with the erase below.
    const double z = span.Start().z;
    for (std::size_t i = 1; i < points.size(); ++i)
        spans_.insert(position, std::make_unique<vdLineSpan>(gePoint3{points[i - 1].x, points[i - 1].y, z},
                                                            gePoint3{points[i].x, points[i].y, z}));
    spans_.erase(position);
    InvalidateBoundingBox();
    return true;
}

// Sets or shifts the height of each joint once: only the first start is computed, and later starts
// copy the end before them. Shifting by 5 thus takes a joint at height 0 to 5 on both sides.
void vdContour::HeightWalk(double value, bool offset)
{
    const bool closed = IsClosed();
    vdSpan* previous = nullptr;
    for (auto& span : spans_) {
        if (!previous) {
            gePoint3 s = span->Start();
            s.z = offset ? s.z + value : value;
            span->SetStartPoint3D(s);
        } else {
            span->SetStartPoint3D(previous->End());
        }
        gePoint3 e = span->End();
        e.z = offset ? e.z + value : value;
        span->SetEndPoint3D(e);
        previous = span.get();
    }
    // The last end and first start were set separately, so they are welded again within the
    // contour's own tolerance.
    if (closed)
        CloseByMidpoint(0.0);
}

void vdContour::SetZHeight(double z)
{
    HeightWalk(z, false);
}

void vdContour::OffsetInZ(double dz)
{
    HeightWalk(dz, true);
}

void vdContour::SmoothBezierJoints()
{
    if (spans_.size() < 2)
        return;
    const bool closed = IsClosed();
    // On a closed contour the last span precedes the first, so the joint at the start is smoothed
    // as well.
    vdSpan* previous = closed ? spans_.back().get() : nullptr;
    for (auto& span : spans_) {
        if (previous && previous->IsBezierType() && span->IsBezierType())
            SmoothJoint(static_cast<vdBezierSpan&>(*previous), static_cast<vdBezierSpan&>(*span));
        previous = span.get();
    }
    // The open start has no joint to shape its handle, so it copies how far the second handle
    // stands off the chord. With a chord from (0,0) to (9,0) and the second handle at (6,2), the
    // first goes to about (3,2). This follows the loop because the loop may have moved the second
    // handle.
    if (!closed && spans_.front()->IsBezierType()) {
        auto& first = static_cast<vdBezierSpan&>(*spans_.front());
        const gePoint2 p0 = first.Start().XY();
        const geVector2 v = first.End().XY() - p0;
        const geVector2 w = first.Control2() - (p0 + v * 0.66666);
        if (w.LengthSq() >= 1e-14)
            first.MoveControlPoint(0, p0 + v * 0.333333 + w);
    }
    InvalidateBoundingBox();
}

// Lines up the two handles at a joint along the average of both chord directions, each a third of
// its own chord away. For chords (0,0) to (10,0) to (10,10) the handles land near (7.65,-2.35) and
// (12.35,2.35), in line through the joint.
bool vdContour::SmoothJoint(vdBezierSpan& first, vdBezierSpan& second)
{
    const gePoint2 j = second.Start().XY();
    geVector2 a = j - first.Start().XY();
    geVector2 b = second.End().XY() - j;
    const double la = a.Length(), lb = b.Length();
    if (la < kSmoothMinLength || lb < kSmoothMinLength)
        return false;
    a /= la;
    b /= lb;
    geVector2 d = a + b;
    // The chords double back on each other and their average vanishes, so a direction across them
    // is used.
    if (d.Length() < kSmoothMinSum)
        d = b.NormalTo();
    else
        d.Normalize();
    first.MoveControlPoint(1, j - d * (0.333 * la));
    second.MoveControlPoint(0, j + d * (0.333 * lb));
    InvalidateBoundingBox();
    return true;
}
