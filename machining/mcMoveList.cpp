/*
 * Reads, edits, checks and walks toolpath moves packed back to back in a byte block. Two memcpy
 * templates carry the record access, so callers deal in structs and byte offsets. CheckMoveList is
 * the gate: it measures lengths and arc counts against the bytes left before stepping by them, and
 * MoveListWithinReach must run after it because it takes the arc counts as they stand. mcMoveWalk
 * keeps its position between calls: Next works out the step from the current record, and Land
 * decides where the walk comes to rest.
 */
#include "machining/mcMoveList.h"

#include "geometry/geDrawingReach.h"

#include <cmath>
#include <cstring>

using namespace dz::machining;

namespace {

// T must be trivially copyable, as the record structs are. Copying into a local gives the value
// its proper alignment, which a cast of block + offset to a T pointer would not.
template <class T>
T ReadAt(const std::uint8_t* block, std::size_t offset)
{
    T value;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}

template <class T>
void WriteAt(std::uint8_t* block, std::size_t offset, const T& value)
{
    std::memcpy(block + offset, &value, sizeof value);
}

// The length a record of the type must have; 0 for types whose records
// give their own length (rotary codes, codes this system never writes).
std::int32_t FixedLength(std::int32_t type)
{
    switch (type) {
    case MoveSegmentStart:
    case MoveSegmentEnd:
    case MoveRapid:
    case MoveFeed:
    case MovePlunge:
    case MoveRetract:
    case MoveStartPoint:
    case MoveEnd:
        return kLineRecordSize;
    case MoveArc:
        return kArcRecordSize;
    case MoveExtended:
        return kExtendedRecordSize;
    default:
        return 0;
    }
}

bool Finite(const float (&v)[3])
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// Whether the six coordinates of the line record at p (start and end) are
// finite, read from their bits in place, two at a time, with no branch (it
// runs for every record of every list). A float is infinite or not a number
// exactly when its exponent bits are all set; adding one to the exponent
// then carries into the sign bit, and never into the other float's half.
bool FiniteLineCoordinates(const std::uint8_t* p)
{
    // The mask drops the sign bits first, so a negative coordinate cannot pass for a carry. 1.0f
    // is 0x3f800000 and becomes 0x40000000, sign clear; infinity is 0x7f800000 and becomes
    // 0x80000000, sign set.
    constexpr std::uint64_t kExponents = 0x7f8000007f800000ull;
    constexpr std::uint64_t kExponentOnes = 0x0080000000800000ull;
    constexpr std::uint64_t kSigns = 0x8000000080000000ull;
    std::uint64_t pairs[3];
    // Start and end are adjacent, so the 24 bytes from offset 4 fill the three words: start x y,
    // start z with end x, end y z.
    std::memcpy(pairs, p + offsetof(mcMoveRecord, start), sizeof pairs);
    std::uint64_t carried = 0;
    for (const std::uint64_t pair : pairs)
        carried |= (pair & kExponents) + kExponentOnes;
    return (carried & kSigns) == 0;
}

QString At(std::size_t offset, const char* what)
{
    return QStringLiteral("move record at byte %1: %2").arg(offset).arg(QLatin1String(what));
}

} // namespace

std::int32_t dz::machining::RecordType(const std::uint8_t* block, std::size_t offset)
{
    return ReadAt<std::int32_t>(block, offset);
}

mcMoveRecord dz::machining::ReadMoveRecord(const std::uint8_t* block, std::size_t offset)
{
    return ReadAt<mcMoveRecord>(block, offset);
}

void dz::machining::WriteMoveRecord(std::uint8_t* block, std::size_t offset, const mcMoveRecord& record)
{
    WriteAt(block, offset, record);
}

mcArcMoveRecord dz::machining::ReadArcRecord(const std::uint8_t* block, std::size_t offset)
{
    return ReadAt<mcArcMoveRecord>(block, offset);
}

void dz::machining::WriteArcRecord(std::uint8_t* block, std::size_t offset, const mcArcMoveRecord& record)
{
    WriteAt(block, offset, record);
}

mcMovePoint dz::machining::RecordStartPoint(const std::uint8_t* block, std::size_t offset)
{
    const mcMoveRecord r = ReadAt<mcMoveRecord>(block, offset);
    // The type is tested before the angle is read: in a 32-byte record the bytes at offset 32
    // already belong to the next record, or lie past the block.
    const float a = IsRotaryType(r.type) ? ReadAt<float>(block, offset + offsetof(mcRotaryMoveRecord, startA)) : 0.0f;
    return {r.start[0], r.start[1], r.start[2], a};
}

mcMovePoint dz::machining::RecordEndPoint(const std::uint8_t* block, std::size_t offset)
{
    const mcMoveRecord r = ReadAt<mcMoveRecord>(block, offset);
    const float a = IsRotaryType(r.type) ? ReadAt<float>(block, offset + offsetof(mcRotaryMoveRecord, endA)) : 0.0f;
    return {r.end[0], r.end[1], r.end[2], a};
}

void dz::machining::SetRecordStartPoint(std::uint8_t* block, std::size_t offset, const mcMovePoint& p)
{
    // Read, change, write back, so that type, length and the other end survive. Only the line part
    // is rewritten; an arc keeps its centre, middle and feed lines, and p.a is dropped unless the
    // record is rotary.
    mcMoveRecord r = ReadAt<mcMoveRecord>(block, offset);
    r.start[0] = p.x;
    r.start[1] = p.y;
    r.start[2] = p.z;
    WriteMoveRecord(block, offset, r);
    if (IsRotaryType(r.type))
        WriteAt(block, offset + offsetof(mcRotaryMoveRecord, startA), p.a);
}

void dz::machining::SetRecordEndPoint(std::uint8_t* block, std::size_t offset, const mcMovePoint& p)
{
    mcMoveRecord r = ReadAt<mcMoveRecord>(block, offset);
    r.end[0] = p.x;
    r.end[1] = p.y;
    r.end[2] = p.z;
    WriteMoveRecord(block, offset, r);
    if (IsRotaryType(r.type))
        WriteAt(block, offset + offsetof(mcRotaryMoveRecord, endA), p.a);
}

mcMovePoint dz::machining::GetRecordEndPoint(const std::uint8_t* record)
{
    return RecordEndPoint(record, 0);
}

std::optional<QString> dz::machining::CheckMoveList(const std::uint8_t* block, std::size_t size)
{
    if (size == 0)
        return std::nullopt;
    // With the size capped here, the block's byte offsets also fit the int32 lengths of the
    // format.
    if (size > static_cast<std::size_t>(INT32_MAX))
        return QStringLiteral("move list larger than its stored size can hold");
    std::size_t offset = 0;
    bool first = true;
    while (true) {
        // Offset never exceeds size here, so the subtraction cannot wrap. The test must precede
        // the reads of type and length below.
        if (size - offset < static_cast<std::size_t>(kLineRecordSize))
            return At(offset, "shorter than a record");
        const std::uint8_t* record = block + offset;
        const std::int32_t type = ReadAt<std::int32_t>(record, offsetof(mcMoveRecord, type));
        const std::int32_t length = ReadAt<std::int32_t>(record, offsetof(mcMoveRecord, length));
        if (first && type != MoveStartPoint)
            return At(offset, "the list does not begin with a start point");
        first = false;
        const std::int32_t fixed = FixedLength(type);
        // Types without a fixed length need at least 32 bytes in a multiple of 4: 36 passes, 34
        // does not. Once past this test length is positive, so the casts to size_t below are sound
        // and the loop moves forward on every pass.
        if (fixed != 0 ? length != fixed : length < kLineRecordSize || length % 4 != 0)
            return At(offset, "wrong length for its type");
        if (IsRotaryType(type) && length < kRotaryRecordSize)
            return At(offset, "rotary record without its angles");
        if (static_cast<std::size_t>(length) > size - offset)
            return At(offset, "runs past the end of the list");
        // Runs for extended and end records too, on the 24 bytes where a line record has its
        // coordinates.
        if (!FiniteLineCoordinates(record))
            return At(offset, "coordinate is not a number");
        if (IsRotaryType(type)) {
            const mcRotaryMoveRecord rotary = ReadAt<mcRotaryMoveRecord>(block, offset);
            if (!std::isfinite(rotary.startA) || !std::isfinite(rotary.endA))
                return At(offset, "coordinate is not a number");
        }
        std::size_t next = offset + static_cast<std::size_t>(length);
        if (type == MoveArc) {
            const mcArcMoveRecord arc = ReadAt<mcArcMoveRecord>(block, offset);
            if (!std::isfinite(arc.radius) || !std::isfinite(arc.bulge) || !std::isfinite(arc.angle)
                || !Finite(arc.centre) || !Finite(arc.mid))
                return At(offset, "arc value is not a number");
            // Dividing the bytes left avoids a product that could overflow. For an arc at byte 32
            // in a list of 216 bytes, next is 120 and 96 bytes remain, so a count of up to 3
            // passes; a count of 3 would then fail below for want of an end record.
            if (arc.count < 0
                || static_cast<std::size_t>(arc.count) > (size - next) / static_cast<std::size_t>(kLineRecordSize))
                return At(offset, "arc lines run past the end of the list");
            for (std::int32_t i = 0; i < arc.count; ++i) {
                const std::uint8_t* line = block + next;
                // The count test above has already placed this line's 32 bytes inside the block.
                // The lines are consumed here, so the outer loop never sees them as records of
                // their own.
                if (ReadAt<std::int32_t>(line, offsetof(mcMoveRecord, type)) != MoveFeed
                    || ReadAt<std::int32_t>(line, offsetof(mcMoveRecord, length)) != kLineRecordSize)
                    return At(next, "an arc is not followed by its feed lines");
                if (!FiniteLineCoordinates(line))
                    return At(next, "coordinate is not a number");
                next += kLineRecordSize;
            }
        }
        if (IsEndType(type)) {
            if (next != size)
                return At(offset, "end record before the end of the list");
            return std::nullopt;
        }
        if (next == size)
            return At(offset, "the list has no end record");
        offset = next;
    }
}

// An empty block gives true. The end record's points are tested as well, before the loop stops at
// it; rotary angles are not.
bool dz::machining::MoveListWithinReach(const std::uint8_t* block, std::size_t size)
{
    const auto within = [](const float(&v)[3]) {
        return WithinDrawingReach(v[0]) && WithinDrawingReach(v[1]) && WithinDrawingReach(v[2]);
    };
    std::size_t offset = 0;
    while (offset + static_cast<std::size_t>(kLineRecordSize) <= size) {
        const mcMoveRecord r = ReadAt<mcMoveRecord>(block, offset);
        if (!within(r.start) || !within(r.end))
            return false;
        std::size_t next = offset + static_cast<std::size_t>(r.length);
        if (r.type == MoveArc) {
            const mcArcMoveRecord arc = ReadAt<mcArcMoveRecord>(block, offset);
            if (!within(arc.mid))
                return false;
            // Next moves along with the lines and ends on the record after the arc, which is where
            // the outer loop resumes.
            for (std::int32_t i = 0; i < arc.count; ++i, next += kLineRecordSize) {
                const mcMoveRecord line = ReadAt<mcMoveRecord>(block, next);
                if (!within(line.start) || !within(line.end))
                    return false;
            }
        }
        // A length of 0 or less would keep the loop on the same record or send it backwards, so it
        // stops the scan.
        if (IsEndType(r.type) || r.length <= 0)
            break;
        offset = next;
    }
    return true;
}

mcMoveWalk::mcMoveWalk(const std::uint8_t* block, std::size_t size, const Options& options)
    : block_(block), size_(size), arcsWhole_(options.arcsWhole), keepExtended_(options.keepExtended)
{
    // The first record is visited whatever its type.
    if (size_ >= static_cast<std::size_t>(kLineRecordSize) && !IsEndType(RecordType(block_, 0))) {
        // Reached only when the first record is not an end record; otherwise atEnd_ keeps its
        // initial true and the walk is over before it starts.
        offset_ = 0;
        atEnd_ = false;
    }
}

std::int32_t mcMoveWalk::Length() const
{
    return ReadAt<mcMoveRecord>(block_, offset_).length;
}

void mcMoveWalk::Next()
{
    if (atEnd_)
        return;
    const mcMoveRecord r = ReadAt<mcMoveRecord>(block_, offset_);
    // The fallback to 32 bytes keeps the walk moving when a record gives no positive length.
    std::size_t step = r.length > 0 ? static_cast<std::size_t>(r.length) : static_cast<std::size_t>(kLineRecordSize);
    if (arcLinesLeft_ > 0) {
        // On entering an arc of 2 lines the counter is 2. The first Next makes it 1 and lands on
        // the second line, the next makes it 0 and lands on the record after the arc, where Land
        // again applies the options.
        --arcLinesLeft_;
        step = kLineRecordSize;
    } else if (r.type == MoveArc) {
        const std::int32_t n = ReadAt<mcArcMoveRecord>(block_, offset_).count;
        // Jumps the arc together with its feed lines, so they are not visited a second time as
        // plain feeds: with 2 lines the step is 88 + 64 = 152 bytes.
        step = kArcRecordSize + static_cast<std::size_t>(n > 0 ? n : 0) * kLineRecordSize;
    }
    Land(offset_ + step);
}

// Loops because a skipped record may be followed by another to skip, or by the end record. When
// the walk ends, offset_ is left on the last record visited.
void mcMoveWalk::Land(std::size_t offset)
{
    while (true) {
        // The first test guards the subtraction, which would wrap to a huge value if offset were
        // beyond the size.
        if (offset > size_ || size_ - offset < static_cast<std::size_t>(kLineRecordSize)) {
            atEnd_ = true;
            return;
        }
        const std::int32_t type = RecordType(block_, offset);
        if (IsEndType(type)) {
            atEnd_ = true;
            return;
        }
        if (type == MoveArc && !arcsWhole_ && arcLinesLeft_ == 0) {
            if (size_ - offset < static_cast<std::size_t>(kArcRecordSize)) {
                atEnd_ = true;
                return;
            }
            const std::int32_t n = ReadAt<mcArcMoveRecord>(block_, offset).count;
            offset += kArcRecordSize;
            // An arc without feed lines offers nothing to land on, so the loop goes on with the
            // record behind it and the arc goes unvisited.
            if (n > 0) {
                arcLinesLeft_ = n;
                offset_ = offset;
                return;
            }
            continue;
        }
        if (type == MoveExtended && !keepExtended_ && arcLinesLeft_ == 0) {
            offset += kExtendedRecordSize;
            continue;
        }
        offset_ = offset;
        return;
    }
}

// For a start point, an arc of 2 lines and an end record, the result is 0, 32 with arcsWhole and
// 0, 120, 152 without. Extended records are left out either way.
std::vector<std::size_t> dz::machining::VisitedRecords(const mcMoveBytes& bytes, bool arcsWhole)
{
    std::vector<std::size_t> offsets;
    for (mcMoveWalk walk(bytes, {.arcsWhole = arcsWhole}); !walk.AtEnd(); walk.Next())
        offsets.push_back(walk.Offset());
    return offsets;
}
