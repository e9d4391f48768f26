#pragma once
// Writing move lists: the appender every calculation writes through and the
// record writers of the stored format (the layout is in mcMoveList.h).
//
// HOW TO WRITE A MOVE LIST
// A calculation hands BuildMoveList a builder that it may run more than
// once. The first run writes into the thread's scratch room; a list that
// fits is copied out whole and the builder ran once. A list that outgrows
// the room turns that writer into a measuring one (nothing more is stored,
// only the size is summed) and a second run writes into a block of exactly
// that size. BuildMoveList hands back the block, or nothing when the runs
// disagree or the list would not fit the stored int32 size:
//
//     std::optional<mcMoveBytes> moves = BuildMoveList([&](mcMoveListWriter& out) {
//         mcMovePoint current = home;            // reset state in each pass
//         AddPointRecord(MoveStartPoint, current, out);
//         AddLinkMove(posData, material, current, target, out);
//         ...
//         AddPointRecord(MoveEnd, home, out);
//         return true;                           // false abandons the list
//     });
//     if (moves) toolpath.SetMoveList(std::move(*moves));
//
// Every record writer returns the bytes it wrote (measured) and updates the
// current point it is given in both passes alike. The writing pass never
// writes past the block it was made for: a record that would not fit is
// dropped and the writer marked overflowed, which BuildMoveList refuses.

#include "machining/mcMoveList.h"
#include "platform/Export.h"

#include "geometry/gePoint3.h"
#include "geometry/vdArcSpan.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

class mcMaterialBlock;
class mcToolpathPosData;

class DZ_EXPORT mcMoveListWriter {
public:
    // A measuring writer: sums sizes, stores nothing.
    mcMoveListWriter() = default;
    // A writer into a block of exactly this many bytes.
    explicit mcMoveListWriter(std::size_t capacity);
    // A writer into room the caller owns (which must outlive it), that
    // becomes a measuring writer at the first record the room cannot hold:
    // Offset() then sums the size of the whole list, Stored() says how
    // much of it the room holds.
    struct SpillToMeasuring {};
    mcMoveListWriter(std::uint8_t* room, std::size_t capacity, SpillToMeasuring);

    bool IsMeasuring() const { return measuring_; }
    // Bytes written (or measured) so far.
    std::size_t Offset() const { return offset_; }
    bool Overflowed() const { return overflowed_; }
    // Room for the next count bytes, to be filled by the caller; nothing
    // when measuring (the bytes are counted) or when they do not fit
    // (nothing is counted and the writer is marked overflowed). Inline, as
    // are the line records written through it: most records of a list are
    // lines, and a record stored field by field straight into the block is
    // never copied.
    std::uint8_t* Claim(std::size_t count)
    {
        if (measuring_) {
            offset_ += count;
            return nullptr;
        }
        if (overflowed_ || count > capacity_ - offset_)
            return Spill(count);
        std::uint8_t* at = data_ + offset_;
        offset_ += count;
        return at;
    }
    // The bytes stored so far; all of them unless the writer spilled.
    std::size_t Stored() const { return spilled_ ? stored_ : offset_; }
    bool Spilled() const { return spilled_; }
    const std::uint8_t* Data() const { return data_; }
    void Append(const void* data, std::size_t count)
    {
        if (std::uint8_t* at = Claim(count))
            std::memcpy(at, data, count);
    }
    // The written block of a writer of its own block; the writer is left
    // empty.
    mcMoveBytes Take()
    {
        data_ = nullptr;
        capacity_ = 0;
        return std::move(bytes_);
    }

private:
    // A record that does not fit: a spilling writer measures from here on,
    // any other is marked overflowed.
    std::uint8_t* Spill(std::size_t count);

    bool measuring_ = true;
    bool overflowed_ = false;
    bool spills_ = false;
    bool spilled_ = false;
    std::size_t offset_ = 0;
    std::size_t stored_ = 0;
    std::uint8_t* data_ = nullptr;
    std::size_t capacity_ = 0;
    mcMoveBytes bytes_;
};

// The arcs one move list flattens, kept between its runs when the first
// one measured: the measuring pass keeps each arc's mid point and
// flattening (the chord count is all it needs), the writing pass takes
// them back in the same order, trusts the tests that decided them and adds
// only what the points need.
// An arc the writing pass meets out of that order is decided and flattened
// afresh. One object serves one BuildMoveList.
class DZ_EXPORT mcArcFlattenings {
public:
    struct Arc {
        const vdArcSpan* span;
        double tolerance;
        gePoint3 mid;
        vdArcSpan::Flattening flattening;
    };
    // Room for this many arcs, so that the measuring pass need not grow.
    void Reserve(std::size_t arcs) { arcs_.reserve(arcs); }
    // The measuring pass keeps an arc it flattened.
    void Keep(const Arc& arc) { arcs_.push_back(arc); }
    // The writing pass: the next kept arc when it is this span at this
    // tolerance, its chord angles added; nothing otherwise.
    const Arc* TakeNext(const vdArcSpan& span, double tolerance);

private:
    std::vector<Arc> arcs_;
    std::size_t next_ = 0;
};

namespace dz::machining {

// The thread's scratch room for the first run of a list: lists up to this
// size are built in one run.
inline constexpr std::size_t kMoveListScratchBytes = 256 * 1024;

// Runs the builder into the thread's scratch room, and when the list
// outgrows it, once more into a block of the size the first run measured.
// Nothing when a run returns false, when the runs differ, when the size
// does not fit an int32, or when the written block is not a valid move
// list; an empty list (nothing written) comes back empty.
DZ_EXPORT std::optional<mcMoveBytes> BuildMoveList(const std::function<bool(mcMoveListWriter&)>& build);

// A line record of the type; 32.
inline int AddLineRecord(std::int32_t type, const mcMovePoint& from, const mcMovePoint& to, mcMoveListWriter& out)
{
    if (std::uint8_t* at = out.Claim(kLineRecordSize)) {
        const std::int32_t length = kLineRecordSize;
        std::memcpy(at + offsetof(mcMoveRecord, type), &type, 4);
        std::memcpy(at + offsetof(mcMoveRecord, start), &from.x, 4);
        std::memcpy(at + offsetof(mcMoveRecord, start) + 4, &from.y, 4);
        std::memcpy(at + offsetof(mcMoveRecord, start) + 8, &from.z, 4);
        std::memcpy(at + offsetof(mcMoveRecord, end), &to.x, 4);
        std::memcpy(at + offsetof(mcMoveRecord, end) + 4, &to.y, 4);
        std::memcpy(at + offsetof(mcMoveRecord, end) + 8, &to.z, 4);
        std::memcpy(at + offsetof(mcMoveRecord, length), &length, 4);
    }
    return kLineRecordSize;
}
// A point record (start = end = p) of the type; 32.
inline int AddPointRecord(std::int32_t type, const mcMovePoint& p, mcMoveListWriter& out)
{
    return AddLineRecord(type, p, p, out);
}
// An arc record announcing n feed lines (the caller writes them next); 88.
// The reserved bytes are written as zeros.
DZ_EXPORT int AddArcRecord(std::int32_t type, const mcMovePoint& from, const mcMovePoint& to, double radius,
                           double bulge, const gePoint3& centre, const gePoint3& mid, double angleDegrees,
                           std::int32_t n, mcMoveListWriter& out);

// A retract (8) straight up or down to the safe Z of the position data
// above the material, unless the current point is already there (squared
// distance 1e-11 or less); the current point follows. Returns the bytes
// written.
DZ_EXPORT int AddRetractRecord(const mcToolpathPosData& posData, const mcMaterialBlock& material, mcMovePoint& current,
                               mcMoveListWriter& out);

// How every calculation reaches the start of a cut: from straight above (or
// below) the target only a plunge; otherwise a retract to the safe Z, a
// rapid across at the safe Z, a rapid down to the start Z when that lies
// below, and a plunge to the target. Returns the bytes written.
DZ_EXPORT int AddLinkMove(const mcToolpathPosData& posData, const mcMaterialBlock& material, mcMovePoint& current,
                          const mcMovePoint& target, mcMoveListWriter& out);

// An arc span cut from `from` to `to`: an arc record with its feed lines
// flattened at the tolerance, or one feed line when the arc is flatter than
// the tolerance or flattens to fewer than three points. Returns the bytes
// written, 0 when the flattening failed.
DZ_EXPORT int AddArcOrLineRecords(const vdArcSpan& span, const mcMovePoint& from, const mcMovePoint& to,
                                  double tolerance, mcMoveListWriter& out);
// The same with the flattenings kept between the passes.
DZ_EXPORT int AddArcOrLineRecords(const vdArcSpan& span, const mcMovePoint& from, const mcMovePoint& to,
                                  double tolerance, mcArcFlattenings& flattenings, mcMoveListWriter& out);

// 0.001 in a millimetre document, 0.001 x 0.03937007874 in an inch document.
DZ_EXPORT double GetMoveTolerance();
// The absolute Z of a depth below the material's top, as a float.
DZ_EXPORT float MaterialDepthToZ(const mcMaterialBlock& material, double depth);

} // namespace dz::machining
