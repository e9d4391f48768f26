// Clean-up of offset and carving paths: tidy, square corners, zero runs,
// depth paths and the spike passes.

#include "geometry/tests/ContourTestHelpers.h"
#include "geometry/vdToolProfile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kEntry = 4;  // TempLine3
constexpr int kExit = 3;   // TempLine2

// A tool with a flat of the given radius whose height grows by `factor` per
// unit of radius beyond the flat (a V-bit when the flat is 0).
class LinearProfile : public vdToolProfile {
public:
    LinearProfile(double flat, double factor) : flat_(flat), factor_(factor) {}
    double GetHeightAtRadius(float radius, bool) const override { return factor_ * std::max(0.0, radius - flat_); }
    double GetFlatRadius(bool) const override { return flat_; }

private:
    double flat_, factor_;
};

// A round-nosed tool: the height grows with the square of the radius.
class QuadraticProfile : public vdToolProfile {
public:
    double GetHeightAtRadius(float radius, bool) const override { return double(radius) * radius; }
    double GetFlatRadius(bool) const override { return 0.0; }
};

std::vector<gePoint3> Ends(const vdContour& c)
{
    std::vector<gePoint3> points;
    if (!c.IsEmpty())
        points.push_back(c.StartPoint3D());
    for (const auto& span : c.Spans())
        points.push_back(span->End());
    return points;
}

void ExpectPoint(const gePoint3& actual, const gePoint3& expected, double eps = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// ---------------------------------------------------------------- Tidy

// Two lines whose extensions meet at (0, 0) with an arc between them whose
// middle is that point: sagitta 0.1.
std::unique_ptr<vdContour> LineArcLine(double tolerance)
{
    auto c = std::make_unique<vdContour>(-1, tolerance);
    c->AddLine({-10, -1, 0}, {-1, -0.1, 0}, 1);
    c->AppendSpan(std::make_unique<vdArcSpan>(gePoint3{-1, -0.1, 0}, gePoint3{1, -0.1, 0}, gePoint2{0, 0}));
    c->AddLine({1, -0.1, 0}, {10, -1, 0}, 1);
    return c;
}

TEST(Tidy, FlatArcBetweenLinesBecomesTheirCorner)
{
    auto c = LineArcLine(0.2);  // sagitta 0.5 T
    c->Tidy();
    ASSERT_EQ(c->GetSpanCount(), 2);
    EXPECT_EQ(CountKind(*c, 1), 2);
    ExpectPoint(c->GetFirstSpan()->End(), {0, 0, 0});
    ExpectChained(*c, false);
}

// With chords asked for, the lines stay where they end and the arc becomes
// the line between its ends.
TEST(Tidy, FlatArcBetweenLinesBecomesItsChordWhenAsked)
{
    auto c = LineArcLine(0.2);
    c->Tidy(vdContour::TidyCorners::Chord);
    ASSERT_EQ(c->GetSpanCount(), 3);
    EXPECT_EQ(CountKind(*c, 1), 3);
    ExpectPoint(c->GetFirstSpan()->End(), {-1, -0.1, 0});
    ExpectPoint(c->GetSpanAt(1)->End(), {1, -0.1, 0});
    ExpectChained(*c, false);
}

// A tiny ring of two lines and a flat arc: the lines' crossing is the far
// end of both, so meeting there would turn both back and leave a ring of
// no area. The arc becomes its chord and the ring stays a triangle.
TEST(Tidy, LinesThatWouldTurnBackToMeetKeepTheirEndsAndTheArcBecomesItsChord)
{
    auto c = std::make_unique<vdContour>(-1, 0.05);
    c->AppendSpan(std::make_unique<vdArcSpan>(gePoint3{0, 0, 0}, gePoint3{0.02, 0, 0}, gePoint2{0.01, -0.0002}));
    c->AddLine({0.02, 0, 0}, {0.01, 0.01, 0}, 1);
    c->AddLine({0.01, 0.01, 0}, {0, 0, 0}, 1);
    const double before = c->GetSignedArea();
    c->Tidy();
    ASSERT_EQ(c->GetSpanCount(), 3);
    EXPECT_EQ(CountKind(*c, 1), 3);
    EXPECT_NEAR(c->GetSignedArea(), before, 0.05 * std::fabs(before));
    EXPECT_GT(c->GetSignedArea(), 0.0);
    ExpectChained(*c, true);
}

TEST(Tidy, ArcWithSagittaAboveTheToleranceStays)
{
    auto c = LineArcLine(0.05);  // sagitta 2 T
    c->Tidy();
    ASSERT_EQ(c->GetSpanCount(), 3);
    EXPECT_TRUE(c->GetSpanAt(1)->IsArcType());
}

TEST(Tidy, ZeroLengthSpanGoesAndItsNeighboursMeetAtItsMiddle)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine({0, 0, 0}, {5, 0, 0}, 1);
    auto tiny = std::make_unique<vdLineSpan>(gePoint3{5, 0, 0}, gePoint3{5, 0, 2e-11});
    c->AppendSpan(std::move(tiny));
    c->AddLine({5, 0, 2e-11}, {5, 5, 0}, 1);
    c->Tidy();
    ASSERT_EQ(c->GetSpanCount(), 2);
    ExpectPoint(c->GetFirstSpan()->End(), {5, 0, 1e-11}, 1e-15);
    ExpectChained(*c, false);
}

// ---------------------------------------------------------------- MakeOffsetsSquare

// The square (0, 0)-(10, 10) offset outward by 5: lines with quarter
// circles of radius 5 at the corners, counter-clockwise.
std::unique_ptr<vdContour> RoundedSquare()
{
    const double q = std::tan(std::numbers::pi / 8);
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine({0, -5, 0}, {10, -5, 0}, 1);
    c->ArcTo(gePoint3{15, 0, 0}, q);
    c->LineTo(gePoint3{15, 10, 0});
    c->ArcTo(gePoint3{10, 15, 0}, q);
    c->LineTo(gePoint3{0, 15, 0});
    c->ArcTo(gePoint3{-5, 10, 0}, q);
    c->LineTo(gePoint3{-5, 0, 0});
    c->ArcTo(gePoint3{0, -5, 0}, q);
    return c;
}

struct SquareCase {
    double maxReach;
    bool sameTurn;
    bool changed;
};

class MakeOffsetsSquareCases : public testing::TestWithParam<SquareCase> {};

// The corner lies 5·√2 - 5 (about 2.0711) beyond each arc.
TEST_P(MakeOffsetsSquareCases, SwitchesAtTheCornersReach)
{
    const SquareCase k = GetParam();
    auto c = RoundedSquare();
    EXPECT_EQ(c->MakeOffsetsSquare(5, k.sameTurn, k.maxReach), k.changed);
    if (!k.changed) {
        EXPECT_EQ(c->GetSpanCount(), 8);
        return;
    }
    ASSERT_EQ(c->GetSpanCount(), 4);
    EXPECT_EQ(CountKind(*c, 1), 4);
    const std::vector<gePoint3> corners{{-5, -5, 0}, {15, -5, 0}, {15, 15, 0}, {-5, 15, 0}, {-5, -5, 0}};
    const std::vector<gePoint3> ends = Ends(*c);
    ASSERT_EQ(ends.size(), 5u);
    for (std::size_t i = 1; i < 5; ++i)
        ExpectPoint(ends[i], corners[i]);
    ExpectChained(*c, true);
}

INSTANTIATE_TEST_SUITE_P(Cases, MakeOffsetsSquareCases,
                         testing::Values(SquareCase{2.08, true, true}, SquareCase{2.06, true, false},
                                         SquareCase{1.0, true, false}, SquareCase{100, false, false}));

TEST(MakeOffsetsSquare, CornerBetweenCurvesBecomesTwoLines)
{
    // An arc whose neighbours are arcs cannot move them: two lines through
    // the corner take its place.
    const double q = std::tan(std::numbers::pi / 8);
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddArc({0, -5, 0}, {10, -5, 0}, 0.01, 0);
    c->ArcTo(gePoint3{15, 0, 0}, q);
    c->ArcTo(gePoint3{15, 10, 0}, 0.01);
    ASSERT_TRUE(c->MakeOffsetsSquare(5, true, 3));
    ASSERT_EQ(c->GetSpanCount(), 4);
    ExpectPoint(c->GetSpanAt(1)->End(), {15, -5, 0});
    ExpectChained(*c, false);
}

// ---------------------------------------------------------------- zero runs

TEST(ZeroRuns, LiftZeroRunsRaisesTheRunWithVerticalSteps)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine({0, 0, -1}, {1, 0, 0}, 1);
    c->AddLine({1, 0, 0}, {2, 0, 0}, 1);
    c->AddLine({2, 0, 0}, {3, 0, 0}, 1);
    c->AddLine({3, 0, 0}, {4, 0, -1}, 1);
    ASSERT_TRUE(c->LiftZeroRuns(0.5));
    const std::vector<gePoint3> expected{{0, 0, -1},  {1, 0, 0},   {1, 0, 0.5}, {2, 0, 0.5},
                                         {3, 0, 0.5}, {3, 0, 0},   {4, 0, -1}};
    const std::vector<gePoint3> ends = Ends(*c);
    ASSERT_EQ(ends.size(), expected.size());
    for (std::size_t i = 0; i < ends.size(); ++i)
        ExpectPoint(ends[i], expected[i]);
    ExpectChained(*c, false);
    EXPECT_FALSE(c->LiftZeroRuns(0));
}

TEST(ZeroRuns, RemoveZeroLoopsDropsALoopAlongTheBoundary)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine({0, 0, -1}, {1, 0, 0}, 1);
    c->AddLine({1, 0, 0}, {2, 0, 0}, 1);
    c->AddLine({2, 0, 0}, {1.5, 1, 0}, 1);
    c->AddLine({1.5, 1, 0}, {1, 0, 0}, 1);
    c->AddLine({1, 0, 0}, {3, -1, -1}, 1);
    c->AddLine({3, -1, -1}, {0, 0, -1}, 1);
    ASSERT_TRUE(c->RemoveZeroLoops());
    EXPECT_EQ(c->GetSpanCount(), 3);
    ExpectChained(*c, true);
}

TEST(ZeroRuns, ContourWhollyAtZeroLosesEverySpan)
{
    auto c = Square(0, 0, 10);
    ASSERT_TRUE(c->RemoveZeroLoops());
    EXPECT_TRUE(c->IsEmpty());
    auto open = std::make_unique<vdContour>(-1, 0.001);
    open->AddLine({0, 0, 0}, {1, 0, 0}, 1);
    EXPECT_FALSE(open->RemoveZeroLoops());
}

// ---------------------------------------------------------------- depth paths

struct DepthCase {
    double flat;
    bool startOnBoundary;
    std::vector<gePoint3> ends;
};

class CreateDepthContourCases : public testing::TestWithParam<DepthCase> {};

// A line from the boundary (clearance 0) to a clearance of 4; the tool's
// height grows by 2 per unit of radius beyond its flat.
TEST_P(CreateDepthContourCases, FlatCutsAtZeroNearTheBoundary)
{
    const DepthCase k = GetParam();
    const LinearProfile tool(k.flat, 2);
    auto c = std::make_unique<vdContour>(-1, 0.001);
    if (k.startOnBoundary)
        c->AddLine({0, 0, 0}, {4, 0, -4}, 2);
    else
        c->AddLine({0, 0, -4}, {4, 0, 0}, 2);
    auto depth = c->CreateDepthContour(&tool, true);
    ASSERT_TRUE(depth);
    const std::vector<gePoint3> ends = Ends(*depth);
    ASSERT_EQ(ends.size(), k.ends.size());
    for (std::size_t i = 0; i < ends.size(); ++i)
        ExpectPoint(ends[i], k.ends[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreateDepthContourCases,
    testing::Values(DepthCase{1, true, {{0, 0, 0}, {1, 0, 0}, {4, 0, -6}}},
                    DepthCase{1, false, {{0, 0, -6}, {3, 0, 0}, {4, 0, 0}}},
                    DepthCase{5, true, {{0, 0, 0}, {4, 0, 0}}}, DepthCase{5, false, {{0, 0, 0}, {4, 0, 0}}},
                    // A V-bit: no flat, one line at its depths.
                    DepthCase{0, true, {{0, 0, 0}, {4, 0, -8}}}));

TEST(CreateDepthContour, ArcsAreCutLevelAndAClosedChainStaysClosed)
{
    const LinearProfile vbit(0, 1);
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine({0, 0, -1}, {4, 0, -2}, 1);
    c->AddArc({4, 0, -2}, {4, 4, -2}, 0.5, 0);
    c->AddLine({4, 4, -2}, {0, 0, -1}, 1);
    auto depth = c->CreateDepthContour(&vbit, true);
    ASSERT_TRUE(depth);
    ASSERT_EQ(depth->GetSpanCount(), 3);
    const vdSpan* arc = depth->GetSpanAt(1);
    ASSERT_TRUE(arc->IsArcType());
    EXPECT_DOUBLE_EQ(arc->Start().z, -2);
    EXPECT_DOUBLE_EQ(arc->End().z, -2);
    ExpectChained(*depth, true);
    EXPECT_FALSE(c->CreateDepthContour(nullptr, true));
    EXPECT_FALSE(vdContour().CreateDepthContour(&vbit, true));
}

TEST(CreateDepthContour, CurveIsCutAlongItsChordAsAPlainLine)
{
    const LinearProfile vbit(0, 1);
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddBezier({0, 0, -1}, {4, 0, -1}, {1, 1}, {3, 1});
    auto depth = c->CreateDepthContour(&vbit, true);
    ASSERT_TRUE(depth);
    ASSERT_EQ(depth->GetSpanCount(), 1);
    EXPECT_EQ(depth->GetFirstSpan()->Type(), 1);
    EXPECT_TRUE(depth->GetFirstSpan()->IsKindOf(RUNTIME_CLASS(vdLineSpan)));
}

TEST(CreateDepthContour, CurvedProfileHalvesALineAtMostFourLevelsDeep)
{
    const QuadraticProfile ball;
    auto c = std::make_unique<vdContour>(-1, 1e-6);
    c->AddLine({0, 0, -1}, {16, 0, -17}, 1);
    auto depth = c->CreateDepthContour(&ball, true);
    ASSERT_TRUE(depth);
    EXPECT_EQ(depth->GetSpanCount(), 16);
    // Every joint lies on the profile.
    for (const auto& span : depth->Spans()) {
        const double r = 1 + span->End().x;
        EXPECT_NEAR(span->End().z, -r * r, 1e-3 * r * r);
    }
}

// ---------------------------------------------------------------- carving paths

// The square (0, 0)-(10, 10) with a spike from (4, 0) up to (4.5, 3) and
// back to (4 + gap, 0). With `wrap` the contour starts at the spike's tip,
// so that its legs straddle the tail/head wrap.
std::unique_ptr<vdContour> SpikedSquare(double gap, bool wrap)
{
    const gePoint3 a{4, 0, 0}, tip{4.5, 3, 0}, c{4 + gap, 0, 0};
    auto s = std::make_unique<vdContour>(-1, 0.001);
    auto sides = [&] {
        if (gap > 0)
            Leg(*s, c, {10, 0, 0}, 1);
        else
            Leg(*s, a, {10, 0, 0}, 1);
        Leg(*s, {10, 0, 0}, {10, 10, 0}, 1);
        Leg(*s, {10, 10, 0}, {0, 10, 0}, 1);
        Leg(*s, {0, 10, 0}, {0, 0, 0}, 1);
        Leg(*s, {0, 0, 0}, a, 1);
    };
    if (wrap) {
        Leg(*s, tip, c, kExit);
        sides();
        Leg(*s, a, tip, kEntry);
    } else {
        Leg(*s, {0, 0, 0}, a, 1);
        Leg(*s, a, tip, kEntry);
        Leg(*s, tip, c, kExit);
        if (gap > 0)
            Leg(*s, c, {10, 0, 0}, 1);
        else
            Leg(*s, a, {10, 0, 0}, 1);
        Leg(*s, {10, 0, 0}, {10, 10, 0}, 1);
        Leg(*s, {10, 10, 0}, {0, 10, 0}, 1);
        Leg(*s, {0, 10, 0}, {0, 0, 0}, 1);
    }
    return s;
}

class TidyCarvePathWrap : public testing::TestWithParam<bool> {};

TEST_P(TidyCarvePathWrap, SpikeReturningToItsBaseIsRemoved)
{
    auto c = SpikedSquare(0, GetParam());
    ASSERT_TRUE(c->IsClosed());
    ASSERT_TRUE(c->TidyCarvePath(1));
    EXPECT_EQ(c->GetSpanCount(), 5);
    EXPECT_EQ(CountKind(*c, 1), 5);
    ExpectChained(*c, true);
    EXPECT_NEAR(c->Area(), 100, 1e-9);
}

TEST_P(TidyCarvePathWrap, SpikeEndingOneApartBecomesTwoHalvesOfOneArc)
{
    auto c = SpikedSquare(1, GetParam());
    ASSERT_TRUE(c->IsClosed());
    ASSERT_TRUE(c->TidyCarvePath(1));
    ASSERT_EQ(c->GetSpanCount(), 7);
    ASSERT_EQ(CountKind(*c, 0), 2);
    EXPECT_EQ(CountKind(*c, kEntry) + CountKind(*c, kExit), 0);
    ExpectChained(*c, true);
    // The halves: (4, 0) to the arc's middle to (5, 0), on one circle, with
    // no corner mark left.
    const vdArcSpan* halves[2] = {};
    int n = 0;
    for (const auto& span : c->Spans())
        if (span->IsArcType())
            halves[n++] = static_cast<const vdArcSpan*>(span.get());
    if (halves[0]->Start().x > halves[1]->Start().x)
        std::swap(halves[0], halves[1]);
    ExpectPoint(halves[0]->Start(), {4, 0, 0});
    ExpectPoint(halves[1]->End(), {5, 0, 0});
    EXPECT_EQ(halves[0]->TypeWord(), 0);
    EXPECT_EQ(halves[1]->TypeWord(), 0);
    gePoint3 c0, c1;
    EXPECT_NEAR(halves[0]->RadiusAndCentre(c0), halves[1]->RadiusAndCentre(c1), 1e-9);
    ExpectPoint(c0, c1, 1e-9);
    EXPECT_NEAR(halves[0]->End().x, 4.5, 1e-9);
    EXPECT_GT(halves[0]->End().y, 0.0);
}

INSTANTIATE_TEST_SUITE_P(StartAtBaseOrTip, TidyCarvePathWrap, testing::Bool());

TEST(TidyCarvePath, TwoSpikesWhoseCornersCancelLeaveTheirBase)
{
    // (4, 0) up to a tip, down to (5, 0), up to a second tip and back to
    // (4, 0): the two corner arcs run from (4, 0) to (5, 0) and back.
    auto c = std::make_unique<vdContour>(-1, 0.001);
    Leg(*c, {0, 0, 0}, {4, 0, 0}, 1);
    Leg(*c, {4, 0, 0}, {4.2, 3, 0}, kEntry);
    Leg(*c, {4.2, 3, 0}, {5, 0, 0}, kExit);
    Leg(*c, {5, 0, 0}, {4.8, 3, 0}, kEntry);
    Leg(*c, {4.8, 3, 0}, {4, 0, 0}, kExit);
    Leg(*c, {4, 0, 0}, {10, 0, 0}, 1);
    Leg(*c, {10, 0, 0}, {10, 10, 0}, 1);
    Leg(*c, {10, 10, 0}, {0, 10, 0}, 1);
    Leg(*c, {0, 10, 0}, {0, 0, 0}, 1);
    ASSERT_TRUE(c->TidyCarvePath(1));
    EXPECT_EQ(c->GetSpanCount(), 5);
    EXPECT_EQ(CountKind(*c, 0), 0);
    ExpectChained(*c, true);
}

TEST(TidyCarvePath, CrossingCornerArcsAreCutAlongTheirCommonChord)
{
    // Two half circles of radius 2 about (0, 0) and (0.5, 0) whose sweeps
    // both hold the two points where the circles meet.
    auto marked = [](const gePoint3& s, const gePoint3& e) {
        auto arc = std::make_unique<vdArcSpan>(s, e, 1.0);
        arc->SetTypeWord(vdContour::kCornerMark);
        return arc;
    };
    auto c = std::make_unique<vdContour>(-1, 0.001);
    ASSERT_TRUE(c->AppendSpan(marked({0, -2, 0}, {0, 2, 0})));
    Leg(*c, {0, 2, 0}, {0.5, 2, 0}, 1);
    ASSERT_TRUE(c->AppendSpan(marked({0.5, 2, 0}, {0.5, -2, 0})));
    Leg(*c, {0.5, -2, 0}, {0, -2, 0}, 1);
    ASSERT_TRUE(c->IsClosed());
    c->ResolveCornerArcCrossings();
    ASSERT_EQ(c->GetSpanCount(), 8);
    EXPECT_EQ(CountKind(*c, 0), 4);
    for (const auto& span : c->Spans())
        EXPECT_EQ(span->TypeWord() & vdContour::kCornerMark, 0);
    const double y = std::sqrt(4 - 0.0625);
    ExpectPoint(c->GetSpanAt(1)->Start(), {0.25, -y, 0});
    ExpectPoint(c->GetSpanAt(1)->End(), {0.25, y, 0});
    ExpectChained(*c, true);
}

TEST(TidyCarvePath, OpenPathEndingInAReturningSpikeKeepsItsStart)
{
    // Nothing follows the spike on an open path: its head is not the
    // spike's follower.
    auto c = std::make_unique<vdContour>(-1, 0.001);
    Leg(*c, {0, 0, 0}, {10, 0, 0}, 1);
    Leg(*c, {10, 0, 0}, {12, 3, 0}, kEntry);
    Leg(*c, {12, 3, 0}, {10, 0, 0}, kExit);
    ASSERT_FALSE(c->IsClosed());
    ASSERT_TRUE(c->TidyCarvePath(1));
    ASSERT_EQ(c->GetSpanCount(), 1);
    ExpectPoint(c->StartPoint3D(), {0, 0, 0});
    ExpectPoint(c->EndPoint3D(), {10, 0, 0});
}

TEST(TidyCarvePath, PathWithinReachOfTheTipIsDropped)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    Leg(*c, {0, 0, 0}, {0.2, 0, 0}, 1);
    Leg(*c, {0.2, 0, 0}, {0.3, 0.3, 0}, kEntry);
    Leg(*c, {0.3, 0.3, 0}, {0.2, 0, 0}, kExit);
    Leg(*c, {0.2, 0, 0}, {0.4, 0, 0}, 1);
    EXPECT_FALSE(c->TidyCarvePath(1));
    EXPECT_TRUE(c->IsEmpty());

    auto legs = std::make_unique<vdContour>(-1, 0.001);
    Leg(*legs, {0, 0, 0}, {1, 1, 0}, kEntry);
    Leg(*legs, {1, 1, 0}, {2, 0, 0}, kExit);
    EXPECT_FALSE(legs->TidyCarvePath(1));
}

TEST(TrimShortLegs, ShortExitLegReachesTheSphereOnTheNextSpan)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    Leg(*c, {-5, 0, 0}, {0, 0, 0}, kEntry);
    Leg(*c, {0, 0, 0}, {0, 0.5, 0}, kExit);  // short: below 0.999 x 2
    Leg(*c, {0, 0.5, 0}, {0, 1, 0}, 1);       // inside the sphere: eaten
    Leg(*c, {0, 1, 0}, {5, 1, 0}, 1);         // crosses it at x = √3
    EXPECT_EQ(c->TrimAfterShortExitLegs(2), 1);
    ASSERT_EQ(c->GetSpanCount(), 3);
    ExpectPoint(c->GetSpanAt(1)->End(), {std::sqrt(3.0), 1, 0});
    EXPECT_EQ(c->GetSpanAt(2)->Type(), 1);
    ExpectChained(*c, false);
}

TEST(TrimShortLegs, ShortEntryLegAtTheHeadTrimsTheTailOfAClosedPath)
{
    // The entry leg starts the list; the spans before it are the tail.
    auto c = std::make_unique<vdContour>(-1, 0.001);
    Leg(*c, {0, 1, 0}, {0, 0, 0}, kEntry);
    Leg(*c, {0, 0, 0}, {5, -5, 0}, kExit);
    Leg(*c, {5, -5, 0}, {5, 1, 0}, 1);
    Leg(*c, {5, 1, 0}, {0, 1, 0}, 1);  // ends inside the sphere about (0, 0)
    ASSERT_TRUE(c->IsClosed());
    EXPECT_EQ(c->TrimBeforeShortEntryLegs(2), 1);
    ASSERT_EQ(c->GetSpanCount(), 4);
    ExpectPoint(c->GetFirstSpan()->Start(), {std::sqrt(3.0), 1, 0});
    ExpectChained(*c, true);
}

TEST(TrimShortLegs, CurveAfterAShortLegIsNotClipped)
{
    // Only lines and arcs are clipped against the sphere; a Bezier span
    // ends the trim.
    auto c = std::make_unique<vdContour>(-1, 0.001);
    Leg(*c, {0, 0, 0}, {0, 0.5, 0}, kExit);
    c->AddBezier({0, 0.5, 0}, {5, 0.5, 0}, {1, 2}, {4, 2});
    EXPECT_EQ(c->TrimAfterShortExitLegs(2), 1);
    EXPECT_EQ(c->GetSpanCount(), 2);
    ExpectChained(*c, false);
}

TEST(TrimShortLegs, LongerExitLegEndsThePendingTrim)
{
    // Trimming the span after the long leg would tear the path at the leg.
    auto c = std::make_unique<vdContour>(-1, 0.001);
    Leg(*c, {0, 0, 0}, {0, 0.5, 0}, kExit);
    Leg(*c, {0, 0.5, 0}, {0, -1.6, 0}, kExit);
    Leg(*c, {0, -1.6, 0}, {5, -1.6, 0}, 1);
    EXPECT_EQ(c->TrimAfterShortExitLegs(2), 1);
    EXPECT_EQ(c->GetSpanCount(), 3);
    ExpectChained(*c, false);
}

TEST(RemoveShortSpans, TinySpanMergesIntoItsNeighbours)
{
    for (bool atHead : {false, true}) {
        auto c = std::make_unique<vdContour>(-1, 0.001);
        if (atHead)
            Leg(*c, {0, 0, 0}, {0.000001, 0, 0}, 1);
        Leg(*c, atHead ? gePoint3{0.000001, 0, 0} : gePoint3{0, 0, 0}, {10, 0, 0}, 1);
        Leg(*c, {10, 0, 0}, {10, 10, 0}, 1);
        Leg(*c, {10, 10, 0}, {0, 0, 0}, 1);
        if (!atHead)
            Leg(*c, {0, 0, 0}, {0.000001, 0, 0}, 1);
        // Close exactly on the tiny span's end.
        if (!atHead)
            c->GetFirstSpan()->SetStartPoint3D({0.000001, 0, 0});
        ASSERT_TRUE(c->IsClosed());
        EXPECT_EQ(c->RemoveShortSpans(0.00001), 1) << atHead;
        EXPECT_EQ(c->GetSpanCount(), 3);
        ExpectPoint(c->StartPoint3D(), {0.0000005, 0, 0});
        ExpectChained(*c, true);
    }
}

TEST(IsDegenerateCarvePiece, FourSpansOfMostlyLegsOrOneTinySpan)
{
    auto legs = std::make_unique<vdContour>(-1, 0.001);
    Leg(*legs, {0, 0, 0}, {1, 0, 0}, 1);
    Leg(*legs, {1, 0, 0}, {2, 1, 0}, kEntry);
    Leg(*legs, {2, 1, 0}, {3, 0, 0}, kExit);
    Leg(*legs, {3, 0, 0}, {4, 1, 0}, kEntry);
    EXPECT_TRUE(legs->IsDegenerateCarvePiece());
    legs->GetSpanAt(2)->SetTypeWord(1);
    EXPECT_FALSE(legs->IsDegenerateCarvePiece());

    auto tiny = std::make_unique<vdContour>(-1, 0.001);
    Leg(*tiny, {0, 0, 0}, {0.0005, 0, 0}, 1);
    EXPECT_TRUE(tiny->IsDegenerateCarvePiece());
    tiny->GetFirstSpan()->SetEndPoint3D({0.002, 0, 0});
    EXPECT_FALSE(tiny->IsDegenerateCarvePiece());
}

} // namespace
