// The edits of a finished move list in place: moving and scaling it,
// clamping its depth, applying new position data, a new start point, and
// joining its cut segments into one.
//
// Arc records follow every edit: where circles stay circles (a similarity,
// a uniform scale, a clamp or shift in Z) the record moves with its feed
// lines (a mirror flips its bulge and angle); otherwise the record is
// dropped and its feed lines stay, so a sink that takes arcs never cuts
// where the arc used to be.

#include "machining/mcMoveListWriter.h"
#include "machining/mcToolpath.h"
#include "util/MetricUnits.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using namespace dz::util;
using namespace dz::machining;

namespace {

// Heights within this of the safe Z lie on the safe plane.
constexpr float kOnPlane = 0.00001f;
// Relative tolerance of the similarity test of a matrix.
constexpr double kSimilarityTolerance = 1e-9;

// Calls fn(offset, type) for every record of the list in storage order:
// arc records and their feed lines, extended records too.
template <class Fn>
void ForEachStoredRecord(const mcMoveBytes& moves, Fn fn)
{
    // The loop condition makes sure a whole line record can be read at offset. An end record is
    // still passed to fn before the walk stops, and a length of zero or less stops it too, since
    // the offset could then no longer advance.
    std::size_t offset = 0;
    while (offset + kLineRecordSize <= moves.size()) {
        const mcMoveRecord r = ReadMoveRecord(moves.data(), offset);
        fn(offset, r.type);
        if (IsEndType(r.type) || r.length <= 0)
            return;
        offset += static_cast<std::size_t>(r.length);
    }
}

// The offsets of the arc records.
std::vector<std::size_t> ArcRecords(const mcMoveBytes& moves)
{
    // Offsets are collected first so that callers can rewrite the records in place afterwards.
    // They hold as long as no record changes its length or position.
    std::vector<std::size_t> arcs;
    ForEachStoredRecord(moves, [&](std::size_t offset, std::int32_t type) {
        if (type == MoveArc)
            arcs.push_back(offset);
    });
    return arcs;
}

// Z is left alone, because the matrix acts in the plane.
void SetXY(float (&p)[3], const geMatrix3& m)
{
    const gePoint2 q = m * gePoint2{p[0], p[1]};
    p[0] = static_cast<float>(q.x);
    p[1] = static_cast<float>(q.y);
}

// Whether the matrix maps circles to circles: its two columns are
// orthogonal and of one length, the scale. mirror: its determinant is
// negative.
bool IsSimilarity(const geMatrix3& m, double& scale, bool& mirror)
{
    // A quarter turn that doubles sizes, with a = 0, b = 2, c = -2, d = 0, gives l1 = l2 = 4 and a
    // zero product sum, so the scale is 2; the determinant is 4, so it is no mirror. Doubling X
    // alone gives 4 against 1 and fails.
    const double a = m[0].x, b = m[0].y, c = m[1].x, d = m[1].y;
    const double l1 = a * a + c * c;
    const double l2 = b * b + d * d;
    const double big = std::max(l1, l2);
    // Both tests are relative to the larger squared length, so the size of the scale doesn't
    // affect the verdict. The zero matrix is refused here. On false, scale and mirror are left as
    // the caller set them.
    if (!(big > 0.0) || std::fabs(l1 - l2) > kSimilarityTolerance * big
        || std::fabs(a * b + c * d) > kSimilarityTolerance * big)
        return false;
    scale = std::sqrt(l1);
    mirror = a * d - b * c < 0.0;
    return true;
}

// The list without its arc records; their feed lines stay.
mcMoveBytes WithoutArcRecords(const mcMoveBytes& moves)
{
    mcMoveBytes out;
    out.reserve(moves.size());
    ForEachStoredRecord(moves, [&](std::size_t offset, std::int32_t type) {
        // An arc record's length covers the arc record alone, so leaving it out keeps the feed
        // lines that follow it as records of their own. Whole lengths are copied, which keeps
        // whatever an extended record carries beyond its line part.
        const std::int32_t length = ReadMoveRecord(moves.data(), offset).length;
        if (type != MoveArc)
            out.insert(out.end(), moves.begin() + static_cast<std::ptrdiff_t>(offset),
                       moves.begin() + static_cast<std::ptrdiff_t>(offset + static_cast<std::size_t>(length)));
    });
    return out;
}

bool IsFeed(std::int32_t type) { return type == MoveFeed; }

} // namespace

void mcToolpath::Transform(const geMatrix3& m)
{
    if (moves_.empty())
        return;
    double scale = 1.0;
    bool mirror = false;
    // A stretch that differs by direction turns a circle into an ellipse, which an arc record
    // can't hold. The drop comes before the offsets below are gathered, as it shifts the records
    // that follow an arc.
    if (!IsSimilarity(m, scale, mirror)) {
        moves_ = WithoutArcRecords(moves_);
    } else {
        for (std::size_t offset : ArcRecords(moves_)) {
            mcArcMoveRecord arc = ReadArcRecord(moves_.data(), offset);
            SetXY(arc.line.start, m);
            SetXY(arc.line.end, m);
            SetXY(arc.centre, m);
            SetXY(arc.mid, m);
            arc.radius *= scale;
            // A reflection reverses the sense of rotation while the radius stays positive, so only
            // the signed values change sign.
            if (mirror) {
                arc.bulge = -arc.bulge;
                arc.angle = -arc.angle;
            }
            WriteArcRecord(moves_.data(), offset, arc);
        }
    }
    for (std::size_t offset : VisitedRecords(moves_, false)) {
        mcMoveRecord r = ReadMoveRecord(moves_.data(), offset);
        SetXY(r.start, m);
        SetXY(r.end, m);
        WriteMoveRecord(moves_.data(), offset, r);
    }
    // Results cached from the old positions no longer fit the moves.
    ClearCaches();
}

void mcToolpath::Scale(double factor)
{
    // Written as a negation so that NaN is refused along with zero and negative factors.
    if (!(factor > 0.0) || moves_.empty())
        return;
    const float f = static_cast<float>(factor);
    for (std::size_t offset : ArcRecords(moves_)) {
        mcArcMoveRecord arc = ReadArcRecord(moves_.data(), offset);
        // Scaling is about the origin and includes Z: with a factor of 2, the point (3, 1, -4)
        // becomes (6, 2, -8). Bulge and angle stay, since a uniform scale changes neither.
        for (int i = 0; i < 3; ++i) {
            arc.line.start[i] *= f;
            arc.line.end[i] *= f;
            arc.centre[i] *= f;
            arc.mid[i] *= f;
        }
        arc.radius *= f;
        WriteArcRecord(moves_.data(), offset, arc);
    }
    for (std::size_t offset : VisitedRecords(moves_, false)) {
        mcMoveRecord r = ReadMoveRecord(moves_.data(), offset);
        for (int i = 0; i < 3; ++i) {
            r.start[i] *= f;
            r.end[i] *= f;
        }
        WriteMoveRecord(moves_.data(), offset, r);
    }
    ClearCaches();
}

void mcToolpath::ClampMinZ(double z)
{
    if (moves_.empty())
        return;
    // Raises what lies below z and leaves the rest: with z = -2, a height of -5 becomes -2 and a
    // height of 1 stays.
    const auto clamp = [z](float& v) {
        if (v < z)
            v = static_cast<float>(z);
    };
    // The arc records carry their own copies of the heights, so they are clamped by the same rule
    // as the lines.
    for (std::size_t offset : ArcRecords(moves_)) {
        mcArcMoveRecord arc = ReadArcRecord(moves_.data(), offset);
        clamp(arc.line.start[2]);
        clamp(arc.line.end[2]);
        clamp(arc.centre[2]);
        clamp(arc.mid[2]);
        WriteArcRecord(moves_.data(), offset, arc);
    }
    for (std::size_t offset : VisitedRecords(moves_, false)) {
        mcMoveRecord r = ReadMoveRecord(moves_.data(), offset);
        clamp(r.start[2]);
        clamp(r.end[2]);
        WriteMoveRecord(moves_.data(), offset, r);
    }
    ClearCaches();
}

// Works in a fixed order: note the arc heights, shift the cut by zOffset, move the safe plane to
// that of data, carry the arcs along, and store data last. Both passes recognise the safe plane by
// the old posData_, so it must not be replaced any earlier. A null data skips the plane change and
// the new start point.
void mcToolpath::ApplyPositionData(const mcToolpathPosData* data, double zOffset, const mcMaterialBlock& material)
{
    // The arc records keep their place beside their feed lines: remember
    // where the lines began and ended, move the records by as much.
    struct ArcHeights {
        std::size_t offset;
        float firstStart;
        float lastEnd;
    };
    std::vector<ArcHeights> arcs;
    for (std::size_t offset : ArcRecords(moves_)) {
        const mcArcMoveRecord arc = ReadArcRecord(moves_.data(), offset);
        // An arc without feed lines has no first or last line to measure against, so it is left
        // out and keeps its heights.
        if (arc.count <= 0)
            continue;
        const std::size_t first = offset + kArcRecordSize;
        // The lines stand directly behind the arc record at equal spacing; with a count of 4, the
        // last one lies three line records after the first.
        const std::size_t last = first + static_cast<std::size_t>(arc.count - 1) * kLineRecordSize;
        arcs.push_back({offset, ReadMoveRecord(moves_.data(), first).start[2],
                        ReadMoveRecord(moves_.data(), last).end[2]});
    }
    const std::vector<std::size_t> visited = VisitedRecords(moves_, false);
    // Reads the type from the list itself. The passes below rewrite heights but not types, so a
    // neighbour gives the same answer before and after its own turn.
    const auto typeAt = [&](std::size_t i) { return RecordType(moves_.data(), visited[i]); };

    if (zOffset != 0.0) {
        const float s = static_cast<float>(posData_.GetSafeZ(material));
        const float dz = static_cast<float>(zOffset);
        // Heights come from float arithmetic, so the plane is recognised within a small band
        // rather than by equality.
        const auto atS = [s](float z) { return std::fabs(z - s) <= kOnPlane; };
        for (std::size_t i = 0; i < visited.size(); ++i) {
            mcMoveRecord r = ReadMoveRecord(moves_.data(), visited[i]);
            // Neighbours tell a feed's end on the safe plane from a cut that happens to run at
            // that height. The list's two ends count as having no feed beside them.
            const bool feedBefore = i > 0 && IsFeed(typeAt(i - 1));
            const bool feedAfter = i + 1 < visited.size() && IsFeed(typeAt(i + 1));
            switch (r.type) {
            case MoveSegmentStart:
            case MoveSegmentEnd:
                if (!atS(r.start[2]))
                    r.start[2] += dz;
                if (!atS(r.end[2]))
                    r.end[2] += dz;
                break;
            case MoveFeed:
                // A start on the safe plane stays put unless a feed leads into it. Inside a run
                // both sides of a joint must shift together, or the path would tear there.
                if (!(atS(r.start[2]) && !feedBefore))
                    r.start[2] += dz;
                if (!(atS(r.end[2]) && !feedAfter))
                    r.end[2] += dz;
                break;
            // With the safe plane at 5 and an offset of -1, a plunge from 5 to -2 becomes one from
            // 5 to -3: the depth moves and the safe height doesn't. A retract is treated the same
            // way in reverse.
            case MovePlunge:
                if (!atS(r.start[2]))
                    r.start[2] += dz;
                r.end[2] += dz;
                break;
            case MoveRetract:
                r.start[2] += dz;
                if (!atS(r.end[2]))
                    r.end[2] += dz;
                break;
            default:
                break;
            }
            WriteMoveRecord(moves_.data(), visited[i], r);
        }
        ClearCaches();
    }

    // Home and heights that differ by less than this count as unchanged, and the whole data step
    // is then skipped.
    const double tolerance = IsMetricUnits() ? 0.001 : 0.000004;
    if (data && !posData_.IsEqual(*data, tolerance)) {
        const float s = static_cast<float>(posData_.GetSafeZ(material));
        // Heights on the old plane s are set to n exactly, not shifted, which also removes small
        // rounding differences.
        const float n = static_cast<float>(data->GetSafeZ(material));
        const auto atS = [s](float z) { return std::fabs(z - s) < kOnPlane; };
        for (std::size_t i = 0; i < visited.size(); ++i) {
            mcMoveRecord r = ReadMoveRecord(moves_.data(), visited[i]);
            // Unlike the first pass, a feed at either end of the list has no neighbour to count as
            // other, so its outer height isn't moved.
            const bool otherBefore = i > 0 && !IsFeed(typeAt(i - 1));
            const bool otherAfter = i + 1 < visited.size() && !IsFeed(typeAt(i + 1));
            switch (r.type) {
            case MoveSegmentStart:
            case MoveSegmentEnd:
            case MoveRapid:
                if (atS(r.start[2]))
                    r.start[2] = n;
                if (atS(r.end[2]))
                    r.end[2] = n;
                break;
            case MoveFeed:
                if (atS(r.start[2]) && otherBefore)
                    r.start[2] = n;
                if (atS(r.end[2]) && otherAfter)
                    r.end[2] = n;
                break;
            // Only the upper end of a plunge, and likewise of a retract, can lie on the safe plane
            // as a travel height; the cut end keeps its depth even when it equals s.
            case MovePlunge:
                if (atS(r.start[2]))
                    r.start[2] = n;
                break;
            case MoveRetract:
                if (atS(r.end[2]))
                    r.end[2] = n;
                break;
            default:
                break;
            }
            WriteMoveRecord(moves_.data(), visited[i], r);
        }
    }

    // Compares the lines with their remembered heights. If the first line's start rose by 3 and
    // the last line's end by 1, the arc's start, centre and middle rise by 3 and its end by 1.
    for (const ArcHeights& h : arcs) {
        mcArcMoveRecord arc = ReadArcRecord(moves_.data(), h.offset);
        const std::size_t first = h.offset + kArcRecordSize;
        const std::size_t last = first + static_cast<std::size_t>(arc.count - 1) * kLineRecordSize;
        const float d0 = ReadMoveRecord(moves_.data(), first).start[2] - h.firstStart;
        const float d1 = ReadMoveRecord(moves_.data(), last).end[2] - h.lastEnd;
        arc.line.start[2] += d0;
        arc.centre[2] += d0;
        arc.mid[2] += d0;
        arc.line.end[2] += d1;
        WriteArcRecord(moves_.data(), h.offset, arc);
    }

    // The comparison is made before SetStartPoint writes the home values into posData_. Its result
    // isn't checked, so data is stored even for a list that doesn't open with a start point and a
    // rapid. Copy then brings over the remaining values.
    if (data && !posData_.IsEqual(*data, tolerance)) {
        SetStartPoint(mcMovePoint{data->HomeX, data->HomeY, data->HomeZ, data->HomeA});
        posData_.Copy(*data);
    }
    ClearCaches();
}

bool mcToolpath::SetStartPoint(const mcMovePoint& p)
{
    // The home position is stored before the list is examined, so it changes even when false is
    // returned.
    posData_.HomeX = p.x;
    posData_.HomeY = p.y;
    posData_.HomeZ = p.z;
    if (moves_.empty())
        return true;
    mcMoveWalk walk(moves_);
    if (walk.AtEnd() || walk.Type() != MoveStartPoint)
        return false;
    const std::size_t first = walk.Offset();
    walk.Next();
    if (walk.AtEnd() || walk.Type() != MoveRapid)
        return false;
    mcMoveRecord start = ReadMoveRecord(moves_.data(), first);
    // The start point record has no extent, so both of its ends take the new position.
    start.start[0] = start.end[0] = p.x;
    start.start[1] = start.end[1] = p.y;
    start.start[2] = start.end[2] = p.z;
    WriteMoveRecord(moves_.data(), first, start);
    mcMoveRecord rapid = ReadMoveRecord(moves_.data(), walk.Offset());
    // Only the rapid's start moves. Its end is where the work begins and must stay.
    rapid.start[0] = p.x;
    rapid.start[1] = p.y;
    rapid.start[2] = p.z;
    WriteMoveRecord(moves_.data(), walk.Offset(), rapid);
    ClearCaches();
    return true;
}

// Turns the rapids between segments into feeds and rebuilds the list with one segment start and
// one segment end. Start, feed, end, rapid, start, feed, end becomes start, feed, feed, feed, end.
bool mcToolpath::JoinSegments()
{
    const std::vector<std::size_t> visited = VisitedRecords(moves_, false);
    for (std::size_t i = 1; i < visited.size(); ++i) {
        // Only a rapid directly after a segment end is a link between segments; other rapids stay.
        // Changing the type keeps the record's length, so the offsets in visited remain valid.
        if (RecordType(moves_.data(), visited[i]) == MoveRapid
            && RecordType(moves_.data(), visited[i - 1]) == MoveSegmentEnd) {
            mcMoveRecord r = ReadMoveRecord(moves_.data(), visited[i]);
            r.type = MoveFeed;
            WriteMoveRecord(moves_.data(), visited[i], r);
        }
    }
    ClearCaches();

    // Positions within visited, not byte offsets; -1 means none found.
    std::ptrdiff_t firstStart = -1;
    std::ptrdiff_t lastEnd = -1;
    for (std::size_t i = 0; i < visited.size(); ++i) {
        const std::int32_t type = RecordType(moves_.data(), visited[i]);
        if (type == MoveSegmentStart && firstStart < 0)
            firstStart = static_cast<std::ptrdiff_t>(i);
        if (type == MoveSegmentEnd)
            lastEnd = static_cast<std::ptrdiff_t>(i);
    }
    if (firstStart < 0 || lastEnd < 0)
        return false;

    const mcMovePoint home{posData_.HomeX, posData_.HomeY, posData_.HomeZ, 0.0f};
    std::optional<mcMoveBytes> joined = BuildMoveList([&](mcMoveListWriter& out) {
        for (std::size_t i = 0; i < visited.size(); ++i) {
            const std::int32_t type = RecordType(moves_.data(), visited[i]);
            if (type == MoveSegmentStart && static_cast<std::ptrdiff_t>(i) != firstStart)
                continue;
            if (type == MoveSegmentEnd && static_cast<std::ptrdiff_t>(i) != lastEnd)
                continue;
            // The record's own length is copied, so an extended record arrives complete.
            const std::int32_t length = ReadMoveRecord(moves_.data(), visited[i]).length;
            out.Append(moves_.data() + visited[i], static_cast<std::size_t>(length));
        }
        // The joined list gets its own end record, placed at the home point.
        AddPointRecord(MoveEnd, home, out);
        return true;
    });
    if (!joined)
        return false;
    // The old list is read until the new one is complete, and it is replaced only when building
    // succeeded.
    moves_ = std::move(*joined);
    ClearCaches();
    return true;
}
