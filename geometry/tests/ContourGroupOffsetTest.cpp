// Offsetting contour groups: the post-processing on hand-made groups, then
// whole offsets through the Voronoi diagram, checked against Clipper.

#include "geometry/geMatrix3.h"
#include "geometry/tests/ClipperOffsetArea.h"
#include "geometry/tests/ContourTestHelpers.h"
#include "geometry/vdContourGroup.h"
#include "tests/support/LetterOutlines.h"
#include "tests/support/TestProgress.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// For tests that check guids or starts. With only keepArcs set, as in some ring counts below, no
// match to the sources is asked for.
const vdOffsetOptions kMatched{.keepArcs = true, .matchSources = true};

// Only Data1 varies and the other fields are zeroed, so two of these guids are equal exactly when
// their numbers are.
GUID MakeGuid(std::uint32_t n)
{
    GUID g{};
    g.Data1 = n;
    return g;
}

// Clockwise contours count as negative, so the sum shows which contours are left and also which
// way they run.
double SignedAreaSum(const vdContourGroup& group)
{
    double area = 0.0;
    for (const vdContour* c : group)
        area += c->GetSignedArea();
    return area;
}

// The offset at 2 of the line (0,0)-(10,0), counter-clockwise from (0,-2)
// and then turned to start at span `startSpan`.
std::unique_ptr<vdContour> Stadium(int startSpan)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine2D({0, -2}, {10, -2}, 1);
    // The bulge is the tangent of a quarter of the sweep, positive for counter-clockwise. 1.0 is
    // tan(45 degrees), a half circle, here round the line's end (10, 0) with radius 2.
    c->AddArc2D({10, -2}, {10, 2}, 1.0, 0);
    c->AddLine2D({10, 2}, {0, 2}, 1);
    c->AddArc2D({0, 2}, {0, -2}, 1.0, 0);
    // Spans 0 and 2 are the straight sides, 1 and 3 the caps. Starting at 0 or 2 therefore puts a
    // cap last, starting at 1 or 3 puts one first.
    c->SetStartSpan(c->GetSpanAt(startSpan));
    return c;
}

std::unique_ptr<vdContour> Line(gePoint2 a, gePoint2 b)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine2D(a, b, 1);
    return c;
}

void ExpectSegment(const vdContour& c, gePoint2 start, gePoint2 end)
{
    // The distances are squared: 1e-12 allows a point to be 1e-6 off. Start and end are compared
    // separately, so a segment running backwards fails.
    EXPECT_LT(DistBetweenPointsSq(c.StartPoint2D(), start), 1e-12)
        << c.StartPoint2D().x << "," << c.StartPoint2D().y;
    EXPECT_LT(DistBetweenPointsSq(c.EndPoint2D(), end), 1e-12) << c.EndPoint2D().x << "," << c.EndPoint2D().y;
}

TEST(ContourGroupDeleteLargest, DropsTheLargestAbsoluteAreaAndTheFirstOfEqualOnes)
{
    vdContourGroup group;
    group.AddTail(Square(0, 0, 2));
    group.AddTail(Square(10, 0, 5, true)); // clockwise: negative area, largest
    group.AddTail(Square(20, 0, 3));
    group.DeleteLargest();
    ASSERT_EQ(group.Count(), 2);
    // The survivors give 4 + 9 = 13. A comparison of signed areas would have dropped the 9 and
    // left 4 - 25 = -21.
    EXPECT_NEAR(SignedAreaSum(group), 4 + 9, 1e-9);

    vdContourGroup equal;
    equal.AddTail(Square(0, 0, 2));
    equal.AddTail(Square(10, 0, 2));
    // The id is the only thing checked that tells the two equal squares apart: once it is gone,
    // the first one was dropped.
    equal.GetHead()->SetId(7);
    equal.DeleteLargest();
    ASSERT_EQ(equal.Count(), 1);
    EXPECT_NE(equal.GetHead()->Id(), 7);

    vdContourGroup empty;
    // An empty group is a valid input and simply stays empty.
    empty.DeleteLargest();
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(ContourGroupCutAtEndCaps, TheArcsRoundTheSourceEndsGoWhereverTheContourStarts)
{
    const auto source = Line({0, 0}, {10, 0});
    // Starting on a line, on a cap (removed from the head) and with a cap
    // last (removed from the tail).
    for (int start = 0; start < 4; ++start) {
        SCOPED_TRACE(start);
        // The contour is handed over and cut up, while the source is only lent and serves all four
        // rounds.
        std::unique_ptr<vdContourGroup> pieces = vdContourGroup::CutAtEndCaps(Stadium(start), 2, source.get());
        ASSERT_TRUE(pieces);
        // Two caps part two straight sides, so each start must give two pieces of one line. A cap
        // left behind would show up as an extra span or as an arc.
        ASSERT_EQ(pieces->Count(), 2);
        for (const vdContour* piece : *pieces) {
            ASSERT_EQ(piece->GetSpanCount(), 1);
            EXPECT_TRUE(piece->GetFirstSpan()->IsLineType());
        }
    }
}

TEST(ContourGroupCutAtEndCaps, APieceOfCapsOnlyLeavesNothingAndOtherArcsStay)
{
    const auto source = Line({0, 0}, {10, 0});
    auto caps = std::make_unique<vdContour>(-1, 0.001);
    // A half circle of radius 2 round the source's end (10, 0), with no line beside it. The result
    // is a null pointer, not an empty group, so callers must test it before use.
    caps->AddArc2D({10, -2}, {10, 2}, 1.0, 0);
    EXPECT_FALSE(vdContourGroup::CutAtEndCaps(std::move(caps), 2, source.get()));

    // An arc round another centre is not a cap.
    auto other = std::make_unique<vdContour>(-1, 0.001);
    // This half circle has the cap's radius of 2, but its centre (5, 0) is the middle of the
    // source. The radius alone must not make an arc a cap.
    other->AddArc2D({5, -2}, {5, 2}, 1.0, 0);
    other->LineTo(gePoint2{0, 2});
    std::unique_ptr<vdContourGroup> kept = vdContourGroup::CutAtEndCaps(std::move(other), 2, source.get());
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->Count(), 1);
    // Both the arc and the line after it survive, still as one contour.
    EXPECT_EQ(kept->GetHead()->GetSpanCount(), 2);
}

TEST(ContourGroupKeepSide, KeepsThePieceOnTheChosenSideRunningWithTheSource)
{
    const auto source = Line({0, 0}, {10, 0});
    // The expected start and end are the same for both values of givenBackwards, so the result
    // must follow the source's direction and not that of the piece.
    struct Case {
        bool right;
        bool givenBackwards;
        gePoint2 start, end;
    };
    // The source runs towards positive x, so its right side is y = -2 and its left side y = 2.
    const Case cases[] = {
        {true, false, {0, -2}, {10, -2}},
        {true, true, {0, -2}, {10, -2}},
        {false, false, {0, 2}, {10, 2}},
        {false, true, {0, 2}, {10, 2}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.right << k.givenBackwards);
        vdContourGroup pieces;
        // Two candidates lie at distance 2, one on each side. With the closed square and the line
        // at y = 5 added, exactly one of the four pieces may remain.
        pieces.AddTail(k.givenBackwards ? Line({10, -2}, {0, -2}) : Line({0, -2}, {10, -2}));
        pieces.AddTail(k.givenBackwards ? Line({10, 2}, {0, 2}) : Line({0, 2}, {10, 2}));
        pieces.AddTail(Square(3, 3, 1));
        pieces.AddTail(Line({0, 5}, {10, 5})); // not at the distance
        ASSERT_TRUE(pieces.KeepSide(k.right, 2, source.get()));
        ASSERT_EQ(pieces.Count(), 1);
        ExpectSegment(*pieces.GetHead(), k.start, k.end);
    }
}

TEST(ContourGroupKeepSide, PiecesOfABentSourceAreJoined)
{
    auto source = Line({0, 0}, {10, 0});
    source->LineTo(gePoint2{10, 10});
    vdContourGroup pieces;
    // The right side of an L turning left: two lines meeting outside the
    // corner through an arc, given as separate pieces.
    pieces.AddTail(Line({0, -2}, {10, -2}));
    auto corner = std::make_unique<vdContour>(-1, 0.001);
    // tan(pi / 8) is the bulge of a quarter turn: the arc runs round the source's corner (10, 0)
    // from (10, -2) to (12, 0).
    corner->AddArc2D({10, -2}, {12, 0}, std::tan(M_PI / 8), 0);
    corner->LineTo(gePoint2{12, 10});
    pieces.AddTail(std::move(corner));
    ASSERT_TRUE(pieces.KeepSide(true, 2, source.get()));
    // The two pieces share the point (10, -2). A join there gives one contour from the first
    // piece's start to the second one's end.
    ASSERT_EQ(pieces.Count(), 1);
    ExpectSegment(*pieces.GetHead(), {0, -2}, {12, 10});
}

TEST(ContourGroupKeepSide, RefusesMissingSourcesAndEmptyGroups)
{
    const auto source = Line({0, 0}, {10, 0});
    vdContourGroup empty;
    EXPECT_FALSE(empty.KeepSide(true, 2, source.get()));
    vdContourGroup pieces;
    pieces.AddTail(Line({0, -2}, {10, -2}));
    EXPECT_FALSE(pieces.KeepSide(true, 2, nullptr));
    // A contour of one point has no span and so no side to choose, which makes it as useless a
    // source as a null one.
    vdContour point(-1, 0.001);
    point.AppendPoint(gePoint2{1, 1});
    EXPECT_FALSE(pieces.KeepSide(true, 2, &point));
    // The refused calls leave the group as it was, so a caller still has its pieces after a
    // failure.
    EXPECT_EQ(pieces.Count(), 1);
}

TEST(ContourGroupOneSidedOffset, CutsTheOffsetOfAnOpenLineToOneSide)
{
    const auto source = Line({0, 0}, {10, 0});
    for (bool right : {true, false}) {
        vdContourGroup offsets;
        // Span 1 is a cap, so the contour to be cut begins in the middle of what has to go.
        offsets.AddTail(Stadium(1));
        ASSERT_TRUE(offsets.OneSidedOffset(2, right, source.get()));
        ASSERT_EQ(offsets.Count(), 1);
        // One call does the cutting and the choice of side. The piece left must also run from x =
        // 0 to x = 10, as the source does.
        ExpectSegment(*offsets.GetHead(), right ? gePoint2{0, -2} : gePoint2{0, 2},
                      right ? gePoint2{10, -2} : gePoint2{10, 2});
    }
    vdContourGroup untouched;
    untouched.AddTail(Stadium(0));
    // Distance zero counts as success with nothing to do: all four spans remain, caps included. A
    // closed or a null source is a refusal instead.
    EXPECT_TRUE(untouched.OneSidedOffset(0, true, source.get()));
    EXPECT_EQ(untouched.GetHead()->GetSpanCount(), 4);
    EXPECT_FALSE(untouched.OneSidedOffset(2, true, Square(0, 0, 1).get()));
    EXPECT_FALSE(untouched.OneSidedOffset(2, true, nullptr));
}

TEST(ContourGroupMatchOffsets, ASingleSourceGivesEveryOffsetItsGuidAndStart)
{
    vdContourGroup sources;
    auto square = Polygon({{10, 0}, {10, 10}, {0, 10}, {0, 0}}); // starts at (10,0)
    square->SetGuid(MakeGuid(5));
    sources.AddTail(std::move(square));
    vdContourGroup offsets;
    // The source square grown by 1, with corners from (-1, -1) to (11, 11). Of these, (11, -1) is
    // nearest to the source's start (10, 0).
    offsets.AddTail(Square(-1, -1, 12));
    offsets.AddTail(Line({0, 20}, {5, 20}));
    ASSERT_TRUE(sources.MatchOffsetsToSources(&offsets, 1, nullptr));
    for (const vdContour* c : offsets)
        EXPECT_EQ(c->Guid(), MakeGuid(5));
    // Start and end are given as the same point because the contour is closed: it was turned to
    // begin at the matching corner and not cut open.
    ExpectSegment(*offsets.GetHead(), {11, -1}, {11, -1});
    // The open offset keeps its start.
    ExpectSegment(*offsets.GetTail(), {0, 20}, {5, 20});
}

TEST(ContourGroupMatchOffsets, OffsetsFindTheirSourcesInTheContainmentTree)
{
    // An outer square with an island, and a second square apart.
    vdContourGroup sources;
    sources.AddTail(Square(0, 0, 20));
    sources.AddTail(Square(8, 8, 4, true));
    sources.AddTail(Square(30, 0, 10));
    // The guids count up in the order of the sources. Each offset group below lists its contours
    // in that order too, so counting again from 1 gives the expected guids.
    int n = 1;
    for (vdContour* c : sources)
        c->SetGuid(MakeGuid(n++));

    // Inward: the outer shrank (counter-clockwise), the island grew (clockwise).
    vdContourGroup inward;
    inward.AddTail(Square(1, 1, 18));
    // The grown island spans 7 to 13 and lies within the outer source as well as round its own, 8
    // to 12. Being inside the outer square must not be enough to match it.
    inward.AddTail(Square(7, 7, 6, true));
    inward.AddTail(Square(31, 1, 8));
    ASSERT_TRUE(sources.MatchOffsetsToSources(&inward, -1, nullptr));
    n = 1;
    for (const vdContour* c : inward)
        EXPECT_EQ(c->Guid(), MakeGuid(n++));
    // The outer offset starts at its corner nearest the source's start.
    EXPECT_LT(DistBetweenPointsSq(inward.GetHead()->StartPoint2D(), {1, 1}), 1e-12);

    // Outward: the outer grew, the island shrank.
    vdContourGroup outward;
    outward.AddTail(Square(-1, -1, 22));
    // Going outward the island shrinks to 9 to 11, so now it lies inside its own source instead of
    // round it. The sign of the distance tells the two cases apart.
    outward.AddTail(Square(9, 9, 2, true));
    outward.AddTail(Square(29, -1, 12));
    ASSERT_TRUE(sources.MatchOffsetsToSources(&outward, 1, nullptr));
    n = 1;
    for (const vdContour* c : outward)
        EXPECT_EQ(c->Guid(), MakeGuid(n++));
}

TEST(ContourGroupMatchOffsets, RefusesNoOffsetsAndDistanceZero)
{
    vdContourGroup sources;
    sources.AddTail(Square(0, 0, 20));
    vdContourGroup empty;
    EXPECT_FALSE(sources.MatchOffsetsToSources(nullptr, 1, nullptr));
    EXPECT_FALSE(sources.MatchOffsetsToSources(&empty, 1, nullptr));
    vdContourGroup offsets;
    offsets.AddTail(Square(1, 1, 18));
    // The group is not empty here, so the refusal comes from the distance alone.
    EXPECT_FALSE(sources.MatchOffsetsToSources(&offsets, 0, nullptr));
}

TEST(ContourGroupOffsetClosed, DistanceZeroGivesAnOrientedCopyAndLeavesTheSource)
{
    vdContourGroup group;
    // Both contours run the wrong way for their place: the outline is clockwise and the island
    // counter-clockwise. The copy must turn both, and the checks on the group show that the
    // originals keep their direction.
    group.AddTail(Square(0, 0, 20, true));
    group.AddTail(Square(5, 5, 5));
    std::unique_ptr<vdContourGroup> copy = group.OffsetClosed(0, 0, 1, kMatched, nullptr, nullptr);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->Count(), 2);
    EXPECT_TRUE(copy->GetHead()->IsCCW());
    EXPECT_TRUE(copy->GetTail()->IsCW());
    EXPECT_TRUE(group.GetHead()->IsCW());
    EXPECT_TRUE(group.GetTail()->IsCCW());

    vdContourGroup empty;
    // Nothing to offset gives null, at distance zero as well as at a real distance, and not an
    // empty group.
    EXPECT_FALSE(empty.OffsetClosed(0, 0, 1, kMatched, nullptr, nullptr));
    EXPECT_FALSE(empty.OffsetOpenAndClosed(1, 0, 1, kMatched, nullptr));
}

TEST(ContourGroupOffsetClosed, ACancelGivesNullWithoutAMessage)
{
    utRecordingMessageSink messages;
    vdContourGroup group;
    group.AddTail(Square(0, 0, 20));
    group.AddTail(Square(5, 5, 5, true));
    // Distance zero only copies and orients, but it must heed a cancel just as the real offsets to
    // either side do.
    for (double distance : {0.0, 1.0, -1.0}) {
        TestProgress progress(1);
        EXPECT_FALSE(group.OffsetClosed(distance, 0, 1, kMatched, nullptr, &progress));
    }
    EXPECT_TRUE(messages.Messages().empty());
}

} // namespace

// Whole offsets through the Voronoi diagram.
namespace {

// Builds closed contours from the outline's points, scaled. They keep the direction the outline
// has, so a caller that needs outlines and islands oriented must see to that itself.
std::unique_ptr<vdContourGroup> LetterGroup(char letter, double scale)
{
    const LetterOutline outline = LoadLetterOutline(letter);
    auto group = std::make_unique<vdContourGroup>();
    for (const LetterContour& points : outline.contours) {
        auto c = std::make_unique<vdContour>(-1, 0.001);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const LetterPoint& a = points[i];
            // The index wraps round, so the last line leads back to the first point and closes the
            // contour.
            const LetterPoint& b = points[(i + 1) % points.size()];
            c->AddLine2D({a.x * scale, a.y * scale}, {b.x * scale, b.y * scale}, 1);
        }
        group->AddTail(std::move(c));
    }
    return group;
}

// Spikes of random length between dents at the inner radius.
std::unique_ptr<vdContour> Star(std::mt19937& random, int spikes, double inner, double outer)
{
    // The generator comes in by reference and each star continues its sequence, so a star depends
    // on those drawn before it.
    std::uniform_real_distribution<double> radius(inner, outer);
    std::vector<gePoint2> points;
    for (int i = 0; i < 2 * spikes; ++i) {
        // The product with M_PI comes first and makes this a floating-point division; i / spikes
        // alone would be cut to a whole number. With 5 spikes the 10 points are 36 degrees apart.
        const double angle = M_PI * i / spikes;
        // Even points are spikes and draw a radius, odd ones are dents at the inner radius and
        // draw nothing.
        const double r = i % 2 ? inner : radius(random);
        points.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    auto c = std::make_unique<vdContour>(-1, 0.001);
    for (std::size_t i = 0; i < points.size(); ++i)
        c->AddLine2D(points[i], points[(i + 1) % points.size()], 1);
    return c;
}

// The offset and Clipper's agree in area within 0.1%.
void ExpectAreaLikeClipper(vdContourGroup& group, double distance)
{
    // The trace names the distance because many calls share these checks. A failed ASSERT leaves
    // only this function, and the calling test goes on with its next distance.
    SCOPED_TRACE(testing::Message() << "distance " << distance);
    utRecordingMessageSink messages;
    std::unique_ptr<vdContourGroup> offset = group.Offset(distance, 0, 1, true);
    ASSERT_TRUE(offset);
    // Clipper wants outer contours counter-clockwise and islands clockwise.
    std::unique_ptr<vdContourGroup> oriented = group.Offset(0, 0, 1, true);
    ASSERT_TRUE(oriented);
    const double ours = ExactSignedArea(*offset);
    const double theirs = ClipperArea(ClipperOffsetPaths(ToClipperPaths(*oriented, 1e-5), distance, 1e-5));
    // The tolerance grows with the area: 400 may differ by 0.4. It leaves room for curves that the
    // two sides approximate differently.
    EXPECT_NEAR(ours, theirs, 1e-3 * std::fabs(theirs));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST(ContourGroupOffsetEndToEnd, AnOutwardSquareOffsetIsOneRoundedContourWithTheSourcesIdentity)
{
    vdContourGroup group;
    group.AddTail(Square(0, 0, 10));
    group.GetHead()->SetGuid(MakeGuid(42));
    std::unique_ptr<vdContourGroup> offset = group.OffsetClosed(5, 0, 1, kMatched, nullptr, nullptr);
    ASSERT_TRUE(offset);
    ASSERT_EQ(offset->Count(), 1);
    const vdContour& c = *offset->GetHead();
    EXPECT_TRUE(c.IsClosed());
    EXPECT_TRUE(c.IsCCW());
    EXPECT_EQ(c.Guid(), MakeGuid(42));
    // The square's 100, four strips of 10 by 5 and four quarter circles of radius 5, which make
    // one full circle: about 378.54.
    EXPECT_NEAR(ExactSignedArea(*offset), 100 + 4 * 50 + 25 * M_PI, 1e-6);
    // The start is a span end next to the source's start corner.
    EXPECT_NEAR(std::sqrt(DistBetweenPointsSq(c.StartPoint2D(), {0, 0})), 5.0, 1e-6);
    EXPECT_EQ(c.StartPoint3D().z, 0.0);
}

TEST(ContourGroupOffsetEndToEnd, AnInwardOffsetShrinksTheOutlineAndGrowsTheIsland)
{
    vdContourGroup group;
    group.AddTail(Square(0, 0, 20));
    // The island is given counter-clockwise like the outline, so it must be recognised by where it
    // lies and not by its direction.
    group.AddTail(Square(8, 8, 4));
    group.GetHead()->SetGuid(MakeGuid(1));
    group.GetTail()->SetGuid(MakeGuid(2));
    std::unique_ptr<vdContourGroup> offset = group.OffsetClosed(-2, 0, 1, kMatched, nullptr, nullptr);
    ASSERT_TRUE(offset);
    ASSERT_EQ(offset->Count(), 2);
    // The outline shrinks to 16 by 16, or 256. The island of side 4 grows to 16 + 4 * 8 + 4 * pi,
    // about 60.57, and counts as negative. The limit of 100 below tells the two apart whatever
    // their order.
    EXPECT_NEAR(ExactSignedArea(*offset), 16 * 16 - (16 + 4 * 8 + 4 * M_PI), 1e-6);
    for (const vdContour* c : *offset) {
        const double area = c->Area();
        EXPECT_EQ(c->Guid(), MakeGuid(area > 100 ? 1 : 2));
        EXPECT_EQ(c->IsCCW(), area > 100);
    }
    // The source itself was not turned.
    EXPECT_TRUE(group.GetTail()->IsCCW());
}

TEST(ContourGroupOffsetEndToEnd, RepeatedOffsetsStepInUntilNothingIsLeft)
{
    vdContourGroup group;
    group.AddTail(Square(0, 0, 10));
    group.GetHead()->SetGuid(MakeGuid(9));
    // A count of 0 repeats the offset until nothing is left, with 1 as the step after the first
    // distance.
    std::unique_ptr<vdContourGroup> rings = group.OffsetClosed(-1, 1, 0, kMatched, nullptr, nullptr);
    ASSERT_TRUE(rings);
    std::vector<double> areas;
    for (const vdContour* c : *rings) {
        EXPECT_TRUE(c->IsClosed());
        EXPECT_NE(c->Guid(), MakeGuid(9)); // repeated offsets are not matched
        areas.push_back(ExactSignedArea(*c));
    }
    // Sorting through reverse iterators puts the largest area first, so the index below follows
    // the passes inwards.
    std::sort(areas.rbegin(), areas.rend());
    // The rings have sides 8, 6, 4 and 2, with areas 64, 36, 16 and 4. The next pass would reach
    // the centre exactly, so the test asks for at least four rings and not for exactly four.
    ASSERT_GE(areas.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(std::fabs(areas[i]), std::pow(8.0 - 2 * i, 2), 1e-6);

    // The same steps with a count of 2 stop after the second ring, although there is room for
    // more.
    std::unique_ptr<vdContourGroup> two = group.OffsetClosed(-1, 1, 2, {.keepArcs = true}, nullptr, nullptr);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->Count(), 2);
}

// Each pass of a repeated offset is the single offset at its distance, ring
// for ring: no ring is fused with its island where the two come close.
TEST(ContourGroupOffsetEndToEnd, RepeatedOffsetsOfLettersAreTheSingleOffsetsRingForRing)
{
    constexpr double kStepover = 0.08;
    constexpr int kPasses = 10;
    // The areas are sorted because only the set of rings has to agree, not the order in which the
    // two ways produce them.
    const auto ringAreas = [](const vdContourGroup& group) {
        std::vector<double> areas;
        for (const vdContour* c : group)
            areas.push_back(ExactSignedArea(*c));
        std::sort(areas.begin(), areas.end());
        return areas;
    };
    for (char letter : CommittedLetters()) {
        SCOPED_TRACE(letter);
        std::unique_ptr<vdContourGroup> group = LetterGroup(letter, 0.01);
        std::unique_ptr<vdContourGroup> repeated = group->Offset(-kStepover, kStepover, kPasses, true);
        ASSERT_TRUE(repeated);
        vdContourGroup singles;
        for (int pass = 1; pass <= kPasses; ++pass) {
            // Pass 3, for example, lies at -0.24, measured from the source and not from the ring
            // before. A null result means that nothing is left at that depth and adds no ring.
            std::unique_ptr<vdContourGroup> single = group->Offset(-kStepover * pass, 0, 1, true);
            if (single)
                singles.AppendGroup(std::move(single));
        }
        const std::vector<double> expected = ringAreas(singles);
        const std::vector<double> actual = ringAreas(*repeated);
        ASSERT_EQ(actual.size(), expected.size());
        // The tolerance is relative above an area of 1 and absolute below it, so tiny rings are
        // not held to less than 1e-6.
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-6 * std::max(1.0, std::fabs(expected[i])));
    }
}

TEST(ContourGroupOffsetEndToEnd, AnOpenLineIsOffsetToItsRightOrLeft)
{
    struct Case {
        double distance;
        double y;
    };
    // A positive distance goes to the right of the line's direction and a negative one to the
    // left: for a line towards positive x, y = -2 and y = 2.
    for (const Case k : {Case{2, -2}, Case{-2, 2}}) {
        SCOPED_TRACE(k.distance);
        vdContourGroup group;
        group.AddTail(Line({0, 0}, {10, 0}));
        group.GetHead()->SetGuid(MakeGuid(3));
        std::unique_ptr<vdContourGroup> offset = group.OffsetOpenAndClosed(k.distance, 0, 1, kMatched, nullptr);
        ASSERT_TRUE(offset);
        ASSERT_EQ(offset->Count(), 1);
        ExpectSegment(*offset->GetHead(), {0, k.y}, {10, k.y});
        EXPECT_EQ(offset->GetHead()->Guid(), MakeGuid(3));
    }
}

TEST(ContourGroupOffsetEndToEnd, OpenAndClosedContoursAreOffsetTogether)
{
    vdContourGroup group;
    group.AddTail(Square(20, 0, 10));
    auto bent = Line({0, 0}, {10, 0});
    bent->LineTo(gePoint2{10, 10});
    group.AddTail(std::move(bent));
    std::unique_ptr<vdContourGroup> offset = group.OffsetOpenAndClosed(1, 0, 1, {.keepArcs = true}, nullptr);
    ASSERT_TRUE(offset);
    // The square was added first, yet the open line's offset comes out at the head. Results of a
    // mixed group do not follow the order of the sources.
    ASSERT_EQ(offset->Count(), 2);
    // The bent line's right side first, one piece round the corner.
    const vdContour& side = *offset->GetHead();
    EXPECT_FALSE(side.IsClosed());
    ExpectSegment(side, {0, -1}, {11, 10});
    // The square of side 10 grown by 1: 100, four strips of 10 and four quarter circles that make
    // pi.
    EXPECT_NEAR(ExactSignedArea(*offset->GetTail()), 100 + 40 + M_PI, 1e-6);
}

TEST(ContourGroupOffsetEndToEnd, LetterOutlinesAgreeWithClipperInArea)
{
    for (char letter : CommittedLetters()) {
        SCOPED_TRACE(letter);
        std::unique_ptr<vdContourGroup> group = LetterGroup(letter, 0.01);
        for (double distance : {0.5, 2.0, -0.2, -0.5})
            ExpectAreaLikeClipper(*group, distance);
    }
}

// Shapes whose offsets cannot meet are offset one by one: the split must
// still let outward offsets within twice their distance fuse, and keep
// what an inward offset of one sees.
TEST(ContourGroupOffsetEndToEnd, ShapesFuseExactlyWhenTheyComeWithinTwiceTheDistance)
{
    struct Case {
        double distance;
        int contours;
    };
    // Two squares 1 apart.
    for (const Case k : {Case{0.49, 2}, Case{0.51, 1}, Case{-0.5, 2}}) {
        SCOPED_TRACE(k.distance);
        vdContourGroup group;
        group.AddTail(Square(0, 0, 10));
        group.AddTail(Square(11, 0, 10));
        std::unique_ptr<vdContourGroup> offset = group.Offset(k.distance, 0, 1, true);
        ASSERT_TRUE(offset);
        EXPECT_EQ(offset->Count(), k.contours);
        // The area also catches a fused shape whose overlap is counted twice, which the number of
        // contours would not show.
        ExpectAreaLikeClipper(group, k.distance);
    }
}

TEST(ContourGroupOffsetEndToEnd, LettersNearAndApartAgreeWithClipperInArea)
{
    // The sans letters side by side, from far apart to closer than twice
    // the outward distance.
    for (const double gap : {30.0, 1.5, 0.3}) {
        SCOPED_TRACE(gap);
        vdContourGroup group;
        double left = 0.0;
        for (char letter : CommittedLetters()) {
            std::unique_ptr<vdContourGroup> glyph = LetterGroup(letter, 0.01);
            const geBox2 box = glyph->BoundingBox2D();
            // Taking off box.minX puts the glyph's left edge exactly at left. The next glyph then
            // starts after its width and the gap, so the boxes never overlap.
            glyph->Transform(dz::geometry::TranslationMatrix2D({left - box.minX, 0.0}));
            left += box.XLength() + gap;
            group.AppendGroup(std::move(glyph));
        }
        for (double distance : {1.0, -0.3})
            ExpectAreaLikeClipper(group, distance);
    }
}

// Offsets until nothing is left reach as deep as a letter goes: each
// letter's rings are still those it has alone.
TEST(ContourGroupOffsetEndToEnd, RepeatedOffsetsOfLettersSetApartAreThoseOfEachAlone)
{
    // Takes a plain pointer so that a null result, an offset with nothing left, becomes an empty
    // list.
    const auto areas = [](const vdContourGroup* group) {
        std::vector<double> a;
        if (group)
            for (const vdContour* c : *group)
                a.push_back(ExactSignedArea(*c));
        std::sort(a.begin(), a.end());
        return a;
    };
    vdContourGroup line;
    std::vector<double> alone;
    double left = 0.0;
    for (char letter : {'O', 'B'}) {
        std::unique_ptr<vdContourGroup> glyph = LetterGroup(letter, 0.01);
        glyph->Transform(dz::geometry::TranslationMatrix2D({left, 0.0}));
        left += 25.0;
        // The glyph's own rings have to be measured before it is moved into the line below. The
        // temporary group lives until the end of this statement, long enough for areas to read it.
        const std::vector<double> own = areas(glyph->Offset(-0.5, 0.5, 0, true).get());
        alone.insert(alone.end(), own.begin(), own.end());
        line.AppendGroup(std::move(glyph));
    }
    // The two letters' lists were joined one after the other. Only after a common sort do they
    // compare index by index with the rings of the whole line.
    std::sort(alone.begin(), alone.end());
    const std::vector<double> together = areas(line.Offset(-0.5, 0.5, 0, true).get());
    ASSERT_EQ(together.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i)
        EXPECT_NEAR(together[i], alone[i], 1e-6 * std::max(1.0, std::fabs(alone[i])));
}

TEST(ContourGroupOffsetEndToEnd, ACircleKeptAsAnArcOffsetsToConcentricArcs)
{
    vdContourGroup group;
    group.AddTail(vdContour::CreateCircle(3, 4, 10, 0.001, 0));
    // The radius of 10 becomes 12 and 7, while the centre stays at (3, 4).
    for (double distance : {2.0, -3.0}) {
        SCOPED_TRACE(distance);
        std::unique_ptr<vdContourGroup> offset = group.Offset(distance, 0, 1, true);
        ASSERT_TRUE(offset);
        ASSERT_EQ(offset->Count(), 1);
        for (const auto& span : offset->GetHead()->Spans()) {
            // This must stop the test before the cast below, which is valid only for an arc span.
            ASSERT_TRUE(span->IsArcType());
            gePoint3 centre;
            EXPECT_NEAR(static_cast<const vdArcSpan&>(*span).RadiusAndCentre(centre), 10 + distance, 1e-6);
            EXPECT_NEAR(centre.x, 3, 1e-6);
            EXPECT_NEAR(centre.y, 4, 1e-6);
        }
        ExpectAreaLikeClipper(group, distance);
    }
}

TEST(ContourGroupOffsetEndToEnd, RandomStarsAgreeWithClipperInArea)
{
    // The fixed seed gives the same stars on every run, so a failure can be repeated. As the
    // generator is shared, star i needs the ones before it to be drawn first.
    std::mt19937 random(20240611);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        vdContourGroup group;
        // From 5 to 16 spikes: the more there are, the narrower the dents between them, where
        // outward offsets of neighbouring edges run into each other.
        group.AddTail(Star(random, 5 + i, 3, 12));
        for (double distance : {1.0, 0.25, -0.5})
            ExpectAreaLikeClipper(group, distance);
    }
}

} // namespace
