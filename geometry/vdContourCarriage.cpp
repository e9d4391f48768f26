/*
 * Keeps a place on a contour as a span index and a parameter within that span, and moves it along
 * the path by distance. The contour is passed to each call and not kept, so the index means
 * something only for the contour it was taken from, with its spans in the same order. Placing goes
 * through the contour's nearest-point search; moving spends the distance span by span, with
 * lengths measured at the contour's tolerance.
 */
#include "geometry/vdContourCarriage.h"

#include "geometry/vdContour.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"

IMPLEMENT_SERIAL(vdContourCarriage, CObject, 1)

namespace {
constexpr std::int32_t kCarriageVersion = 1;
// A walk past the end of an open contour still succeeds when less than this
// many tolerances were left to go.
constexpr double kEndSlackFactor = 10.0;
} // namespace

vdContourCarriage::vdContourCarriage(const vdContour* contour, const gePoint2& point)
{
    if (contour && !contour->IsEmpty()) {
        int index = -1;
        double t = 0.0;
        contour->FindClosestPoint(point, &index, &t);
        spanIndex_ = index;
        spanParameter_ = index < 0 ? 0.0 : t;
    }
}

vdContourCarriage::vdContourCarriage(int spanIndex, double spanParameter)
{
    // A NaN parameter fails these comparisons too, so a bad pair leaves both members at their
    // defaults.
    if (spanIndex >= 0 && spanParameter >= 0.0 && spanParameter <= 1.0) {
        spanIndex_ = spanIndex;
        spanParameter_ = spanParameter;
    }
}

void vdContourCarriage::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kCarriageVersion << spanIndex_ << spanParameter_;
        return;
    }
    // Fields are read in the order they were stored: version, index, parameter.
    dz::platform::ReadVersion(ar, kAnyOlderVersion, kCarriageVersion, "vdContourCarriage::Serialize");
    ar >> spanIndex_ >> spanParameter_;
    if (!std::isfinite(spanParameter_))
        throw ArchiveException(ArchiveException::Cause::badValue,
                               "vdContourCarriage::Serialize - value is not a finite number");
}

gePoint2 vdContourCarriage::Position(const vdContour* contour) const
{
    if (!contour || contour->IsEmpty() || spanIndex_ < 0)
        return {};
    const vdSpan* span = contour->GetSpanAt(spanIndex_);
    if (!span)
        return {};
    return span->PointAtParameter(spanParameter_);
}

gePoint2 vdContourCarriage::UpdatePosition(const vdContour* contour, const gePoint2& p)
{
    // An unset point leaves the carriage where it was.
    if (!contour || contour->IsEmpty() || p.x == DBL_MAX || p.y == DBL_MAX)
        return {};
    // FindClosestPoint leaves its outputs untouched when it finds nothing, so -1 must be set
    // beforehand to tell that case.
    int index = -1;
    double t = 0.0;
    const gePoint2 nearest = contour->FindClosestPoint(p, &index, &t);
    spanIndex_ = index;
    spanParameter_ = index < 0 ? 0.0 : t;
    return nearest;
}

bool vdContourCarriage::Move(const vdContour* contour, double distance)
{
    // Both directions check the contour and the carriage themselves.
    return distance >= 0.0 ? MoveForward(contour, distance) : MoveBackward(contour, -distance);
}

// From parameter 0.25 on a span of length 10, 7.5 remains; moving 9.5 carries 2 into the next
// span, and if that has length 4 the parameter becomes 0.5. A distance that exactly uses up a span
// stops at its end, not at the start of the next.
bool vdContourCarriage::MoveForward(const vdContour* contour, double d)
{
    if (!contour || contour->IsEmpty() || IsInvalid() || d < 0.0)
        return false;
    if (d == 0.0)
        return true;
    const int n = contour->GetSpanCount();
    if (spanIndex_ >= n)
        return false;
    const double tol = contour->Tolerance();
    const bool closed = contour->IsClosed();
    int index = spanIndex_;
    double t0 = spanParameter_;
    double length = contour->GetSpanAt(index)->GetLength(tol);
    double room = length * (1.0 - t0);
    int steps = 0;
    while (d > room) {
        d -= room;
        t0 = 0.0;
        if (index + 1 < n) {
            ++index;
        } else if (closed) {
            index = 0;
        } else {
            // The carriage goes to the end of the path even when the answer is false.
            spanIndex_ = n - 1;
            spanParameter_ = 1.0;
            return d < kEndSlackFactor * tol;
        }
        // Ends the walk on a closed contour whose spans have no length, where the distance would
        // never run down. It also refuses moves of more than about two laps; the carriage then
        // stays put, as the members are written only on arrival.
        if (++steps > 2 * n)
            return false;
        length = contour->GetSpanAt(index)->GetLength(tol);
        room = length;
    }
    spanIndex_ = index;
    // A span without length keeps its parameter, avoiding a division by zero.
    spanParameter_ = length > 0.0 ? t0 + d / length : t0;
    return true;
}

bool vdContourCarriage::MoveBackward(const vdContour* contour, double d)
{
    if (!contour || contour->IsEmpty() || IsInvalid() || d < 0.0)
        return false;
    if (d == 0.0)
        return true;
    const int n = contour->GetSpanCount();
    if (spanIndex_ >= n)
        return false;
    const double tol = contour->Tolerance();
    const bool closed = contour->IsClosed();
    int index = spanIndex_;
    double length = contour->GetSpanAt(index)->GetLength(tol);
    // Backwards, the room is the part before the parameter: from 0.5 on a length of 4, moving 5
    // leaves 3 for the previous span, and with length 10 that gives (10 - 3) / 10 = 0.7.
    double room = length * spanParameter_;
    int steps = 0;
    while (d > room) {
        d -= room;
        if (index > 0) {
            --index;
        } else if (closed) {
            index = n - 1;
        } else {
            spanIndex_ = 0;
            spanParameter_ = 0.0;
            return d < kEndSlackFactor * tol;
        }
        if (++steps > 2 * n)
            return false;
        length = contour->GetSpanAt(index)->GetLength(tol);
        room = length;
    }
    spanIndex_ = index;
    spanParameter_ = length > 0.0 ? (room - d) / length : 0.0;
    return true;
}
