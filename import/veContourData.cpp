/*
 * Keeps a contour as one block of bytes: a header followed by n + 1 vertices, where vertex i
 * starts segment i and vertex n holds the end point and whether the path is closed. Builders
 * allocate the block for a known segment count, fill the segments in and then set the end; loading
 * validates foreign bytes first, because the accessors read by offset without checks. Curves
 * become points in one shared walk, which point listing and flattening both use and which limits
 * how many points a record can produce. Conversions to and from the geometry contour copy segment
 * by segment and can be cancelled.
 */
#include "import/veContourData.h"

#include "geometry/geBezier.h"
#include "geometry/geIntersect.h"
#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdContour.h"
#include "platform/CArchive.h"
#include "util/GuidFunctions.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

using namespace dz::geometry;

namespace {

// First and last point within this make CreateFromPoints close the path.
constexpr double kClosingTolerance = 1e-8;
// tan(-22.5°): a clockwise quarter circle.
constexpr double kQuarterCircleBulge = -0.41421356237309515;
// A tolerance far below the arc's size would ask for more chords than any
// use can take (or an infinite count): cap the count.
constexpr double kMaxChordsPerArc = 65536.0;
// Bezier halving stops at this depth (at most 2^20 chords per segment), so a
// tiny tolerance cannot make the walk endless.
constexpr int kMaxBezierDepth = 20;
// One walk hands out at most this many points inside arcs and Bezier
// segments (their ends not counted): a quarter million, far beyond a tool
// outline (a few thousand at 0.001) or a drawn curve, so that a record of a
// few kilobytes cannot ask for gigabytes or seconds. A walk that would need
// more fails.
constexpr std::int64_t kMostInnerPoints = std::int64_t{1} << 18;
// The largest N whose block size still fits the int32 size field.
constexpr int kMaxSegments = (std::numeric_limits<std::int32_t>::max() - veContourData::kMadeSize) /
                             veContourData::kVertexSize;

bool Finite(double v)
{
    return std::isfinite(v);
}

// The halvings a segment can need at the tolerance. Each halving divides the
// control polygon's second differences by four, and once the larger of them
// is within the tolerance both inner control points lie within it of the
// chord, which is what the flatness test asks. So ceil(log4(m / tolerance))
// halvings always suffice: at most 2·sqrt(m / tolerance) chords, where a
// fixed depth would give 2^20 chords to any segment that never tests flat.
int BezierDepthLimit(const geBezierPolygon& q, double tolerance)
{
    const double m = std::max(std::hypot(q[2].x - 2.0 * q[1].x + q[0].x, q[2].y - 2.0 * q[1].y + q[0].y),
                              std::hypot(q[3].x - 2.0 * q[2].x + q[1].x, q[3].y - 2.0 * q[2].y + q[1].y));
    // Written as a negation so that a NaN m also ends here with no halving.
    if (!(m > tolerance))
        return 0;
    // With m = 0.016 and a tolerance of 0.001 the ratio is 16, log2 gives 4 and half of that is 2
    // halvings, so at most 4 chords.
    const double halvings = std::ceil(0.5 * std::log2(m / tolerance));
    // The comparison is made on doubles before the cast: an infinite value fails it and gets the
    // cap, where casting it to int would be undefined.
    return halvings < kMaxBezierDepth ? static_cast<int>(halvings) : kMaxBezierDepth;
}

} // namespace

// Stands between a walk and the caller's callback and counts the inner points. One sink serves a
// whole walk, so the limit covers all segments together. It keeps a reference to the callback,
// which must outlive it. A false return can mean a refusing callback or an exhausted budget;
// OverBudget tells the two apart.
class veContourData::PointSink {
public:
    explicit PointSink(const PointCallback& callback) : callback_(callback) {}

    bool operator()(const gePoint2& p, int code, int segment, bool arcKept)
    {
        // Code 0 is a segment's start, 1 a point inside it and 2 its end. With the limit at
        // 262144, inner point 262145 is refused before the callback sees it.
        if (code == 1 && ++innerPoints_ > kMostInnerPoints) {
            overBudget_ = true;
            return false;
        }
        return callback_(p, code, segment, arcKept);
    }
    bool OverBudget() const { return overBudget_; }

private:
    const PointCallback& callback_;
    std::int64_t innerPoints_ = 0;
    bool overBudget_ = false;
};

// Halves the polygon until a piece is flat enough or the depth is reached, then sends only that
// piece's end; the segment's start must have been sent already. The limit is the squared
// tolerance. Taking the left half before the right keeps the points in order along the curve, and
// a false from the left stops the right from running.
bool veContourData::FlattenBezier(const geBezierPolygon& q, double limit, int depth, int maxDepth,
                                  const gePoint2& segmentEnd, int segment, PointSink& sink)
{
    if (depth >= maxDepth || BezierFlatness(q, limit) < limit) {
        // The comparison is exact: a piece ending on the segment's own end point gets code 2,
        // which does not count against the inner point budget.
        const int code = (q[3].x == segmentEnd.x && q[3].y == segmentEnd.y) ? 2 : 1;
        return sink(q[3], code, segment, false);
    }
    geBezierPolygon left, right;
    SplitCubicBezierHalf(q, left, right);
    return FlattenBezier(left, limit, depth + 1, maxDepth, segmentEnd, segment, sink) &&
           FlattenBezier(right, limit, depth + 1, maxDepth, segmentEnd, segment, sink);
}

// The copy avoids reading the char block through a pointer of another type. Neither this nor the
// other three accessors check the offset, so the block must already be long enough for the vertex
// asked for; Create and FromBytes see to that.
std::int32_t veContourData::ReadInt(int offset) const
{
    std::int32_t v;
    std::memcpy(&v, block_.data() + offset, sizeof v);
    return v;
}

double veContourData::ReadDouble(int offset) const
{
    double v;
    std::memcpy(&v, block_.data() + offset, sizeof v);
    return v;
}

void veContourData::WriteInt(int offset, std::int32_t value)
{
    std::memcpy(block_.data() + offset, &value, sizeof value);
}

void veContourData::WriteDouble(int offset, double value)
{
    std::memcpy(block_.data() + offset, &value, sizeof value);
}

// The fields are copied one by one, so the stored layout does not depend on how the compiler lays
// out GUID. They fill bytes 8 to 23, right up to the segment count at 24.
GUID veContourData::Guid() const
{
    GUID g;
    std::memcpy(&g.Data1, block_.data() + 8, 4);
    std::memcpy(&g.Data2, block_.data() + 12, 2);
    std::memcpy(&g.Data3, block_.data() + 14, 2);
    std::memcpy(g.Data4.data(), block_.data() + 16, 8);
    return g;
}

void veContourData::SetGuid(const GUID& g)
{
    std::memcpy(block_.data() + 8, &g.Data1, 4);
    std::memcpy(block_.data() + 12, &g.Data2, 2);
    std::memcpy(block_.data() + 14, &g.Data3, 2);
    std::memcpy(block_.data() + 16, g.Data4.data(), 8);
}

// DBL_MAX marks a value as unset. It is still a finite number, so a record with cleared caches
// passes the check in HasFiniteHeader. The vertex setters do not call this, so code that changes
// the geometry of an existing record has to clear the caches itself.
void veContourData::ClearCaches()
{
    WriteDouble(40, DBL_MAX);
    WriteDouble(48, DBL_MAX);
    for (int i = 0; i < 4; ++i)
        WriteDouble(56 + 8 * i, DBL_MAX);
    WriteDouble(88, DBL_MAX);
}

// Needs a block of at least kEmptySize bytes and clears only those. The result has zero segments
// and one open end vertex whose point is unset, and it gets a new GUID each time.
void veContourData::Reset()
{
    std::memset(block_.data(), 0, kEmptySize);
    WriteInt(0, kEmptySize);
    WriteInt(4, 1);
    SetGuid(dz::util::NewUuid());
    WriteDouble(32, 0.0);
    ClearCaches();
    WriteDouble(VertexOffset(0), DBL_MAX);
    WriteDouble(VertexOffset(0) + 8, DBL_MAX);
    WriteInt(VertexOffset(0) + 48, kOpenEnd);
}

std::unique_ptr<veContourData> veContourData::Create(int n, double startX, double startY, double z,
                                                     const WorkCheck& goOn)
{
    // The range check must come before the size is computed: it keeps the multiplication within
    // int.
    if (n < 0 || n > kMaxSegments)
        return nullptr;
    const int size = kMadeSize + kVertexSize * n;
    try {
        // Zeroed a piece at a time: the first touch of hundreds of
        // megabytes takes the system most of a second.
        constexpr int kPieceBytes = kSegmentsPerCheck * kVertexSize;
        std::vector<char> block;
        // Reserving the full size first makes a lack of memory show at once and lets the resizes
        // below grow the block without moving it.
        block.reserve(static_cast<std::size_t>(size));
        while (static_cast<int>(block.size()) < size) {
            // The check is asked between pieces, not before the first one, so a small record is
            // made without asking. A refusal frees the block and returns null.
            if (!block.empty() && goOn && !goOn())
                return nullptr;
            block.resize(std::min<std::size_t>(static_cast<std::size_t>(size), block.size() + kPieceBytes));
        }
        std::unique_ptr<veContourData> data(new veContourData(std::move(block)));
        // Reset writes the size and segment count of an empty record, so the real values have to
        // follow it. With n = 0 vertex 0 keeps the open end kind that Reset gave it; otherwise the
        // caller must still set every segment and the end.
        data->Reset();
        data->WriteInt(0, size);
        data->WriteInt(24, n);
        data->WriteDouble(32, z);
        data->SetVertexPoint(0, startX, startY);
        return data;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<veContourData> veContourData::InitEmpty()
{
    std::unique_ptr<veContourData> data(new veContourData(std::vector<char>(kEmptySize)));
    data->Reset();
    return data;
}

// Each point but the last starts a line. The four points (0,0), (1,0), (1,1), (0,0) give three
// lines and a closed end. The last point is stored as given, even when it only nearly meets the
// first. Fewer than two points give null.
std::unique_ptr<veContourData> veContourData::CreateFromPoints(const std::vector<gePoint2>& points)
{
    if (points.size() < 2 || points.size() - 1 > static_cast<std::size_t>(kMaxSegments))
        return nullptr;
    const int n = static_cast<int>(points.size()) - 1;
    auto data = Create(n, points[0].x, points[0].y, 0.0);
    if (!data)
        return nullptr;
    for (int i = 0; i < n; ++i)
        data->SetLine(i, points[i].x, points[i].y);
    data->SetEnd(points[n].x, points[n].y, points[0].IsCoincident(points[n], kClosingTolerance));
    return data;
}

// Builds four clockwise quarter arcs starting at the rightmost point, by way of the lowest,
// leftmost and highest. The end vertex repeats the start, because the fourth arc takes its end
// from there. The negated comparison also turns away a NaN radius.
std::unique_ptr<veContourData> veContourData::CreateCircle(double x, double y, double z, double radius)
{
    if (!(radius >= veContourData::kMinCircleRadius))
        return nullptr;
    auto data = Create(4, x + radius, y, z);
    if (!data)
        return nullptr;
    data->SetArc(0, x + radius, y, kQuarterCircleBulge);
    data->SetArc(1, x, y - radius, kQuarterCircleBulge);
    data->SetArc(2, x - radius, y, kQuarterCircleBulge);
    data->SetArc(3, x, y + radius, kQuarterCircleBulge);
    data->SetEnd(x + radius, y, true);
    return data;
}

// The checks build on each other: the length must be known before the header is read, and the size
// and count must fit before any vertex is touched. Bytes past the stored size are dropped. On
// failure the reason goes to error, if given, and the result is null.
std::unique_ptr<veContourData> veContourData::FromBytes(const QByteArray& bytes, QString* error)
{
    auto fail = [&](const char* why) -> std::unique_ptr<veContourData> {
        if (error)
            *error = QString::fromLatin1(why);
        return nullptr;
    };
    if (bytes.size() < kEmptySize)
        return fail("contour record shorter than its header");
    std::vector<char> raw(bytes.begin(), bytes.end());
    std::int32_t size, n;
    std::memcpy(&size, raw.data(), 4);
    std::memcpy(&n, raw.data() + 24, 4);
    if (size < kEmptySize || size > bytes.size())
        return fail("contour record size does not match its bytes");
    if (n < 0 || n > kMaxSegments)
        return fail("contour record has a bad segment count");
    // The sum is done in 64 bits so that a count near the allowed maximum cannot wrap round and
    // look small enough.
    if (static_cast<std::int64_t>(kHeaderSize) + static_cast<std::int64_t>(kVertexSize) * (n + 1) > size)
        return fail("contour record is too short for its segments");
    raw.resize(size);
    std::unique_ptr<veContourData> data(new veContourData(std::move(raw)));
    if (!data->HasFiniteHeader())
        return fail("contour record holds a value that is not a finite number");
    if (!data->HasFiniteVertices())
        return fail("contour record holds a coordinate that is not a finite number");
    return data;
}

bool veContourData::HasFiniteHeader() const
{
    const int headerDoubles[] = {32, 40, 48, 56, 64, 72, 80, 88};
    for (int offset : headerDoubles)
        if (!Finite(ReadDouble(offset)))
            return false;
    return true;
}

// Tests only the numbers that a vertex's kind uses: two for a line or an end, three for an arc
// with its bulge, six for a Bezier with its control points. Leftover values in unused slots do not
// reject a record. The kind itself is not judged here; an unknown one is met by the walks and
// conversions.
bool veContourData::HasFiniteVertices() const
{
    const int n = SegmentCount();
    for (int i = 0; i <= n; ++i) {
        const int at = VertexOffset(i);
        int used = 2;  // x and y
        if (i < n && VertexKind(i) == kArc)
            used = 3;
        else if (i < n && VertexKind(i) == kBezier)
            used = 6;
        for (int k = 0; k < used; ++k)
            if (!Finite(ReadDouble(at + 8 * k)))
                return false;
    }
    return true;
}

// Copies the whole block, GUID included, so the clone has the same identity as its source. When
// the block is shorter than Create would make it for that segment count, the copy is lengthened
// with zero bytes.
std::unique_ptr<veContourData> veContourData::Clone() const
{
    const int size = Size();
    const int length = std::max(size, kMadeSize + kVertexSize * SegmentCount());
    try {
        std::vector<char> block(length);
        std::memcpy(block.data(), block_.data(), size);
        return std::unique_ptr<veContourData>(new veContourData(std::move(block)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

gePoint2 veContourData::VertexPoint(int i) const
{
    return {ReadDouble(VertexOffset(i)), ReadDouble(VertexOffset(i) + 8)};
}

gePoint2 veContourData::Control1(int i) const
{
    return {ReadDouble(VertexOffset(i) + 16), ReadDouble(VertexOffset(i) + 24)};
}

gePoint2 veContourData::Control2(int i) const
{
    return {ReadDouble(VertexOffset(i) + 32), ReadDouble(VertexOffset(i) + 40)};
}

void veContourData::SetVertexPoint(int i, double x, double y)
{
    WriteDouble(VertexOffset(i), x);
    WriteDouble(VertexOffset(i) + 8, y);
}

void veContourData::SetVertexKind(int i, int kind)
{
    const std::int32_t word = ReadInt(VertexOffset(i) + 48);
    // The low four bits hold the kind; bits 4 to 15 are kept and the upper half is cleared. A word
    // of 0x10025 set to kind 3 becomes 0x23.
    WriteInt(VertexOffset(i) + 48, (word & 0xFFF0) | (kind & 0xF));
}

// Writes only where the segment starts. Its end is the point of vertex i + 1, so a segment is
// complete only after the next setter or SetEnd has run; the same holds for arcs and Beziers.
void veContourData::SetLine(int i, double x, double y)
{
    SetVertexPoint(i, x, y);
    SetVertexKind(i, kLine);
}

void veContourData::SetArc(int i, double x, double y, double bulge)
{
    SetVertexPoint(i, x, y);
    WriteDouble(VertexOffset(i) + 16, bulge);
    SetVertexKind(i, kArc);
}

void veContourData::SetBezier(int i, double x, double y, const gePoint2& control1, const gePoint2& control2)
{
    SetVertexPoint(i, x, y);
    WriteDouble(VertexOffset(i) + 16, control1.x);
    WriteDouble(VertexOffset(i) + 24, control1.y);
    WriteDouble(VertexOffset(i) + 32, control2.x);
    WriteDouble(VertexOffset(i) + 40, control2.y);
    SetVertexKind(i, kBezier);
}

// Needs the segment count to be in place, since that locates the end vertex. Closing changes only
// the kind: no segment is added, so the caller passes an end that already meets the start.
void veContourData::SetEnd(double x, double y, bool closed)
{
    const int n = SegmentCount();
    SetVertexPoint(n, x, y);
    SetVertexKind(n, closed ? kClosedEnd : kOpenEnd);
}

bool veContourData::HasBeziers() const
{
    for (int i = 0; i < SegmentCount(); ++i)
        if (VertexKind(i) == kBezier)
            return true;
    return false;
}

// Works once, on a record without segments whose point is still unset: after the first success x
// is no longer DBL_MAX and a second call returns false.
bool veContourData::SetStartPoint(double x, double y)
{
    if (SegmentCount() != 0 || VertexKind(0) != kOpenEnd || VertexPoint(0).x != DBL_MAX)
        return false;
    SetVertexPoint(0, x, y);
    return true;
}

namespace {
// An arc counts its start and middle, a Bezier its start and two control points. A closed end
// falls to the default and counts nothing, because it repeats the start. A line, an arc and an
// open end thus make 1 + 2 + 1 = 4 points, and 3 with a closed end.
int PointsOfKind(int kind)
{
    switch (kind) {
    case veContourData::kLine: return 1;
    case veContourData::kArc: return 2;
    case veContourData::kBezier: return 3;
    case veContourData::kOpenEnd: return 1;
    default: return 0;
    }
}
} // namespace

int veContourData::PointCount() const
{
    int count = 0;
    for (int i = 0; i <= SegmentCount(); ++i)
        count += PointsOfKind(VertexKind(i));
    return count;
}

// Walks the vertices from the first on every call, taking each one's points off the index. For a
// line, an arc and an open end, index 2 loses 1 at the line and lands on the arc's middle, while
// index 3 loses 1 and 2 and reaches the end vertex. An index outside the record gives a default
// point.
gePoint2 veContourData::GetPoint(int index) const
{
    if (index < 0)
        return {};
    const int n = SegmentCount();
    for (int i = 0; i <= n; ++i) {
        const int kind = VertexKind(i);
        const int count = PointsOfKind(kind);
        if (index >= count) {
            index -= count;
            continue;
        }
        if (index == 0)
            return VertexPoint(i);
        if (kind == kArc) {
            const gePoint2 s = VertexPoint(i);
            const gePoint2 e = i < n ? VertexPoint(i + 1) : s;
            const double b = Bulge(i);
            const gePoint2 m{(s.x + e.x) / 2.0, (s.y + e.y) / 2.0};
            const geVector2 h = m - s;
            // The middle lies off the chord's midpoint by the bulge times the half chord turned a
            // right angle. From (1,0) to (0,-1) with bulge -0.4142 the midpoint is (0.5,-0.5), h
            // is (-0.5,-0.5) and the result (0.7071,-0.7071), on the unit circle.
            return {m.x + b * h.y, m.y - b * h.x};
        }
        return index == 1 ? Control1(i) : Control2(i);
    }
    return {};
}

// Compares segments only, kind by kind and point by point. The z, the GUID, the caches and the end
// vertex's kind take no part. The tolerance serves as a distance for points and as a plain
// difference for bulges.
bool veContourData::IsEqual(const veContourData* other, double tolerance) const
{
    if (!other)
        return false;
    if (other == this)
        return true;
    const int n = SegmentCount();
    if (n != other->SegmentCount())
        return false;
    for (int i = 0; i < n; ++i) {
        const int kind = VertexKind(i);
        if (kind != other->VertexKind(i))
            return false;
        if (!VertexPoint(i).IsCoincident(other->VertexPoint(i), tolerance) ||
            !VertexPoint(i + 1).IsCoincident(other->VertexPoint(i + 1), tolerance))
            return false;
        if (kind == kArc && std::fabs(Bulge(i) - other->Bulge(i)) > tolerance)
            return false;
        if (kind == kBezier && (!Control1(i).IsCoincident(other->Control1(i), tolerance) ||
                                !Control2(i).IsCoincident(other->Control2(i), tolerance)))
            return false;
    }
    return true;
}

bool veContourData::WalkArc(int segment, const gePoint2& s, const gePoint2& e, double bulge, double tolerance,
                            PointSink& callback) const
{
    // Centre and radius as for an arc span.
    const gePoint2 m{(s.x + e.x) / 2.0, (s.y + e.y) / 2.0};
    const geVector2 h = m - s;
    const double a = h.Length();
    const double sagitta = a * bulge;
    // A zero bulge or coinciding ends would divide by zero below, so such an arc is passed on as a
    // straight segment.
    if (sagitta == 0.0)
        return callback(s, 0, segment, false) && callback(e, 2, segment, false);
    const double signedRadius = (sagitta * sagitta + a * a) / (2.0 * sagitta);
    const double k = signedRadius / a - bulge;
    // For the clockwise quarter from (1,0) to (0,-1), a is 0.7071, the sagitta -0.2929 and the
    // signed radius -1. That makes k = -1.4142 + 0.4142 = -1 and the centre (0.5 - 0.5, -0.5 +
    // 0.5) = (0,0).
    const gePoint2 c{m.x - k * h.y, m.y + k * h.x};
    const double radius = std::fabs(signedRadius);
    // The ends are swapped for a negative bulge so that the sweep is measured the same way round
    // for both directions; the sign comes back in delta.
    const double sweep = bulge > 0.0 ? AngleBetweenVectors(s.x, s.y, c.x, c.y, e.x, e.y)
                                     : AngleBetweenVectors(e.x, e.y, c.x, c.y, s.x, s.y);
    // Each chord of an equal-angle step deviates by tolerance / 2 at most. A
    // tolerance above 4R leaves no angle (NaN): one chord.
    const double stepAngle = 2.0 * std::acos(1.0 - tolerance / (2.0 * radius));
    const double steps = sweep / stepAngle;
    // For radius 1 and tolerance 0.001 the step angle is about 0.0632, so a quarter circle of
    // 1.5708 needs 24.8 steps, rounded up to 25 chords with 24 inner points. The cap is applied
    // before the cast, which could not hold an infinite value.
    const int n = std::isnan(steps) ? 1 : static_cast<int>(std::ceil(std::min(steps, kMaxChordsPerArc)));
    if (!callback(s, 0, segment, false))
        return false;
    if (n > 1) {
        const double start = std::atan2(s.y - c.y, s.x - c.x);
        const double delta = (bulge > 0.0 ? sweep : -sweep) / n;
        for (int i = 1; i < n; ++i) {
            const double angle = start + delta * i;
            if (!callback({c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)}, 1, segment, false))
                return false;
        }
    }
    // The stored end is sent instead of a computed one, so rounding in the angles leaves no gap to
    // the next segment.
    return callback(e, 2, segment, false);
}

// False covers a stopped callback, a used-up budget, an unknown segment kind, a record without
// segments and a tolerance that is not positive. Callers that must tell the budget apart use Walk.
bool veContourData::ForEachPoint(const PointCallback& callback, double tolerance, bool keepArcs) const
{
    return Walk(callback, tolerance, keepArcs) == WalkEnd::complete;
}

veContourData::WalkEnd veContourData::Walk(const PointCallback& visit, double tolerance, bool keepArcs) const
{
    const int n = SegmentCount();
    if (!(tolerance > 0.0) || n == 0)
        return WalkEnd::stopped;
    PointSink sink(visit);
    const bool complete = WalkSegments(sink, tolerance, keepArcs);
    // The budget is asked first, because a walk cut short by it also comes back as incomplete.
    if (sink.OverBudget())
        return WalkEnd::overBudget;
    return complete ? WalkEnd::complete : WalkEnd::stopped;
}

// Each segment sends its own start and end, so a shared vertex arrives twice: two lines give the
// codes 0, 2, 0, 2. Callers that want each vertex once skip code 0.
bool veContourData::WalkSegments(PointSink& callback, double tolerance, bool keepArcs) const
{
    const int n = SegmentCount();
    for (int i = 0; i < n; ++i) {
        const gePoint2 s = VertexPoint(i);
        const gePoint2 e = VertexPoint(i + 1);
        switch (VertexKind(i)) {
        case kLine:
            if (!callback(s, 0, i, false) || !callback(e, 2, i, false))
                return false;
            break;
        case kArc:
            if (keepArcs) {
                // A kept arc sends only its two ends, marked as kept; the receiver looks up the
                // bulge by segment number.
                if (!callback(s, 0, i, true) || !callback(e, 2, i, true))
                    return false;
            } else if (!WalkArc(i, s, e, Bulge(i), tolerance, callback)) {
                return false;
            }
            break;
        case kBezier: {
            if (!callback(s, 0, i, false))
                return false;
            const geBezierPolygon q{s, Control1(i), Control2(i), e};
            // A Bezier whose points all lie within the tolerance of its start is sent as one
            // chord, with no halving.
            if (q[1].IsCoincident(s, tolerance) && q[2].IsCoincident(s, tolerance) &&
                q[3].IsCoincident(s, tolerance)) {
                if (!callback(e, 2, i, false))
                    return false;
            } else if (!FlattenBezier(q, tolerance * tolerance, 0, BezierDepthLimit(q, tolerance), e, i, callback)) {
                return false;
            }
            break;
        }
        default:
            // A kind that is no segment, such as an end marker before vertex n, stops the walk;
            // the points sent until then stay with the caller.
            return false;
        }
    }
    return true;
}

bool veContourData::GetPoints(std::vector<gePoint2>& points, double tolerance) const
{
    if (!(tolerance > 0.0))
        return false;
    points.clear();
    const bool closed = IsClosed();
    const WalkEnd end = Walk(
        [&](const gePoint2& p, int code, int segment, bool) {
            // Starts repeat the previous end and are skipped, except the very first of an open
            // path. In a closed path the last end already is the start. Four lines thus give 4
            // points when closed and 5 when open.
            if (code != 0 || (segment == 0 && !closed))
                points.push_back(p);
            return true;
        },
        tolerance, false);
    if (end == WalkEnd::overBudget) {
        points.clear();
        return false;
    }
    return true;
}

// Arcs need only their vertices moved, as a bulge does not depend on position. An unset coordinate
// stays DBL_MAX, since an ordinary offset is lost in rounding.
void veContourData::Translate(double dx, double dy)
{
    const int n = SegmentCount();
    for (int i = 0; i <= n; ++i) {
        const gePoint2 p = VertexPoint(i);
        SetVertexPoint(i, p.x + dx, p.y + dy);
        if (i < n && VertexKind(i) == kBezier) {
            const gePoint2 c1 = Control1(i), c2 = Control2(i);
            SetBezier(i, p.x + dx, p.y + dy, {c1.x + dx, c1.y + dy}, {c2.x + dx, c2.y + dy});
        }
    }
    ClearCaches();
}

// Scales about the origin and leaves z alone. Bulges are ratios and one factor serves both axes,
// so they hold even for a negative factor, which amounts to a half turn.
void veContourData::Scale(double factor)
{
    const int n = SegmentCount();
    for (int i = 0; i <= n; ++i) {
        const gePoint2 p = VertexPoint(i);
        SetVertexPoint(i, p.x * factor, p.y * factor);
        if (i < n && VertexKind(i) == kBezier) {
            const gePoint2 c1 = Control1(i), c2 = Control2(i);
            SetBezier(i, p.x * factor, p.y * factor, {c1.x * factor, c1.y * factor},
                      {c2.x * factor, c2.y * factor});
        }
    }
    ClearCaches();
}

// Walks the record twice, because Create needs the segment count in advance: first to count the
// ends, then to fill the segments in. Both walks must use the same tolerance and arc setting, or
// the count would not match. A line and a Bezier of four chords count 1 + 4 = 5. The result has
// its own GUID.
std::unique_ptr<veContourData> veContourData::Flatten(bool flattenArcs, double tolerance) const
{
    if (!(tolerance > 0.0) || IsEmpty())
        return nullptr;
    const bool keepArcs = !flattenArcs;
    std::int64_t count = 0;
    gePoint2 first;
    const WalkEnd end = Walk(
        [&](const gePoint2& p, int code, int, bool) {
            if (first.IsInvalid() && code == 0)
                first = p;
            if (code != 0)
                ++count;
            return true;
        },
        tolerance, keepArcs);
    // A walk stopped by a segment of no known kind would hand the last
    // segment kept the record's far end, a shape the record never held.
    if (end != WalkEnd::complete || count == 0 || count > kMaxSegments)
        return nullptr;
    auto out = Create(static_cast<int>(count), first.x, first.y, Z());
    if (!out)
        return nullptr;
    int index = 0;
    gePoint2 previous = first;
    ForEachPoint(
        [&](const gePoint2& p, int code, int segment, bool arcKept) {
            if (code == 0)
                return true;
            if (arcKept)
                out->SetArc(index, previous.x, previous.y, Bulge(segment));
            else
                out->SetLine(index, previous.x, previous.y);
            ++index;
            previous = p;
            return true;
        },
        tolerance, keepArcs);
    const int n = SegmentCount();
    const int last = out->SegmentCount();
    // Copying the source's end vertex whole gives the result the exact end point and the open or
    // closed kind, neither of which the second walk writes.
    std::memcpy(out->block_.data() + VertexOffset(last), block_.data() + VertexOffset(n), kVertexSize);
    return out;
}

// Writes a byte count and then the record, with a count of 0 for no record, which loads back as
// null. Bytes that form no valid record leave data null and throw with the reason from FromBytes.
void dz::import::SerializeContourData(CArchive& ar, std::unique_ptr<veContourData>& data)
{
    if (ar.IsStoring()) {
        if (!data) {
            ar << std::int32_t{0};
            return;
        }
        const QByteArray bytes = data->StoredBytes();
        ar << static_cast<std::int32_t>(bytes.size());
        ar.Write(bytes.constData(), bytes.size());
        return;
    }
    std::int32_t size = 0;
    ar >> size;
    if (size == 0) {
        data.reset();
        return;
    }
    // The count comes from the archive, so it is checked before a buffer of that size is
    // allocated.
    ar.CheckCount(size, 1);
    QByteArray bytes(size, '\0');
    ar.Read(bytes.data(), size);
    QString error;
    data = veContourData::FromBytes(bytes, &error);
    if (!data)
        throw ArchiveException(ArchiveException::Cause::badValue, error.toStdString());
}

std::unique_ptr<veContourData> veContourData::CreateFromContour(const vdContour* contour, const WorkCheck& goOn)
{
    if (!contour || contour->IsEmpty() || contour->IsSinglePoint())
        return nullptr;
    const gePoint3 start = contour->StartPoint3D();
    // The record holds one z for the whole path, and it is taken from the start point.
    auto data = Create(contour->GetSpanCount(), start.x, start.y, start.z, goOn);
    if (!data)
        return nullptr;
    int i = 0;
    for (const auto& span : contour->Spans()) {
        // The caller is asked once per kSegmentsPerCheck segments, which keeps the cost of the
        // check small; a refusal discards the partly filled record.
        if (goOn && (i + 1) % kSegmentsPerCheck == 0 && !goOn())
            return nullptr;
        const gePoint3 s = span->Start();
        if (span->Type() == ToTypeWord(vdSpanType::Arc))
            data->SetArc(i, s.x, s.y, static_cast<const vdArcSpan&>(*span).Bulge());
        else if (span->Type() == ToTypeWord(vdSpanType::Bezier))
            data->SetBezier(i, s.x, s.y, static_cast<const vdBezierSpan&>(*span).Control1(),
                            static_cast<const vdBezierSpan&>(*span).Control2());
        else
            data->SetLine(i, s.x, s.y);
        ++i;
    }
    const gePoint3 end = contour->EndPoint3D();
    data->SetEnd(end.x, end.y, contour->IsClosed());
    return data;
}

// Adds the segments in order and gives up the whole contour on the first unknown kind, refused
// segment or cancellation, so a partial contour is never returned. A record without segments gives
// a contour to which nothing was added, not null.
std::unique_ptr<vdContour> veContourData::ToContour(double tolerance, const WorkCheck& goOn) const
{
    if (!(tolerance > 0.0))
        return nullptr;
    auto contour = std::make_unique<vdContour>(-1, tolerance);
    const int n = SegmentCount();
    for (int i = 0; i < n; ++i) {
        if (goOn && (i + 1) % kSegmentsPerCheck == 0 && !goOn())
            return nullptr;
        const gePoint2 s = VertexPoint(i), e = VertexPoint(i + 1);
        bool ok;
        switch (VertexKind(i)) {
        case kLine:
            ok = contour->AddLine2D(s, e, ToTypeWord(vdSpanType::NormalLine));
            break;
        case kArc:
            ok = contour->AddArc2D(s, e, Bulge(i), ToTypeWord(vdSpanType::Arc));
            break;
        case kBezier:
            ok = contour->AddBezier2D(s, e, Control1(i), Control2(i));
            break;
        default:
            return nullptr;
        }
        if (!ok)
            return nullptr;
    }
    return contour;
}
