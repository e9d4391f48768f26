/*
 * Turns cutting moves into a packed byte list of line and arc records. Writers ask Claim for room
 * and fill it field by field; where Claim gives none they still return the record's size, so sums
 * agree between runs. BuildMoveList runs a builder into scratch room and, only when the list
 * outgrows it, again into a block of the measured size, so a builder has to produce the same
 * records each time. Link and retract writers move the caller's current point along, so the next
 * record starts where the last ended. Arcs flattened while measuring can be taken back by the
 * writing run.
 */
#include "machining/mcMoveListWriter.h"

#include "geometry/vdArcSpan.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcToolData.h"
#include "machining/mcToolpathPosData.h"
#include "util/MetricUnits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

using namespace dz::util;
using namespace dz::machining;

namespace {

// A move shorter than this (squared) is not written: the cutter is there.
constexpr double kSameSpotSq = 1e-11;
// Heights within this are one height for the final plunge of a link.
constexpr double kSameHeight = 0.00001;
// 180 / pi, as the stored angles have always been converted.
constexpr double kDegreesPerRadian = 57.29577951308232;
// Below this a bulge is a straight line.
constexpr double kStraightBulge = 1e-6;

// The angle a is left out, so two points that differ only in their rotary angle count as the same
// spot.
float SquaredDistance3D(const mcMovePoint& a, const mcMovePoint& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Copies exactly the bytes of the argument's type, so a value must already have the field's width.
// memcpy also makes the address's alignment irrelevant.
template <class T>
void StoreAt(std::uint8_t* at, std::size_t offset, const T& value)
{
    std::memcpy(at + offset, &value, sizeof value);
}

// AddArcRecord, inlined where this file writes arcs, and like the line
// records stored field by field.
inline int ArcRecord(std::int32_t type, const mcMovePoint& from, const mcMovePoint& to, double radius, double bulge,
                     const gePoint3& centre, const gePoint3& mid, double angleDegrees, std::int32_t n,
                     mcMoveListWriter& out)
{
    std::uint8_t* at = out.Claim(kArcRecordSize);
    if (!at)
        return kArcRecordSize;
    // Start and end go out as one block of six floats, as do centre and mid below. This relies on
    // each pair lying side by side in the record.
    const float line[6] = {from.x, from.y, from.z, to.x, to.y, to.z};
    const float points[6] = {static_cast<float>(centre.x), static_cast<float>(centre.y), static_cast<float>(centre.z),
                             static_cast<float>(mid.x),    static_cast<float>(mid.y),    static_cast<float>(mid.z)};
    StoreAt(at, offsetof(mcArcMoveRecord, line.type), type);
    StoreAt(at, offsetof(mcArcMoveRecord, line.start), line);
    StoreAt(at, offsetof(mcArcMoveRecord, line.length), kArcRecordSize);
    StoreAt(at, offsetof(mcArcMoveRecord, radius), radius);
    StoreAt(at, offsetof(mcArcMoveRecord, bulge), bulge);
    StoreAt(at, offsetof(mcArcMoveRecord, centre), points);
    StoreAt(at, offsetof(mcArcMoveRecord, angle), angleDegrees);
    StoreAt(at, offsetof(mcArcMoveRecord, count), n);
    // The scratch room is reused without being cleared, so bytes left unwritten here would carry
    // over from an earlier list.
    StoreAt(at, offsetof(mcArcMoveRecord, reserved), std::int32_t{0});
    return kArcRecordSize;
}

} // namespace

mcMoveListWriter::mcMoveListWriter(std::size_t capacity)
    : measuring_(false), bytes_(capacity, 0)
{
    data_ = bytes_.data();
    capacity_ = bytes_.size();
}

// Null room gets a capacity of 0, so the first record already spills and the whole run only
// measures.
mcMoveListWriter::mcMoveListWriter(std::uint8_t* room, std::size_t capacity, SpillToMeasuring)
    : measuring_(false), spills_(true), data_(room), capacity_(room ? capacity : 0)
{
}

std::uint8_t* mcMoveListWriter::Spill(std::size_t count)
{
    // Overflow is sticky: once a record is dropped, a smaller one that would still fit is refused
    // too, so the block has no gap in its sequence.
    if (!spills_ || overflowed_) {
        overflowed_ = true;
        return nullptr;
    }
    spilled_ = true;
    // Taken before the new record is counted, so it marks the end of the last whole record. After
    // 8191 lines (262112 bytes) an 88-byte arc does not fit the 262144-byte room: stored_ stays
    // 262112 and offset_ goes on to 262200.
    stored_ = offset_;
    measuring_ = true;
    offset_ += count;
    return nullptr;
}

namespace {

// The thread's scratch room (most lists of one region fit, and are then
// built once instead of measured and built), while no other list on the
// thread writes into it (a builder may build another list); null when it
// is in use or cannot be had.
class ScratchRoom {
public:
    ScratchRoom()
    {
        thread_local std::unique_ptr<std::uint8_t[]> room;
        thread_local bool inUse = false;
        // A nested list leaves data_ null; its first run then measures, and a second run writes
        // it.
        if (inUse)
            return;
        if (!room)
            room.reset(new (std::nothrow) std::uint8_t[kMoveListScratchBytes]);
        if (!room)
            return;
        inUse = true;
        // Set only by the object that took the room, so the end of a nested one does not release
        // it under the outer list.
        inUse_ = &inUse;
        data_ = room.get();
    }
    ~ScratchRoom()
    {
        if (inUse_)
            *inUse_ = false;
    }
    ScratchRoom(const ScratchRoom&) = delete;
    ScratchRoom& operator=(const ScratchRoom&) = delete;
    std::uint8_t* Data() const { return data_; }

private:
    std::uint8_t* data_ = nullptr;
    bool* inUse_ = nullptr;
};

} // namespace

std::optional<mcMoveBytes> dz::machining::BuildMoveList(const std::function<bool(mcMoveListWriter&)>& build)
{
    std::size_t size = 0;
    {
        // The block around the first run frees the room before the second run starts, so lists
        // built inside that second run can use it.
        const ScratchRoom scratch;
        mcMoveListWriter first(scratch.Data(), kMoveListScratchBytes, mcMoveListWriter::SpillToMeasuring{});
        if (!build(first))
            return std::nullopt;
        size = first.Offset();
        if (size > static_cast<std::size_t>(INT32_MAX))
            return std::nullopt;
        if (size == 0)
            return mcMoveBytes{};
        if (!first.Spilled()) {
            mcMoveBytes bytes(first.Data(), first.Data() + size);
            if (CheckMoveList(bytes))
                return std::nullopt;
            return bytes;
        }
    }
    mcMoveListWriter write(size);
    // A longer second run overflows and a shorter one ends below size. Both mean the builder did
    // not repeat itself, and the list is refused.
    if (!build(write) || write.Overflowed() || write.Offset() != size)
        return std::nullopt;
    mcMoveBytes bytes = write.Take();
    if (CheckMoveList(bytes))
        return std::nullopt;
    return bytes;
}

int dz::machining::AddArcRecord(std::int32_t type, const mcMovePoint& from, const mcMovePoint& to, double radius, double bulge,
                 const gePoint3& centre, const gePoint3& mid, double angleDegrees, std::int32_t n,
                 mcMoveListWriter& out)
{
    return ArcRecord(type, from, to, radius, bulge, centre, mid, angleDegrees, n, out);
}

int dz::machining::AddRetractRecord(const mcToolpathPosData& posData, const mcMaterialBlock& material,
                                    mcMovePoint& current, mcMoveListWriter& out)
{
    mcMovePoint target = current;
    target.z = static_cast<float>(posData.GetSafeZ(material));
    // The limit is about 0.0000032 as a plain distance. Written as a negated test, so a NaN height
    // also counts as no move.
    if (!(SquaredDistance3D(current, target) > kSameSpotSq))
        return 0;
    AddLineRecord(MoveRetract, current, target, out);
    current = target;
    return kLineRecordSize;
}

// With current (0, 0, 0), target (10, 0, -2), safe Z 5 and start Z 1 this writes a retract to z 5,
// a rapid to (10, 0, 5), a rapid to z 1 and a plunge to z -2: four lines, 128 bytes.
int dz::machining::AddLinkMove(const mcToolpathPosData& posData, const mcMaterialBlock& material, mcMovePoint& current,
                               const mcMovePoint& target, mcMoveListWriter& out)
{
    const std::size_t begin = out.Offset();
    const double t = GetMoveTolerance();
    const double safeZ = posData.GetSafeZ(material);
    // From the safe Z or higher there is no retract and no plunge-only shortcut; the rapid below
    // goes straight to the point above the target, descending on the way if need be.
    if (safeZ > current.z) {
        const float dx = current.x - target.x;
        const float dy = current.y - target.y;
        const bool samePlace = std::fabs(current.a - target.a) <= 0.001f && std::sqrt(dx * dx + dy * dy) < t;
        if (samePlace) {
            if (std::fabs(current.z - target.z) > t)
                AddLineRecord(MovePlunge, current, target, out);
            // The current point takes the target's exact values even when no plunge was written,
            // so small differences do not add up over many links.
            current = target;
            return static_cast<int>(out.Offset() - begin);
        }
        AddRetractRecord(posData, material, current, out);
    }
    const mcMovePoint above{target.x, target.y, static_cast<float>(safeZ), posData.HomeA};
    if (SquaredDistance3D(current, above) > kSameSpotSq) {
        AddLineRecord(MoveRapid, current, above, out);
        current = above;
    }
    const double startZ = posData.GetStartZ(material);
    if (safeZ > startZ) {
        const mcMovePoint down{target.x, target.y, static_cast<float>(startZ), 0.0f};
        AddLineRecord(MoveRapid, current, down, out);
        current = down;
    }
    if (std::fabs(current.z - target.z) > kSameHeight) {
        AddLineRecord(MovePlunge, current, target, out);
        current = target;
    }
    return static_cast<int>(out.Offset() - begin);
}

const mcArcFlattenings::Arc* mcArcFlattenings::TakeNext(const vdArcSpan& span, double tolerance)
{
    // The span is matched by its address and the tolerance exactly, so spans must stay where they
    // are between the runs. A miss leaves next_ alone: arcs stored before the first run spilled
    // were never kept, and the first kept arc still matches once the writing run reaches it.
    if (next_ >= arcs_.size() || arcs_[next_].span != &span || arcs_[next_].tolerance != tolerance)
        return nullptr;
    Arc& arc = arcs_[next_++];
    // The measuring run asked only for the chord count, so the angles that the inner points need
    // are added now.
    span.AddChordAngles(arc.flattening);
    return &arc;
}

namespace {

// The records of an arc whose flattening is decided: an arc record with
// its feed lines, or one feed line for fewer than two chords.
int AddFlattenedArc(const vdArcSpan& span, const mcMovePoint& from, const mcMovePoint& to, gePoint3 mid,
                    const vdArcSpan::Flattening& f, mcMoveListWriter& out)
{
    const int n = f.chords;
    if (n < 2)
        return AddLineRecord(MoveFeed, from, to, out);
    gePoint3 centre = f.centre;
    // The arc record is flat: centre and mid take the start's height, as do the feed points below.
    centre.z = from.z;
    mid.z = from.z;
    int written = ArcRecord(MoveArc, from, to, f.radius, span.Bulge(), centre, mid, f.sweep * kDegreesPerRadian, n,
                               out);
    // Asked after the arc record, which may itself have made the writer spill. Only the sizes
    // matter then, so from and to stand in for the real points: 5 chords count 88 + 5 x 32 = 248
    // bytes.
    if (out.IsMeasuring()) {
        for (int i = 1; i <= n; ++i)
            written += AddLineRecord(MoveFeed, from, to, out);
        return written;
    }
    mcMovePoint previous = from;
    const auto feedTo = [&](const gePoint3& q) {
        const mcMovePoint p{static_cast<float>(q.x), static_cast<float>(q.y), from.z, from.a};
        written += AddLineRecord(MoveFeed, previous, p, out);
        previous = p;
    };
    // The inner points a batch at a time: a short arc's all at once, which
    // the area's walk of the same arc may have kept.
    constexpr int kBatch = 32;
    gePoint3 batch[kBatch];
    // n chords have n - 1 inner points; 70 chords give batches of 32, 32 and 5.
    for (int i = 1; i < n;) {
        const int count = std::min(kBatch, n - i);
        span.InnerFlatPoints(f, i, count, batch);
        for (int k = 0; k < count; ++k)
            feedTo(batch[k]);
        i += count;
    }
    // The last point is the span's own end, not a computed one, which keeps rounding out of the
    // join with the next span.
    feedTo(span.End());
    return written;
}

// AddArcOrLineRecords, keeping the arcs it flattens when flattenings is
// given.
int ArcOrLineRecords(const vdArcSpan& span, const mcMovePoint& from, const mcMovePoint& to, double tolerance,
                     mcArcFlattenings* flattenings, mcMoveListWriter& out)
{
    if (flattenings && !out.IsMeasuring())
        if (const mcArcFlattenings::Arc* arc = flattenings->TakeNext(span, tolerance))
            return AddFlattenedArc(span, from, to, arc->mid, arc->flattening, out);
    if (std::fabs(span.Bulge()) < kStraightBulge)
        return AddLineRecord(MoveFeed, from, to, out);
    const gePoint3 mid = span.ArcMidPoint();
    const gePoint3 chordMid{(span.Start().x + span.End().x) / 2.0, (span.Start().y + span.End().y) / 2.0,
                            (span.Start().z + span.End().z) / 2.0};
    const double dx = chordMid.x - mid.x;
    const double dy = chordMid.y - mid.y;
    const double dz = chordMid.z - mid.z;
    // The distance between the two mid points is the arc's height over its chord; a height of
    // 0.0004 at tolerance 0.001 becomes one line.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) < tolerance)
        return AddLineRecord(MoveFeed, from, to, out);
    // The span's own flattening refuses such a tolerance.
    if (!(tolerance > 0.0))
        return 0;
    // The measuring pass needs only the number of chords.
    const vdArcSpan::Flattening f = span.FlattenAt(tolerance, out.IsMeasuring());
    // Kept only while measuring, since arcs met in a storing run have their points written
    // straight away.
    if (flattenings && out.IsMeasuring())
        flattenings->Keep({&span, tolerance, mid, f});
    return AddFlattenedArc(span, from, to, mid, f, out);
}

} // namespace

int dz::machining::AddArcOrLineRecords(const vdArcSpan& span, const mcMovePoint& from, const mcMovePoint& to, double tolerance,
                        mcMoveListWriter& out)
{
    return ArcOrLineRecords(span, from, to, tolerance, nullptr, out);
}

int dz::machining::AddArcOrLineRecords(const vdArcSpan& span, const mcMovePoint& from, const mcMovePoint& to, double tolerance,
                        mcArcFlattenings& flattenings, mcMoveListWriter& out)
{
    return ArcOrLineRecords(span, from, to, tolerance, &flattenings, out);
}

double dz::machining::GetMoveTolerance()
{
    return IsMetricUnits() ? 0.001 : 0.001 * kInchPerMm;
}

float dz::machining::MaterialDepthToZ(const mcMaterialBlock& material, double depth)
{
    // Adding +0 turns the top's -0 into +0, which files then write as 0.
    return static_cast<float>(material.DepthToZ(depth)) + 0.0f;
}
