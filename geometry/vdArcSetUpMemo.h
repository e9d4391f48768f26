#pragma once
// What setting an arc up for flattening finds (radius, centre, sweep, chord
// count, start angle), kept for the arcs set up last while one computation
// runs. A pocket sets the same arcs up several times (for its area, the move
// list's measuring and writing passes, the last two on copies of the spans),
// and the set-up (a square root, divisions, two arc tangents and an arc
// cosine) costs several times what finding it here costs. The inner points
// of short flattenings walked whole are kept too: the area's walk and the
// move list's writing walk the same points, each a cosine and a sine.
// Spans themselves keep no caches.
//
// CONTRACT
// - The memo answers only while an ArcSetUpScope is open on the thread, and
//   only with what was kept since the outermost open scope began: set-ups
//   from an earlier scope never answer. Without an open scope nothing is
//   kept or looked up.
// - The set-up of an arc reads its start's x and y, its end's x and y and
//   its bulge; the chord count reads the tolerance as well. Nothing else:
//   the centre takes the start's z, which the caller adds. A slot answers
//   only for the exact bits of its key, so what it gives is, bit for bit,
//   what the computation gives.
// - Direct-mapped: an arc set up later in the same slot takes its place.
// - Kept inner points answer only for a flattening whose centre, radius,
//   start angle, step and chord count have the bits of the one they were
//   made for: all that the points are made from (their z is the asking
//   arc's). The table for them is made on the first points kept.
// - Each thread has its own table and scopes: no locks, nothing shared.

#include "geometry/gePoint3.h"
#include "platform/Export.h"

#include <bit>
#include <cstdint>
#include <memory>

namespace dz::geometry {

struct ArcSetUpKey {
    std::uint64_t bits[5] = {};

    static ArcSetUpKey Of(const gePoint3& start, const gePoint3& end, double bulge)
    {
        return {{std::bit_cast<std::uint64_t>(start.x), std::bit_cast<std::uint64_t>(start.y),
                 std::bit_cast<std::uint64_t>(end.x), std::bit_cast<std::uint64_t>(end.y),
                 std::bit_cast<std::uint64_t>(bulge)}};
    }
    bool operator==(const ArcSetUpKey&) const = default;
};

struct ArcSetUp {
    ArcSetUpKey key;
    // The scope the slot was filled in; 0 never answers.
    std::uint64_t scope = 0;
    double radius = 0.0;
    double centreX = 0.0;
    double centreY = 0.0;
    double sweep = 0.0;
    // The start's angle about the centre, once asked for.
    double startAngle = 0.0;
    // The chord count for the tolerance with these bits, once asked for.
    std::uint64_t toleranceBits = 0;
    int chords = 0;
    bool hasChords = false;
    bool hasStartAngle = false;

    bool Holds(const ArcSetUpKey& k, std::uint64_t inScope) const { return scope == inScope && key == k; }
    // Takes the slot for k with its set-up; the chord count and start angle
    // are left to be asked for.
    void Keep(const ArcSetUpKey& k, std::uint64_t inScope, double r, double cx, double cy, double s)
    {
        key = k;
        scope = inScope;
        radius = r;
        centreX = cx;
        centreY = cy;
        sweep = s;
        hasChords = false;
        hasStartAngle = false;
    }
};

// The inner points of one flattening: x and y of points 1 .. count.
struct KeptFlatPoints {
    static constexpr int kMaxPoints = 16;
    // The bits of the flattening's centre x and y, radius, start angle and
    // step; with count, what the points are made from.
    ArcSetUpKey of;
    int count = 0;  // 0: none kept
    double xy[2 * kMaxPoints] = {};
};

class ArcSetUpMemo {
public:
    static constexpr int kSlotBits = 8;

    // The slot where k's set-up is kept (it may hold another arc's).
    ArcSetUp& SlotFor(const ArcSetUpKey& k) { return slots_[Index(k)]; }

    // Where the inner points of the flattening `of` are kept (they may be
    // another flattening's, or none).
    KeptFlatPoints& PointsFor(const ArcSetUpKey& of)
    {
        if (!points_)
            points_ = std::make_unique<KeptFlatPoints[]>(std::size_t{1} << kSlotBits);
        return points_[Index(of)];
    }

private:
    static std::uint64_t Index(const ArcSetUpKey& k)
    {
        const std::uint64_t* b = k.bits;
        const std::uint64_t h = b[0] ^ std::rotl(b[1], 13) ^ std::rotl(b[2], 26) ^ std::rotl(b[3], 39) ^
                                std::rotl(b[4], 52);
        return (h * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits);
    }

    ArcSetUp slots_[1 << kSlotBits];
    std::unique_ptr<KeptFlatPoints[]> points_;
};

// The thread's open memo: the table and the number of the outermost open
// scope; a null table when no scope is open.
struct OpenArcSetUpMemo {
    ArcSetUpMemo* memo = nullptr;
    std::uint64_t scope = 0;
};

// Initial-exec: the library is loaded with the program, and the general
// model would cost a call on every arc set up.
extern DZ_EXPORT thread_local constinit OpenArcSetUpMemo tOpenArcSetUps __attribute__((tls_model("initial-exec")));

// Opens the thread's memo for one computation (nested scopes share the
// outermost one's); closing the outermost leaves nothing that answers.
class DZ_EXPORT ArcSetUpScope {
public:
    ArcSetUpScope();
    ~ArcSetUpScope();
    ArcSetUpScope(const ArcSetUpScope&) = delete;
    ArcSetUpScope& operator=(const ArcSetUpScope&) = delete;

private:
    bool outermost_ = false;
};

} // namespace dz::geometry
