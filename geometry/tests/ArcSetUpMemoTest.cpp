// Remembered arc set-ups: inside a scope a flattening answers bit for bit
// as a freshly computed one; outside one, or from an earlier scope, nothing
// remembered answers.

#include "geometry/vdArcSetUpMemo.h"
#include "geometry/vdArcSpan.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

using namespace dz::geometry;

namespace {

using Bits = std::array<std::uint64_t, 8>;

Bits BitsOf(const vdArcSpan::Flattening& f)
{
    auto b = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    return {b(f.radius), b(f.centre.x), b(f.centre.y), b(f.centre.z), b(f.sweep), static_cast<std::uint64_t>(f.chords),
            b(f.startAngle), b(f.step)};
}

ArcSetUpKey KeyOf(const vdArcSpan& arc)
{
    return ArcSetUpKey::Of(arc.Start(), arc.End(), arc.Bulge());
}

// The flattening with no scope open: computed afresh.
vdArcSpan::Flattening Unscoped(const vdArcSpan& arc, double tolerance, bool countOnly = false)
{
    EXPECT_EQ(tOpenArcSetUps.memo, nullptr);
    return arc.FlattenAt(tolerance, countOnly);
}

// An arc whose set-up lands in the same slot as arc's.
vdArcSpan Rival(const vdArcSpan& arc)
{
    const auto memo = std::make_unique<ArcSetUpMemo>();
    const ArcSetUp* slot = &memo->SlotFor(KeyOf(arc));
    for (int i = 1;; ++i) {
        const vdArcSpan rival({-5, 1, 0}, {-5 + i * 1e-3, 4, 0}, 0.4);
        if (&memo->SlotFor(KeyOf(rival)) == slot)
            return rival;
    }
}

const vdArcSpan kArcs[] = {
    {{0, 0, 0}, {2, 0, 0}, 1.0},
    {{0, 0, 0}, {2, 0, 0}, -1.0},
    {{1.25, -3.5, 2}, {4.75, 0.125, 2}, 0.3},
    {{1e3, 7.1, -1}, {1e3 + 0.02, 7.13, -1}, -0.7},
    {{0, 0, 0}, {3, 1, 0}, 0.0},
    {{0, 0, 0}, {3, 1, 0}, 1e-12},
    {{2, 2, 0}, {2, 2, 0}, 0.5},
};
const double kTolerances[] = {0.01, 0.1, 5.0};

TEST(ArcSetUpMemo, RememberedSetUpsGiveTheFreshBits)
{
    for (const vdArcSpan& arc : kArcs) {
        for (double tolerance : kTolerances) {
            SCOPED_TRACE(testing::Message() << "bulge " << arc.Bulge() << " tolerance " << tolerance);
            const auto full = Unscoped(arc, tolerance);
            const auto count = Unscoped(arc, tolerance, true);
            const ArcSetUpScope scope;
            const vdArcSpan rival = Rival(arc);
            // Kept by a full flattening, by a count-only one, and taken
            // again after another arc held the slot.
            EXPECT_EQ(BitsOf(arc.FlattenAt(tolerance)), BitsOf(full));
            EXPECT_EQ(BitsOf(arc.FlattenAt(tolerance)), BitsOf(full));
            EXPECT_EQ(BitsOf(arc.FlattenAt(tolerance, true)), BitsOf(count));
            rival.FlattenAt(tolerance);
            EXPECT_EQ(BitsOf(arc.FlattenAt(tolerance, true)), BitsOf(count));
            EXPECT_EQ(BitsOf(arc.FlattenAt(tolerance)), BitsOf(full));
            // Angles added to a count-only flattening, held or not.
            rival.FlattenAt(tolerance);
            for (int pass = 0; pass < 2; ++pass) {
                auto completed = arc.FlattenAt(tolerance, true);
                arc.AddChordAngles(completed);
                EXPECT_EQ(BitsOf(completed), BitsOf(full));
            }
        }
    }
}

TEST(ArcSetUpMemo, EachToleranceGetsItsOwnChordCount)
{
    const vdArcSpan arc({0, 0, 0}, {20, 0, 0}, 0.9);
    const auto fine = Unscoped(arc, 0.001);
    const auto coarse = Unscoped(arc, 0.5);
    ASSERT_NE(fine.chords, coarse.chords);
    const ArcSetUpScope scope;
    for (double tolerance : {0.001, 0.5, 0.5, 0.001})
        EXPECT_EQ(BitsOf(arc.FlattenAt(tolerance)), BitsOf(tolerance == 0.5 ? coarse : fine));
}

// The key leaves out z: the centre and the flat points take each arc's own
// start z.
TEST(ArcSetUpMemo, HeightsComeFromTheArcAsked)
{
    const ArcSetUpScope scope;
    const vdArcSpan low({0, 0, 0}, {2, 0, 7}, 1.0);
    const vdArcSpan high({0, 0, 3}, {2, 0, -4}, 1.0);
    const auto a = low.FlattenAt(0.01);
    const auto b = high.FlattenAt(0.01);
    EXPECT_EQ(a.centre.z, 0.0);
    EXPECT_EQ(b.centre.z, 3.0);
    EXPECT_EQ(high.FlatPoint(b, 1).z, 3.0);
    EXPECT_EQ(a.centre.XY(), b.centre.XY());
}

// A flattening brought about another centre gets its angle about that
// centre, not the remembered one.
TEST(ArcSetUpMemo, ChordAnglesFollowTheFlatteningsCentre)
{
    const vdArcSpan arc({0, 0, 0}, {2, 0, 0}, 1.0);
    const auto fresh = Unscoped(arc, 0.01);
    const ArcSetUpScope scope;
    arc.FlattenAt(0.01);
    auto moved = arc.FlattenAt(0.01, true);
    moved.centre = {1, 1, 0};
    arc.AddChordAngles(moved);
    EXPECT_EQ(moved.startAngle, std::atan2(-1.0, -1.0));
    auto own = arc.FlattenAt(0.01, true);
    arc.AddChordAngles(own);
    EXPECT_EQ(BitsOf(own), BitsOf(fresh));
}

// What a slot holds answers only inside the scope that kept it: a slot
// spoilt there shows in that scope, and neither after it closes nor in the
// next scope. Nested scopes are the outermost one's.
TEST(ArcSetUpMemo, OnlyTheOpenScopeAnswers)
{
    const vdArcSpan arc({1, 2, 0}, {4, 3, 0}, 0.6);
    const auto fresh = Unscoped(arc, 0.01);
    {
        const ArcSetUpScope outer;
        arc.FlattenAt(0.01);
        ArcSetUp& slot = tOpenArcSetUps.memo->SlotFor(KeyOf(arc));
        ASSERT_TRUE(slot.Holds(KeyOf(arc), tOpenArcSetUps.scope));
        slot.radius = 12345.0;
        {
            const ArcSetUpScope inner;
            EXPECT_EQ(arc.FlattenAt(0.01).radius, 12345.0);
        }
        EXPECT_EQ(arc.FlattenAt(0.01).radius, 12345.0);
    }
    EXPECT_EQ(BitsOf(Unscoped(arc, 0.01)), BitsOf(fresh));
    const ArcSetUpScope next;
    EXPECT_EQ(BitsOf(arc.FlattenAt(0.01)), BitsOf(fresh));
}

// Inner points asked whole are kept and asked again come from the keep:
// each time FlatPoint's bits, with the asking arc's z; a flattening that
// differs in any field the points are made from gets its own points.
TEST(ArcSetUpMemo, KeptInnerPointsGiveTheFreshBits)
{
    const auto pointBits = [](const gePoint3& p) {
        return std::array<std::uint64_t, 3>{std::bit_cast<std::uint64_t>(p.x), std::bit_cast<std::uint64_t>(p.y),
                                            std::bit_cast<std::uint64_t>(p.z)};
    };
    const auto expectFlatPoints = [&](const vdArcSpan& arc, const vdArcSpan::Flattening& f, int first, int count) {
        std::vector<gePoint3> out(static_cast<std::size_t>(count));
        arc.InnerFlatPoints(f, first, count, out.data());
        for (int k = 0; k < count; ++k)
            EXPECT_EQ(pointBits(out[static_cast<std::size_t>(k)]), pointBits(arc.FlatPoint(f, first + k))) << k;
    };
    using Change = void (*)(vdArcSpan::Flattening&);
    const Change changes[] = {
        [](vdArcSpan::Flattening& f) { f.centre.x = std::nextafter(f.centre.x, 1e9); },
        [](vdArcSpan::Flattening& f) { f.centre.y = std::nextafter(f.centre.y, 1e9); },
        [](vdArcSpan::Flattening& f) { f.radius = std::nextafter(f.radius, 1e9); },
        [](vdArcSpan::Flattening& f) { f.startAngle = std::nextafter(f.startAngle, 1e9); },
        [](vdArcSpan::Flattening& f) { f.step = std::nextafter(f.step, 1e9); },
        [](vdArcSpan::Flattening& f) { --f.chords; },
    };
    for (const vdArcSpan& arc : kArcs) {
        for (double tolerance : {0.01, 0.1, 1e-4}) {
            SCOPED_TRACE(testing::Message() << "bulge " << arc.Bulge() << " tolerance " << tolerance);
            const ArcSetUpScope scope;
            const vdArcSpan::Flattening f = arc.FlattenAt(tolerance);
            const int inner = f.chords - 1;
            if (inner < 1)
                continue;
            for (int pass = 0; pass < 2; ++pass)
                expectFlatPoints(arc, f, 1, inner);
            if (inner > 2)
                expectFlatPoints(arc, f, 2, inner - 1);
            for (const Change change : changes) {
                vdArcSpan::Flattening other = f;
                change(other);
                expectFlatPoints(arc, other, 1, other.chords - 1);
                expectFlatPoints(arc, f, 1, inner);
            }
            const gePoint3 s = arc.Start();
            const vdArcSpan raised({s.x, s.y, s.z + 2.5}, arc.End(), arc.Bulge());
            expectFlatPoints(raised, f, 1, inner);
        }
    }
}

// The points asked again are the kept ones: spoilt in the keep, they come
// back spoilt.
TEST(ArcSetUpMemo, InnerPointsAskedAgainComeFromTheKeep)
{
    const vdArcSpan arc({0, 0, 0}, {2, 0, 0}, 0.2);
    const ArcSetUpScope scope;
    const vdArcSpan::Flattening f = arc.FlattenAt(0.01);
    const int inner = f.chords - 1;
    ASSERT_GE(inner, 1);
    ASSERT_LE(inner, KeptFlatPoints::kMaxPoints);
    std::vector<gePoint3> out(static_cast<std::size_t>(inner));
    arc.InnerFlatPoints(f, 1, inner, out.data());
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    KeptFlatPoints& kept = tOpenArcSetUps.memo->PointsFor(
        {{bits(f.centre.x), bits(f.centre.y), bits(f.radius), bits(f.startAngle), bits(f.step)}});
    ASSERT_EQ(kept.count, inner);
    kept.xy[0] = 12345.0;
    arc.InnerFlatPoints(f, 1, inner, out.data());
    EXPECT_EQ(out[0].x, 12345.0);
}

} // namespace
