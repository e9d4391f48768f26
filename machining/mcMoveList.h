#pragma once
// The packed move list: the one byte block in which a toolpath keeps its
// moves, and the walk over it that every reader uses. The functions that
// write records are in mcMoveListWriter.h.
//
// LAYOUT
// Records follow each other with no gap; each starts with an int32 type and
// carries its own length. Coordinates are float32 in document units.
//   line or point record (32): type, start x y z, end x y z, length 32
//   rotary record (40):        the line record, start a, end a
//   arc record (88):           the line record, float64 radius, float64
//                              bulge, centre x y z, mid x y z, float64 angle
//                              in degrees, int32 n, 4 reserved bytes (zero);
//                              followed by n feed lines that approximate it
//   extended record (64):      stepped over by every reader
// The first record is a start-point record (9), the last an end record (10,
// or 263 in a rotary list); there is no header and no count.
//
// CONTRACT
// - A block that reaches a toolpath has passed CheckMoveList: every record
//   lies inside the block with the length of its type, an arc's n feed
//   lines follow it inside the block, the list starts with 9, an end record
//   comes last and nowhere else, and every coordinate is finite. The walk
//   relies on that and still never steps outside the block.
// - Records are read and written through memcpy: the block has no
//   alignment of its own.

#include "machining/mcMovePoint.h"
#include "platform/Export.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The byte block of a move list.
using mcMoveBytes = std::vector<std::uint8_t>;

enum mcMoveType : std::int32_t {
    MoveSegmentStart = 0,
    MoveSegmentEnd = 1,
    MoveRapid = 2,
    MoveFeed = 3,
    MoveArc = 4,
    MoveExtended = 5,
    MovePlunge = 7,
    MoveRetract = 8,
    MoveStartPoint = 9,
    MoveEnd = 10,
    MoveRotarySegmentStart = 256,
    MoveRotarySegmentEnd = 257,
    MoveRotaryRapid = 258,
    MoveRotaryFeed = 259,
    MoveRotaryPlunge = 260,
    MoveRotaryRetract = 261,
    MoveRotaryEnd = 263,
};

// Bit of the type word that marks a record carrying rotary values.
inline constexpr std::int32_t kRotaryMoveBit = 0x100;

inline constexpr std::int32_t kLineRecordSize = 32;
inline constexpr std::int32_t kRotaryRecordSize = 40;
inline constexpr std::int32_t kArcRecordSize = 88;
inline constexpr std::int32_t kExtendedRecordSize = 64;

// Line and point records (a point record has start = end).
struct mcMoveRecord {
    std::int32_t type = 0;
    float start[3] = {0, 0, 0};
    float end[3] = {0, 0, 0};
    std::int32_t length = kLineRecordSize;
};
static_assert(sizeof(mcMoveRecord) == kLineRecordSize);

struct mcRotaryMoveRecord {
    mcMoveRecord line;
    float startA = 0.0f;
    float endA = 0.0f;
};
static_assert(sizeof(mcRotaryMoveRecord) == kRotaryRecordSize);

struct mcArcMoveRecord {
    mcMoveRecord line;
    double radius = 0.0;
    double bulge = 0.0;
    float centre[3] = {0, 0, 0};
    float mid[3] = {0, 0, 0};
    double angle = 0.0;
    std::int32_t count = 0;
    std::int32_t reserved = 0;
};
static_assert(sizeof(mcArcMoveRecord) == kArcRecordSize);
static_assert(offsetof(mcArcMoveRecord, radius) == 32 && offsetof(mcArcMoveRecord, bulge) == 40
              && offsetof(mcArcMoveRecord, centre) == 48 && offsetof(mcArcMoveRecord, mid) == 60
              && offsetof(mcArcMoveRecord, angle) == 72 && offsetof(mcArcMoveRecord, count) == 80);

inline bool IsRotaryType(std::int32_t type) { return (type & kRotaryMoveBit) != 0; }
inline bool IsEndType(std::int32_t type) { return type == MoveEnd || type == MoveRotaryEnd; }

namespace dz::machining {

// Record access at a byte offset; the caller keeps the offset inside.
DZ_EXPORT std::int32_t RecordType(const std::uint8_t* block, std::size_t offset);
DZ_EXPORT mcMoveRecord ReadMoveRecord(const std::uint8_t* block, std::size_t offset);
DZ_EXPORT void WriteMoveRecord(std::uint8_t* block, std::size_t offset, const mcMoveRecord& record);
DZ_EXPORT mcArcMoveRecord ReadArcRecord(const std::uint8_t* block, std::size_t offset);
DZ_EXPORT void WriteArcRecord(std::uint8_t* block, std::size_t offset, const mcArcMoveRecord& record);
// The start (end) point of the record at the offset with its a value: the
// rotary value for a rotary record, 0 for any other.
DZ_EXPORT mcMovePoint RecordStartPoint(const std::uint8_t* block, std::size_t offset);
DZ_EXPORT mcMovePoint RecordEndPoint(const std::uint8_t* block, std::size_t offset);
// Rewrites start or end (x, y, z and, for a rotary record, a).
DZ_EXPORT void SetRecordStartPoint(std::uint8_t* block, std::size_t offset, const mcMovePoint& p);
DZ_EXPORT void SetRecordEndPoint(std::uint8_t* block, std::size_t offset, const mcMovePoint& p);

// The end point of a record: end x, y, z and, for a rotary record, end a.
DZ_EXPORT mcMovePoint GetRecordEndPoint(const std::uint8_t* record);

// Why a block cannot be a move list; nothing when it can. An empty block is
// "no moves" and passes.
DZ_EXPORT std::optional<QString> CheckMoveList(const std::uint8_t* block, std::size_t size);
// For a block that passed CheckMoveList: whether every point of its moves
// (the ends of each move and of an arc's feed lines, an arc's middle) lies
// within the drawing's reach. Arc centres and radii are left out: a nearly
// straight arc has its centre far away.
DZ_EXPORT bool MoveListWithinReach(const std::uint8_t* block, std::size_t size);
inline std::optional<QString> CheckMoveList(const mcMoveBytes& bytes)
{
    return CheckMoveList(bytes.data(), bytes.size());
}

} // namespace dz::machining

// Walk over a checked move list (NextMoveRecord of the stored format): the
// first record is visited; the step from a record is its length (an arc's
// plus its feed lines); a reached arc is entered onto its first feed line
// unless arcsWhole, a reached extended record is stepped over unless
// keepExtended; the walk ends at the end record, which is never visited.
class DZ_EXPORT mcMoveWalk {
public:
    struct Options {
        bool arcsWhole = false;
        bool keepExtended = false;
    };

    mcMoveWalk(const std::uint8_t* block, std::size_t size, const Options& options);
    mcMoveWalk(const mcMoveBytes& bytes, const Options& options) : mcMoveWalk(bytes.data(), bytes.size(), options) {}
    explicit mcMoveWalk(const mcMoveBytes& bytes) : mcMoveWalk(bytes, Options{}) {}

    bool AtEnd() const { return atEnd_; }
    void Next();

    std::size_t Offset() const { return offset_; }
    std::int32_t Type() const { return dz::machining::RecordType(block_, offset_); }
    std::int32_t Length() const;
    const std::uint8_t* Record() const { return block_ + offset_; }
    mcMovePoint Start() const { return dz::machining::RecordStartPoint(block_, offset_); }
    mcMovePoint End() const { return dz::machining::RecordEndPoint(block_, offset_); }

private:
    // Lands on the record at the offset, entering arcs and stepping over
    // extended records as the options say; ends the walk at an end record
    // or outside the block.
    void Land(std::size_t offset);

    const std::uint8_t* block_;
    std::size_t size_;
    bool arcsWhole_;
    bool keepExtended_;
    std::size_t offset_ = 0;
    bool atEnd_ = true;
    // Feed lines of the entered arc from the current record on.
    int arcLinesLeft_ = 0;
};

namespace dz::machining {

// The offsets of the records a walk visits, in order.
DZ_EXPORT std::vector<std::size_t> VisitedRecords(const mcMoveBytes& bytes, bool arcsWhole);

} // namespace dz::machining
