/*
 * Puts source spans back into contours whose curves have become runs of straight lines.
 * Construction records both ends of every span in the group, sorted by squared distance from one
 * reference point. RestoreSpans works on a clone and walks it twice, the second time reversed. For
 * each line the walk looks up source ends at the same distance, checks the line against the
 * flattened span, and swaps the matching run for a copy of that span, cut short where the run
 * leaves it. Records point into the group's spans, so they are usable only while the group lives.
 */
#include "geometry/SpanEndIndex.h"

#include "geometry/vdContourGroup.h"
#include "geometry/vdSpan.h"

#include <algorithm>
#include <cmath>

namespace {

// Keys (squared distances) closer than this name the same point.
constexpr double kSameKey = 1e-9;
// The bisection over the sorted keys gives up after this many steps.
constexpr int kMaxSearchSteps = 100;
// A clipped line starts and ends on flattened points exactly; this only
// absorbs the last bits.
constexpr double kOnPoint = 1e-7;
// The end of a line that cuts a chord short lies on that chord up to the
// rounding of the clipper's integer grid, relative to the coordinates.
constexpr double kOnChordRelative = 1e-9;

double KeyOf(const gePoint2& p, const gePoint2& reference)
{
    return DistBetweenPointsSq(p, reference);
}

bool OnChord(const gePoint3& x, const gePoint3& a, const gePoint3& b)
{
    // The tolerance grows with the coordinates: near 1000 it is about 1e-6. An x on the chord's
    // start a is refused below, because the line would then cover none of the chord.
    const double scale = 1.0 + std::max({std::fabs(x.x), std::fabs(x.y), std::fabs(a.x), std::fabs(a.y)});
    const double eps = kOnChordRelative * scale;
    const gePoint3 onChord = ClosestPointOnSegment(x, a, b);
    return (onChord - x).LengthSq() <= eps * eps && !x.IsCoincident(a, kOnPoint);
}

} // namespace

SpanEndIndex::SpanEndIndex(const vdContourGroup& group) : group_(&group)
{
    Build();
}

// group_ is declared before owned_, so it takes the raw pointer before the move empties the
// parameter.
SpanEndIndex::SpanEndIndex(std::unique_ptr<vdContourGroup> group) : group_(group.get()), owned_(std::move(group))
{
    Build();
}

// Defined here because the header only forward-declares vdContourGroup, which unique_ptr needs
// complete to delete it.
SpanEndIndex::~SpanEndIndex() = default;

void SpanEndIndex::Clear()
{
    // The records go before the group whose spans they point to; with none left, lookups find
    // nothing.
    records_.clear();
    records_.shrink_to_fit();
    owned_.reset();
    group_ = nullptr;
}

void SpanEndIndex::Build()
{
    if (!group_ || group_->IsEmpty())
        return;
    reference_ = group_->FarReferencePoint();
    if (reference_.IsInvalid())
        return;
    for (const vdContour* c : *group_)
        for (const auto& span : c->Spans()) {
            records_.push_back({true, KeyOf(span->Start().XY(), reference_), span.get()});
            records_.push_back({false, KeyOf(span->End().XY(), reference_), span.get()});
        }
    // The sort is stable, so ends with equal keys, as where two spans meet, stay in contour order
    // and the first match is predictable.
    std::stable_sort(records_.begin(), records_.end(), [](const Record& a, const Record& b) { return a.key < b.key; });
}

SpanEndIndex::Match SpanEndIndex::FindSourceSpan(const vdSpan& line, double tolerance) const
{
    Match match;
    if (records_.empty())
        return match;
    // A key is only a distance, so different points may share one; the comparison of points below
    // decides.
    const double key = KeyOf(line.Start().XY(), reference_);
    // Signed indices let high drop to -1 when the key lies below the first record.
    std::ptrdiff_t low = 0, high = static_cast<std::ptrdiff_t>(records_.size()) - 1, found = -1;
    for (int step = 0; step < kMaxSearchSteps && low <= high; ++step) {
        const std::ptrdiff_t mid = low + (high - low) / 2;
        if (std::fabs(records_[mid].key - key) < kSameKey) {
            found = mid;
            break;
        }
        if (records_[mid].key < key)
            low = mid + 1;
        else
            high = mid - 1;
    }
    if (found < 0)
        return match;
    // The bisection may land anywhere among equal keys, so step back to the first and try them
    // all.
    while (found > 0 && std::fabs(records_[found - 1].key - key) < kSameKey)
        --found;
    for (std::size_t i = found; i < records_.size() && std::fabs(records_[i].key - key) < kSameKey; ++i) {
        const Record& r = records_[i];
        std::vector<gePoint3> points;
        r.span->AppendPoints3D(points, tolerance, true);
        if (points.size() < 2)
            continue;
        // With flattened points p0 to p3, a start record needs the line p0 to p1, an end record p3
        // to p2.
        const bool matches = r.isStart ? line.Start().IsCoincident(points.front(), kOnPoint) &&
                                             line.End().IsCoincident(points[1], kOnPoint)
                                       : line.Start().IsCoincident(points.back(), kOnPoint) &&
                                             line.End().IsCoincident(points[points.size() - 2], kOnPoint);
        if (matches) {
            match.span = r.span;
            match.reversed = !r.isStart;
            match.points = std::move(points);
            return match;
        }
    }
    return match;
}

std::unique_ptr<vdContour> SpanEndIndex::RestoreSpans(const vdContour* contour, double tolerance) const
{
    // Written as a negation so that a NaN tolerance is refused too.
    if (records_.empty() || !contour || contour->IsEmpty() || !(tolerance > 0.0))
        return nullptr;
    std::unique_ptr<vdContour> copy = contour->Clone();
    if (!copy)
        return nullptr;
    RestorePass(*copy, tolerance);
    // Runs that retrace a span backwards are found from the other side.
    copy->Reverse();
    // A run that begins inside a span but finishes at its end can match only now, when it starts
    // from that end.
    RestorePass(*copy, tolerance);
    copy->Reverse();
    if (copy->IsEmpty())
        return nullptr;
    return copy;
}

void SpanEndIndex::RestorePass(vdContour& contour, double tolerance) const
{
    for (vdContour::Position p = contour.Begin(); p != contour.End();) {
        if (!(*p)->IsLineType()) {
            ++p;
            continue;
        }
        Match match = FindSourceSpan(**p, tolerance);
        if (!match.span) {
            ++p;
            continue;
        }
        bool stop = false;
        // The run's lines are gone afterwards, so the walk must go on from the returned position.
        p = RestoreRun(contour, p, std::move(match), stop);
        if (stop)
            break;
    }
}

vdContour::Position SpanEndIndex::RestoreRun(vdContour& contour, vdContour::Position line, Match match,
                                             bool& stop) const
{
    stop = false;
    std::vector<gePoint3>& points = match.points;
    // The number of chords, at least 1 because a match has two points or more.
    const std::size_t n = points.size() - 1;
    auto copyOfSource = [&]() {
        std::unique_ptr<vdSpan> copy = match.span->Clone();
        if (copy && match.reversed)
            copy->Reverse();
        return copy;
    };
    if (n <= 1) {
        if (!match.span->IsLineType()) {
            if (std::unique_ptr<vdSpan> copy = copyOfSource())
                contour.SetSpanAt(line, std::move(copy));
        }
        return std::next(line);
    }
    // From here points[0] is where the run starts, whichever way it follows the span.
    if (match.reversed)
        std::reverse(points.begin(), points.end());
    // The lines that end, one after the other, on the flattened points;
    // the walk wraps from the tail to the head.
    std::vector<vdContour::Position> run;
    vdContour::Position p = line;
    bool wrapped = false;
    bool circled = false;
    while (run.size() < n && (*p)->End().IsCoincident(points[run.size() + 1], kOnPoint)) {
        run.push_back(p);
        if (++p == contour.End()) {
            p = contour.Begin();
            wrapped = true;
        }
        if (p == line) {
            circled = true;
            break;
        }
    }
    if (run.empty())
        return std::next(line);
    std::unique_ptr<vdSpan> replacement = copyOfSource();
    if (!replacement)
        return std::next(line);
    if (run.size() < n) {
        // The polygon leaves the span inside a chord (the line after the run
        // ends on it) or at a flattened point: the part of the span up to
        // there.
        gePoint3 cut = (*run.back())->End();
        // With 3 of 8 chords matched, the next line is tested against the chord from points[3] to
        // points[4].
        if (!circled && p != line && OnChord((*p)->End(), points[run.size()], points[run.size() + 1])) {
            cut = (*p)->End();
            run.push_back(p);
            if (++p == contour.End()) {
                p = contour.Begin();
                wrapped = true;
            }
        }
        double t = 0.0;
        replacement->ClosestDistSq(cut.XY(), &t, nullptr);
        std::unique_ptr<vdSpan> first, second;
        // Nothing in the contour has changed yet, so giving up here leaves its lines as they were.
        if (!replacement->Split(t, first, second) || !first)
            return std::next(line);
        // The parameter came from a 2D search; setting the end makes the piece meet the next line
        // exactly, z included.
        first->SetEndPoint3D(cut);
        replacement = std::move(first);
    }
    // Insert first, while the run's first line still marks the place.
    contour.InsertBefore(run.front(), std::move(replacement));
    for (vdContour::Position r : run)
        contour.RemoveAt(r);
    stop = wrapped || circled;
    // After a full circle p is the removed first line, so the end is returned instead.
    return circled ? contour.End() : p;
}
