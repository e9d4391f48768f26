// Nearest point, the toleranced and partial copies that toolpaths make.

#include "geometry/vdContour.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "geometry/geFunctions.h"
#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdLineSpan.h"

namespace {

// The square of 9999999.9: farther spans do not count as near.
constexpr double kNearestBound = 99999998000000.02;
constexpr double kRunPointSq = 1e-8;
// Squared length of the sum of two unit directions below which the run
// turns by more than about 42.3 degrees.
constexpr double kRunTurnSq = 3.48;
constexpr double kRunEndsApart = 1e-10;
// AddLine's own: a line shorter than this is not drawn but moves the last
// end.
constexpr double kZeroLine = 1e-10;
// Less than this left of the length ends the copy without a partial span.
constexpr double kLeadingRemainder = 0.001;
// Laps a wrapped copy may go round a closed contour.
constexpr int kMaxWrapPasses = 1000;

geVector3 Unit(const geVector3& v)
{
    geVector3 u = v;
    return u.Normalize();
}

// Spans that the toleranced copy makes again as they are, up to the marks
// of the type word and the joints: a copy of one of these is the same class
// with the same fields. The kind is asked first: a class that differs is
// told apart only by comparing names.
bool IsPlainLine(const vdSpan& span)
{
    return span.IsLineType() && typeid(span) == typeid(vdLineSpan);
}

bool IsPlainArc(const vdSpan& span)
{
    return span.IsArcType() && typeid(span) == typeid(vdArcSpan) &&
           std::fabs(static_cast<const vdArcSpan&>(span).Bulge()) <= 1.0;
}

} // namespace

gePoint2 vdContour::FindClosestPoint(const gePoint2& p, int* spanIndex, double* parameter) const
{
    if (p.IsInvalid() || spans_.empty())
        return {};
    double best = kNearestBound;
    int bestIndex = -1;
    double bestT = 0.0;
    gePoint2 bestPoint;
    int index = 0;
    for (const auto& span : spans_) {
        double t = 0.0;
        gePoint2 q;
        const double d = span->ClosestDistSq(p, &t, &q);
        if (d < best) {
            best = d;
            bestIndex = index;
            bestT = t;
            bestPoint = q;
        }
        ++index;
    }
    if (spanIndex)
        *spanIndex = bestIndex;
    if (parameter)
        *parameter = bestT;
    return bestPoint;
}

bool vdContour::CanMergeRun(ConstPosition first, ConstPosition candidate, double tolSq) const
{
    if (candidate == spans_.end())
        return false;
    // Curves keep their own span: a run of them would be checked at span ends
    // only.
    auto curved = [](const vdSpan& s) { return s.IsArcType() || s.IsBezierType(); };
    if (curved(**first) || curved(**candidate))
        return false;
    const gePoint3 s = (*first)->Start();
    gePoint3 r = (*first)->End();
    for (ConstPosition p = std::next(first); p != spans_.end(); ++p) {
        if (curved(**p))
            return false;
        const gePoint3 h = (*p)->End();
        if ((r - s).LengthSq() > kRunPointSq && (h - r).LengthSq() > kRunPointSq &&
            (Unit(r - s) + Unit(h - r)).LengthSq() < kRunTurnSq)
            return false;
        for (ConstPosition q = first;; ++q) {
            const gePoint3 end = (*q)->End();
            if ((ClosestPointOnSegment(end, s, h) - end).LengthSq() > tolSq)
                return false;
            if (q == p)
                break;
        }
        r = h;
        if (p == candidate)
            return true;
    }
    return false;
}

bool vdContour::AppendRun(vdContour& copy, const vdSpan& first, const vdSpan& last, bool isLast) const
{
    if (&first == &last) {
        if (first.IsArcType())
            return copy.AddArc(first.Start(), first.End(), static_cast<const vdArcSpan&>(first).Bulge(),
                               first.Type());
        if (first.IsBezierType()) {
            const auto& bezier = static_cast<const vdBezierSpan&>(first);
            return copy.AddBezier(first.Start(), first.End(), bezier.Control1(), bezier.Control2());
        }
        return copy.AddLine(first.Start(), first.End(), first.Type());
    }
    if (!first.Start().IsCoincident(last.End(), kRunEndsApart))
        return copy.AddLine(first.Start(), last.End(), 1);
    if (isLast && copy.IsEmpty())
        return copy.AppendPoint(first.Start());
    return true;
}

template <class Visit>
bool vdContour::ForEachTolerancedRun(double tolerance, Visit&& visit) const
{
    const double tolSq = tolerance * tolerance;
    ConstPosition runFirst = spans_.begin();
    ConstPosition runLast = runFirst;
    for (ConstPosition p = std::next(runFirst); p != spans_.end(); ++p) {
        if (CanMergeRun(runFirst, p, tolSq)) {
            runLast = p;
            continue;
        }
        if (!visit(runFirst, runLast, false))
            return false;
        runFirst = runLast = p;
    }
    return visit(runFirst, runLast, true);
}

std::unique_ptr<vdContour> vdContour::CreateTolerancedCopy(double tolerance) const
{
    if (!(tolerance > 0.0) || spans_.empty())
        return nullptr;
    if (spans_.size() == 1)
        return Clone();
    auto copy = std::make_unique<vdContour>(id_, tolerance_);
    copy->SetLinked(linked_);
    const bool drawn = ForEachTolerancedRun(tolerance, [&](ConstPosition first, ConstPosition last, bool isLast) {
        return AppendRun(*copy, **first, **last, isLast);
    });
    if (!drawn)
        return nullptr;
    return copy;
}

bool vdContour::PlanTolerancedCopy(double tolerance, std::vector<ConstPosition>& runLasts) const
{
    if (!(tolerance > 0.0) || spans_.empty() || typeid(*this) != typeid(vdContour))
        return false;
    if (spans_.size() == 1) {
        const vdSpan& span = *spans_.front();
        if (!IsPlainLine(span) && !IsPlainArc(span))
            return false;
        runLasts.push_back(spans_.begin());
        return true;
    }
    // The runs as CreateTolerancedCopy finds them; a run stays in place only
    // where AppendRun would draw it without dropping it or moving another
    // end than the joint.
    const auto staysInPlace = [](const vdSpan& first, const vdSpan& last) {
        if (&first == &last)
            return IsPlainArc(first) || (IsPlainLine(first) && !first.Start().IsCoincident(first.End(), kZeroLine));
        return !first.Start().IsCoincident(last.End(), kRunEndsApart) &&
               !first.Start().IsCoincident(last.End(), kZeroLine);
    };
    const std::size_t planned = runLasts.size();
    const bool inPlace = ForEachTolerancedRun(tolerance, [&](ConstPosition first, ConstPosition last, bool) {
        if (!staysInPlace(**first, **last))
            return false;
        runLasts.push_back(last);
        return true;
    });
    if (!inPlace)
        runLasts.resize(planned);
    return inPlace;
}

void vdContour::BecomeTolerancedCopy(std::span<const ConstPosition> runLasts)
{
    if (spans_.size() == 1) {
        // The copy of one span is a clone: the caches stay, the snap points
        // and the marks of the type word do not.
        vdSpan& span = *spans_.front();
        span.SetTypeWord(span.Type());
        snapPoints_.Invalidate();
        return;
    }
    // Each run as AppendRun draws it: a single span again with its kind only,
    // a merged run as one normal line, and each joint at the midpoint of
    // the previous end and the new start.
    Position first = spans_.begin();
    vdSpan* previous = nullptr;
    gePoint3 previousEnd;
    for (const ConstPosition runLast : runLasts) {
        const Position last = spans_.erase(runLast, runLast);
        const Position after = std::next(last);
        const gePoint3 start = (*first)->Start();
        const gePoint3 end = (*last)->End();
        vdSpan* span = first->get();
        if (first == last) {
            span->SetTypeWord(span->Type());
        } else {
            if (typeid(*span) == typeid(vdLineSpan)) {
                span->SetTypeWord(ToTypeWord(vdSpanType::NormalLine));
            } else {
                *first = std::make_unique<vdLineSpan>(start, end, ToTypeWord(vdSpanType::NormalLine));
                span = first->get();
            }
            spans_.erase(std::next(first), after);
        }
        gePoint3 joint = start;
        if (previous) {
            joint = dz::geometry::MidPoint(start, previousEnd);
            previous->SetEndPoint3D(joint);
        }
        span->SetStartPoint3D(joint);
        span->SetEndPoint3D(end);
        previous = span;
        previousEnd = end;
        first = after;
    }
    // What a new contour of the same id and tolerance, linked as this one,
    // holds: no caches, not cut open, no GUID.
    InvalidateBoundingBox();
    open_ = false;
    guid_ = GUID{};
}

bool vdContour::AppendCopyAsPieces(vdContour& copy, const vdSpan& span, double tolerance) const
{
    if (span.IsLineType())
        return copy.AppendSpan(span.Clone());
    return copy.AppendSpanAsLines(&span, tolerance);
}

std::unique_ptr<vdContour> vdContour::CopyLeadingLength(double length, double tolerance, bool wrap) const
{
    if (IsSinglePoint() || !(length > 0.0) || spans_.empty())
        return nullptr;
    auto copy = std::make_unique<vdContour>(-1, tolerance_);
    const bool cycle = wrap && IsClosed();
    double sum = 0.0;
    ConstPosition p = spans_.begin();
    double passLength = 0.0;
    int passes = 0;
    while (true) {
        const vdSpan& span = **p;
        const double f = span.GetLength(tolerance);
        if (sum + f <= length) {
            if (!AppendCopyAsPieces(*copy, span, tolerance))
                return nullptr;
            sum += f;
            passLength += f;
        } else {
            if (length - sum < kLeadingRemainder)
                return copy;
            std::unique_ptr<vdSpan> a, b;
            if (!span.Split((length - sum) / f, a, b) || !a)
                return nullptr;
            if (!AppendCopyAsPieces(*copy, *a, tolerance))
                return nullptr;
            return copy;
        }
        if (++p == spans_.end()) {
            // A closed contour of no length, or of a length below the copy's
            // own measure, would be walked again and again for a long copy:
            // wrapping is for going round a real loop a few times.
            if (!cycle || passLength <= std::max(tolerance, kLeadingRemainder) || ++passes >= kMaxWrapPasses)
                break;
            p = spans_.begin();
            passLength = 0.0;
        }
    }
    if (copy->IsEmpty())
        return nullptr;
    return copy;
}
