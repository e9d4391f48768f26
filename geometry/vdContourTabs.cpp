// Holding tabs: stretches of a profile cut where the cutter stays up by the
// tab's thickness. A tab is a run of vdTabLineSpan (and vdTabArcSpan where
// the tab keeps an arc); shaping lifts the run square (up, across, down) or
// as a ramp up to the tab's middle and down.

#include "geometry/vdContour.h"

#include "geometry/vdArcSpan.h"
#include "geometry/vdContourCarriage.h"
#include "geometry/vdTabArcSpan.h"
#include "geometry/vdTabLineSpan.h"

#include <algorithm>
#include <vector>

using namespace dz::geometry;

namespace {

// Shorter than this (length times share) and narrower than kTinyShare of
// the span, a tab is not worth making.
constexpr double kTinyTabLength = 0.001;
constexpr double kTinyShare = 0.01;
// Above this share the whole span becomes the tab.
constexpr double kWholeSpanShare = 0.99;
// Parameters this close to a span's end count as the end itself.
constexpr double kAtSpanEnd = 0.0001;
// A tab never takes more of the contour than this share of its length.
constexpr double kMaxTabShare = 0.9;
// A ramped span holds the tab's middle when it runs from below this share
// of the run to above its mirror.
constexpr double kMiddleLow = 0.49;
constexpr double kMiddleHigh = 0.51;

bool IsTab(const vdSpan& span)
{
    return IsTabSpan(span);
}

bool IsTabArc(const vdSpan& span)
{
    return dynamic_cast<const vdTabArcSpan*>(&span) != nullptr;
}

// Height share of the ramp at the fraction u of the tab's length.
double Tent(double u)
{
    if (u < 0.0 || u > 1.0)
        return 0.0;
    return u <= 0.5 ? 2.0 * u : 1.0 - 2.0 * (u - 0.5);
}

} // namespace

bool vdContour::ConvertSpanToTab(const vdSpan* span, double thickness, TabArcs arcs)
{
    if (!span)
        return false;
    if (IsTab(*span))
        return true;
    if (span->IsLineType()) {
        auto tab = std::make_unique<vdTabLineSpan>(span->Start(), span->End(), thickness);
        // The old span comes back and goes; a span not in the list refuses.
        return ReplaceSpan(span, std::move(tab)) != nullptr;
    }
    if (arcs == TabArcs::Keep && span->IsArcType()) {
        const auto& arc = static_cast<const vdArcSpan&>(*span);
        auto tab = std::make_unique<vdTabArcSpan>(arc.Start(), arc.End(), arc.Bulge(), thickness, arc.Type());
        return ReplaceSpan(span, std::move(tab)) != nullptr;
    }
    std::vector<gePoint2> points;
    span->ForEachPoint(
        [&](const gePoint3& p, int, const vdSpan&, int) {
            points.push_back(p.XY());
            return true;
        },
        false, tolerance_);
    const Position position = Find(span);
    if (points.size() < 2 || position == spans_.end())
        return false;
    const double z = span->Start().z;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        spans_.insert(position, std::make_unique<vdTabLineSpan>(gePoint3{points[i].x, points[i].y, z},
                                                                gePoint3{points[i + 1].x, points[i + 1].y, z},
                                                                thickness));
    spans_.erase(position);
    InvalidateBoundingBox();
    return true;
}

bool vdContour::MakeTabOnSpan(const vdSpan* span, double from, double to, double thickness, TabArcs arcs)
{
    if (!span)
        return false;
    const double share = to - from;
    if (span->GetLength(tolerance_) * share < kTinyTabLength && share < kTinyShare)
        return true;
    if (share > kWholeSpanShare)
        return ConvertSpanToTab(span, thickness, arcs);
    if (Find(span) == spans_.end())
        return false;
    vdSpan* first = nullptr;
    vdSpan* second = nullptr;
    vdSpan* piece = nullptr;
    if (from <= kAtSpanEnd) {
        if (!SplitSpanAt(span, to, false, &first, &second))
            return false;
        piece = first;
    } else if (to > 1.0 - kAtSpanEnd) {
        if (!SplitSpanAt(span, from, false, &first, &second))
            return false;
        piece = second;
    } else {
        if (!SplitSpanAt(span, from, false, &first, &second))
            return false;
        vdSpan* rest = second;
        if (!SplitSpanAt(rest, (to - from) / (1.0 - from), false, &first, &second))
            return false;
        piece = first;
    }
    return ConvertSpanToTab(piece, thickness, arcs);
}

bool vdContour::CreateTab(const gePoint2& point, double width, double thickness, double, double maxDistance,
                          TabArcs arcs)
{
    if (spans_.empty() || point.IsInvalid() || !(width > 0.0) || !(thickness > 0.0))
        return false;
    const double total = Length();
    const vdContourCarriage k(this, point);
    const gePoint2 onContour = k.Position(this);
    if (onContour.IsInvalid() || DistBetweenPointsSq(onContour, point) > maxDistance * maxDistance)
        return false;
    const double half = std::min(width, kMaxTabShare * total) / 2.0;
    vdContourCarriage k1 = k, k2 = k;
    if (!k1.Move(this, -half) || !k2.Move(this, half) || k1.IsInvalid() || k2.IsInvalid())
        return false;
    vdSpan* s1 = GetSpanAt(k1.SpanIndex());
    vdSpan* s2 = GetSpanAt(k2.SpanIndex());
    if (!s1 || !s2)
        return false;
    if (s1 == s2) {
        const double t1 = k1.SpanParameter(), t2 = k2.SpanParameter();
        if (t1 <= t2)
            return MakeTabOnSpan(s1, t1, t2, thickness, arcs);
        return MakeWrappingTab(s1, t1, t2, thickness, arcs);
    }
    const bool wraps = IsClosed() && !IsSinglePoint();
    const int limit = 2 * GetSpanCount();
    // Taken before the first span is split: list positions of other spans
    // stay valid through the splits.
    Position p = std::next(Find(s1));
    if (!MakeTabOnSpan(s1, k1.SpanParameter(), 1.0, thickness, arcs))
        return false;
    for (int steps = 0;; ++steps) {
        if (p == spans_.end()) {
            if (!wraps)
                return false;
            p = spans_.begin();
        }
        if (steps >= limit)
            return false;
        vdSpan* span = p->get();
        if (span == s2)
            return MakeTabOnSpan(s2, 0.0, k2.SpanParameter(), thickness, arcs);
        const Position next = std::next(p);
        if (!MakeTabOnSpan(span, 0.0, 1.0, thickness, arcs))
            return false;
        p = next;
    }
}

bool vdContour::MakeWrappingTab(const vdSpan* span, double from, double to, double thickness, TabArcs arcs)
{
    // The tab starts late on the span and ends early on it after going
    // round the whole contour: every other span is covered, and the span
    // keeps only its stretch from `to` to `from`.
    std::vector<const vdSpan*> others;
    for (const auto& s : spans_)
        if (s.get() != span)
            others.push_back(s.get());
    for (const vdSpan* other : others)
        if (!MakeTabOnSpan(other, 0.0, 1.0, thickness, arcs))
            return false;
    if (1.0 - from > kWholeSpanShare || to > kWholeSpanShare)
        return MakeTabOnSpan(span, 0.0, 1.0, thickness, arcs);
    const Position position = Find(span);
    const int count = GetSpanCount();
    if (position == spans_.end() || !MakeTabOnSpan(span, from, 1.0, thickness, arcs))
        return false;
    // The node now holds the part before `from`, or the untouched span when
    // that stretch was too small to cut.
    const bool cut = GetSpanCount() != count;
    return MakeTabOnSpan(position->get(), 0.0, cut ? to / from : to, thickness, arcs);
}

bool vdContour::AddZMovesToTabs(bool ramped)
{
    if (spans_.empty())
        return true;
    // A ramp climbs along its tab: an arc cannot carry heights that vary
    // along it, the tab lines through its points can.
    if (ramped)
        FlattenTabArcs();
    const auto firstPlain = std::find_if(spans_.begin(), spans_.end(), [](const auto& s) { return !IsTab(*s); });
    if (firstPlain == spans_.end())
        return true;
    const bool closed = IsClosed();
    // The span after p, wrapping on a closed contour; end() at the end of an
    // open one.
    auto after = [&](Position p) {
        ++p;
        if (p == spans_.end() && closed)
            p = spans_.begin();
        return p;
    };
    int budget = GetSpanCount() + 1;
    const Position q = firstPlain;
    Position r = after(q);
    while (r != q && r != spans_.end()) {
        if (budget-- <= 0)
            return true;
        const Position follower = after(r);
        if (follower == spans_.end())
            return true;
        if (!IsTab(**r)) {
            r = follower;
            continue;
        }
        Position last = r;
        double runLength = (*r)->GetLength(tolerance_);
        for (Position n = after(last); n != spans_.end() && IsTab(**n); n = after(last)) {
            if (budget-- <= 0)
                return false;
            last = n;
            runLength += (*n)->GetLength(tolerance_);
        }
        // The span that ends the run; shaping inserts only before it.
        const Position ender = after(last);
        if (!ShapeTabRun(r, last, runLength, ramped))
            return false;
        if (ender == spans_.end())
            return true;
        r = ender;
    }
    return true;
}

bool vdContour::ShapeTabRun(Position first, Position last, double runLength, bool ramped)
{
    if (first == spans_.end() || last == spans_.end() || !(runLength > 0.0) || !IsTab(**first) ||
        !IsTab(**last))
        return false;
    const double c = TabHeightsOf(**first)->thickness;
    if (!(c > 0.0))
        return false;
    if (!ramped)
        return ShapeTabRunSquare(first, last, c);
    const bool wraps = IsClosed() && !IsSinglePoint();
    const int limit = GetSpanCount();
    double g = 0.0;
    Position p = first;
    for (int steps = 0; steps <= limit; ++steps) {
        // A ramped run is made of tab lines (AddZMovesToTabs flattens its
        // arcs first).
        if (!IsTab(**p) || IsTabArc(**p))
            return false;
        auto& tab = static_cast<vdTabLineSpan&>(**p);
        tab.SetThickness(c);
        const double length = tab.GetLength(tolerance_);
        const double u0 = g / runLength, u1 = (g + length) / runLength;
        if (u0 < kMiddleLow && u1 > kMiddleHigh) {
            if (!SplitTabAtMiddle(p, u0, u1))
                return false;
        } else {
            tab.SetZParameters(Tent(u0), Tent(u1));
            tab.ApplyZParameters(false);
        }
        g += length;
        if (p == last)
            return true;
        if (++p == spans_.end()) {
            if (!wraps)
                return true;
            p = spans_.begin();
        }
    }
    return false;
}

bool vdContour::ShapeTabRunSquare(Position first, Position last, double height)
{
    const gePoint3 s = (*first)->Start();
    const gePoint3 e = (*last)->End();
    auto rise = std::make_unique<vdTabLineSpan>(s, gePoint3{s.x, s.y, s.z + height}, height);
    rise->SetZParameters(0.0, 1.0);
    auto drop = std::make_unique<vdTabLineSpan>(gePoint3{e.x, e.y, e.z + height}, e, height);
    drop->SetZParameters(1.0, 0.0);
    spans_.insert(first, std::move(rise));
    spans_.insert(std::next(last), std::move(drop));
    const bool wraps = IsClosed() && !IsSinglePoint();
    const int limit = GetSpanCount();
    InvalidateBoundingBox();
    Position p = first;
    for (int steps = 0; steps <= limit; ++steps) {
        vdTabHeights* tab = TabHeightsOf(**p);
        if (!tab)
            return false;
        tab->thickness = height;
        tab->SetRatios(1.0, 1.0);
        tab->Apply(**p, false);
        if (p == last)
            return true;
        if (++p == spans_.end()) {
            if (!wraps)
                return false;
            p = spans_.begin();
        }
    }
    return false;
}

bool vdContour::SplitTabAtMiddle(Position span, double u0, double u1)
{
    if (span == spans_.end() || !IsTab(**span) || IsTabArc(**span) || !(u1 > u0))
        return false;
    std::unique_ptr<vdSpan> a, b;
    if (!(*span)->Split((0.5 - u0) / (u1 - u0), a, b) || !a || !b)
        return false;
    auto& first = static_cast<vdTabLineSpan&>(*a);
    auto& second = static_cast<vdTabLineSpan&>(*b);
    first.SetZParameters(Tent(u0), 1.0);
    first.ApplyZParameters(false);
    second.SetZParameters(1.0, Tent(u1));
    second.ApplyZParameters(false);
    *span = std::move(b);
    spans_.insert(span, std::move(a));
    InvalidateBoundingBox();
    return true;
}

vdContour::Position vdContour::FlattenTabArc(Position arc)
{
    const vdTabHeights heights = *TabHeightsOf(**arc);
    std::vector<gePoint3> points;
    (*arc)->ForEachPoint(
        [&](const gePoint3& p, int, const vdSpan&, int) {
            points.push_back(p);
            return true;
        },
        false, tolerance_);
    if (points.size() < 2)
        points = {(*arc)->Start(), (*arc)->End()};
    Position first = spans_.end();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        auto line = std::make_unique<vdTabLineSpan>(points[i], points[i + 1], heights.thickness);
        line->Heights() = heights;
        const Position inserted = spans_.insert(arc, std::move(line));
        if (first == spans_.end())
            first = inserted;
    }
    spans_.erase(arc);
    InvalidateBoundingBox();
    return first;
}

void vdContour::FlattenTabArcs()
{
    for (Position p = spans_.begin(); p != spans_.end();) {
        const Position next = std::next(p);
        if (IsTabArc(**p))
            FlattenTabArc(p);
        p = next;
    }
}
