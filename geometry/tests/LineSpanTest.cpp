// Point, line and tab spans: kinds, copies, splits, measures and tangents.

#include "geometry/vdArcSpan.h"
#include "geometry/vdLineSpan.h"
#include "geometry/vdTabLineSpan.h"
#include "geometry/tests/SpanTestHelpers.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// Checks the span classes on their own, without a contour: kinds, copies, splits, nearest points,
// tangents and lengths. Kinds are read from the low byte of a type word, and splitting or copying
// may drop part of that word. Positions and lengths are mostly measured in the plane, with z
// carried along, while tab lines keep height ratios that become z only when applied. The last
// tests tie the measuring functions to the points that the Walk helper collects.
TEST(PointSpan, DefaultAndPointSpans)
{
    const vdSpan undefined;
    EXPECT_EQ(undefined.Type(), 255);
    EXPECT_FALSE(undefined.IsLineType() || undefined.IsArcType() || undefined.IsBezierType());
    EXPECT_EQ(undefined.Clone(), nullptr);

    const vdSpan point(gePoint3{1, 2, 3});
    auto copy = point.Clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Type(), 5);
    EXPECT_EQ(copy->Start(), point.Start());
    EXPECT_EQ(point.GetLength(0.1), 0);
    bool walked = true;
    EXPECT_TRUE(Walk(point, 0.1, false, &walked).empty());
    EXPECT_FALSE(walked);
    gePoint2 nearest(7, 7);
    EXPECT_EQ(point.ClosestDistSq({0, 0}, nullptr, &nearest), DBL_MAX);
    EXPECT_EQ(nearest, gePoint2(7, 7));
    std::unique_ptr<vdSpan> a, b;
    EXPECT_FALSE(point.Split(0.5, a, b));
}

TEST(LineSpan, KindPredicatesFollowTheLowByte)
{
    // One row per type word. Lead-ins, lead-outs and overcuts are also lines or arcs, so two
    // predicates can hold at once: 8 is a line and a lead-in, 11 an arc and a lead-in. The row
    // 0x107 shows that bits above the low byte are ignored, since it answers as kind 7.
    struct Case {
        int word;
        bool line, arc, bezier, leadIn, leadOut, overcut;
    };
    const Case cases[] = {
        {1, true, false, false, false, false, false},       {0x107, true, false, false, false, false, false},
        {0, false, true, false, false, false, false},       {6, false, false, true, false, false, false},
        {8, true, false, false, true, false, false},        {11, false, true, false, true, false, false},
        {9, true, false, false, false, true, false},        {12, false, true, false, false, true, false},
        {10, true, false, false, false, false, true},       {13, false, true, false, false, false, true},
        {5, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const vdSpan span({0, 0, 0}, {1, 0, 0}, c.word);
        EXPECT_EQ(span.IsLineType(), c.line) << c.word;
        EXPECT_EQ(span.IsArcType(), c.arc) << c.word;
        EXPECT_EQ(span.IsBezierType(), c.bezier) << c.word;
        EXPECT_EQ(span.IsLeadInType(), c.leadIn) << c.word;
        EXPECT_EQ(span.IsLeadOutType(), c.leadOut) << c.word;
        EXPECT_EQ(span.IsOvercutType(), c.overcut) << c.word;
    }
}

TEST(LineSpan, EvaluationNearestPointAndTangents)
{
    const vdLineSpan line({0, 0, 0}, {2, 0, 5});
    EXPECT_EQ(line.PointAtParameter(1.5), gePoint2(3, 0));
    double t = -1;
    gePoint2 nearest;
    // The nearest point, in contrast, is clamped to the span. From (3, 1) it is the end (2, 0),
    // and the squared distance is 1 + 1 = 2.
    EXPECT_EQ(line.ClosestDistSq({3, 1}, &t, &nearest), 2.0);
    EXPECT_EQ(t, 1.0);
    EXPECT_EQ(nearest, gePoint2(2, 0));
    // With false the vector keeps the length of the line, with true it is scaled to length 1.
    EXPECT_EQ(line.StartVector(false), geVector2(2, 0));
    EXPECT_EQ(line.EndVector(true), geVector2(1, 0));

    const vdLineSpan degenerate({1, 1, 0}, {1, 1, 0});
    // A line without length has no direction, so (1, 0) is returned either way and a caller never
    // gets a zero vector from it.
    EXPECT_EQ(degenerate.StartVector(false), geVector2(1, 0));
    EXPECT_EQ(degenerate.StartVector(true), geVector2(1, 0));

    const auto points = Walk(line, 0.1);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].position, kFirstPoint);
    EXPECT_EQ(points[1].position, kLastPoint);
    EXPECT_EQ(points[1].point, gePoint3(2, 0, 5));
    EXPECT_EQ(line.GetLength(0), 2.0);  // 2D length
    // The chord includes z: sqrt(2 * 2 + 5 * 5), against the plane length of 2 above.
    EXPECT_NEAR(line.ChordLength(), std::sqrt(29.0), 1e-15);

    vdSnapPoint snap;
    line.GetSnapPoint(0, 0.1, snap);
    EXPECT_EQ(snap.kind, vdSnapKind::spanMidpoint);
    EXPECT_EQ(snap.position, gePoint2(1, 0));
}

TEST(LineSpan, SplitsAndCopies)
{
    const vdLineSpan leadIn({0, 0, 0}, {4, 0, 4}, ToTypeWord(vdSpanType::LeadInLine) | 0x100);
    std::unique_ptr<vdSpan> first, second;
    ASSERT_TRUE(leadIn.Split(0.5, first, second));
    // Both pieces of a real split become plain lines: the lead-in kind and the 0x100 bit are lost.
    EXPECT_EQ(first->TypeWord(), 1);
    EXPECT_EQ(second->TypeWord(), 1);
    EXPECT_EQ(first->End(), gePoint3(2, 0, 2));
    EXPECT_EQ(second->Start(), gePoint3(2, 0, 2));

    // A split at an end still returns true but yields one piece, a copy of the whole span, and
    // sets the other to null. Callers must test each piece before using it.
    ASSERT_TRUE(leadIn.Split(0.0, first, second));
    EXPECT_EQ(first, nullptr);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->TypeWord(), 8);  // the copy keeps the low byte only
    ASSERT_TRUE(leadIn.Split(1.0, first, second));
    EXPECT_TRUE(first);
    EXPECT_EQ(second, nullptr);
}

TEST(TabLineSpan, RatiosAreClampedAndInterpolated)
{
    vdTabLineSpan tab({0, 0, 0}, {4, 0, 0}, 2.0);
    EXPECT_EQ(tab.Type(), 7);
    // Ratios outside 0 to 1 are pulled to the nearer limit, here 0 and 1.
    tab.SetZParameters(-0.5, 2);
    EXPECT_EQ(tab.StartZParameter(), 0);
    EXPECT_EQ(tab.EndZParameter(), 1);
    EXPECT_TRUE(tab.Is3D());

    tab.SetZParameters(1, 0);
    std::unique_ptr<vdSpan> first, second;
    // The ratio falls from 1 to 0, so a quarter of the way along it is 1 - 0.25 = 0.75. Both
    // pieces take that value at the cut, which keeps the heights continuous.
    ASSERT_TRUE(tab.Split(0.25, first, second));
    auto* a = dynamic_cast<vdTabLineSpan*>(first.get());
    auto* b = dynamic_cast<vdTabLineSpan*>(second.get());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Type(), 7);
    EXPECT_EQ(a->StartZParameter(), 1);
    EXPECT_EQ(a->EndZParameter(), 0.75);
    EXPECT_EQ(b->StartZParameter(), 0.75);
    EXPECT_EQ(b->EndZParameter(), 0);
    EXPECT_EQ(a->Thickness(), 2.0);

    // A copy is flat: ratios 1 and 1.
    auto copy = tab.Clone();
    EXPECT_FALSE(static_cast<vdTabLineSpan&>(*copy).Is3D());

    tab.SetZParameters(0.5, 1);
    tab.ApplyZParameters(false);
    // Height is ratio times thickness: 0.5 * 2 = 1 at the start and 1 * 2 = 2 at the end. The
    // second call leaves the start at 1, so applying again does not add the height twice.
    EXPECT_EQ(tab.Start().z, 1.0);
    tab.ApplyZParameters(true);
    EXPECT_EQ(tab.Start().z, 1.0);
    EXPECT_EQ(tab.End().z, 2.0);
}

TEST(LineSpan, AppendPointsAndLengthOfArcsAtDefaultTolerance)
{
    const vdArcSpan half({0, 0, 0}, {20, 0, 0}, 1.0);
    // Tolerance 0 measures at 0.01: 36 chords of a radius-10 half circle.
    std::vector<gePoint2> points;
    // Even chords turn 5 degrees each and stray 10 * (1 - cos 2.5 degrees) = 0.0095 from the arc;
    // 35 chords would stray 0.0101, over the tolerance. Passing true adds the start point, hence
    // 37.
    EXPECT_EQ(half.AppendPoints(points, 0.01, false), 36);
    EXPECT_EQ(half.AppendPoints(points, 0.01, true), 37);
    double expected = 0;
    const auto walked = Walk(half, 0.01);
    for (std::size_t i = 1; i < walked.size(); ++i)
        expected += std::hypot(walked[i].point.x - walked[i - 1].point.x, walked[i].point.y - walked[i - 1].point.y);
    EXPECT_DOUBLE_EQ(half.GetLength(0), expected);
    // The chords add up to about 31.406 against 31.416 for the true arc, well inside the 0.05
    // allowed.
    EXPECT_NEAR(half.GetLength(0), 10 * std::numbers::pi, 0.05);
}

// The shortcut from the ends must answer as the flattened length does, on
// both sides of the length and for spans it does not apply to.
TEST(LineSpan, IsShorterThanAgreesWithTheFlattenedLength)
{
    constexpr double kLength = 1e-10;
    const vdSpan point(gePoint3{1, 2, 3});
    const vdLineSpan longLine({0, 0, 0}, {1, 0, 0});
    // Each axis moves by 0.8e-10, below the limit of 1e-10, but the length is 1.13e-10. A test of
    // the axes one by one would get this wrong.
    const vdLineSpan diagonal({5, 5, 0}, {5 + 0.8e-10, 5 + 0.8e-10, 0});
    const vdLineSpan tiny({5, 5, 0}, {5 + 0.5e-10, 5, 0});
    const vdLineSpan steep({5, 5, 0}, {5, 5 + 3e-10, 0});
    const vdArcSpan halfCircle({0, 0, 0}, {20, 0, 0}, 1.0);
    // Start and end coincide while the length is about 31.4, so the distance between the ends says
    // nothing about this span.
    const vdArcSpan fullCircle({0, 0, 0}, {0, 0, 0}, {5, 0, 0}, true);
    const vdArcSpan tinyArc({1, 1, 0}, {1 + 0.3e-10, 1, 0}, 0.5);
    const vdSpan* spans[] = {&point, &longLine, &diagonal, &tiny, &steep, &halfCircle, &fullCircle, &tinyArc};
    for (const vdSpan* span : spans)
        for (double length : {kLength, 2 * kLength, 1.0, 100.0})
            for (double tolerance : {0.0, 0.01}) {
                SCOPED_TRACE(::testing::Message() << span->Type() << " " << span->GetLength(tolerance) << " "
                                                  << length);
                // The comparison is strict: a span exactly as long as the limit is not shorter.
                EXPECT_EQ(span->IsShorterThan(length, tolerance), span->GetLength(tolerance) < length);
            }
}

} // namespace
