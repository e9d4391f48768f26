// Holding tabs: placing tab spans on a contour and shaping their heights.

#include "geometry/tests/ContourTestHelpers.h"
#include "geometry/vdArcSpan.h"
#include "geometry/vdTabArcSpan.h"
#include "geometry/vdTabLineSpan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace {

// Cuts holding tabs into small contours and checks where the tab spans land and which heights they
// get. A tab takes two steps: CreateTab, MakeTabOnSpan or ConvertSpanToTab turns a stretch of the
// contour into tab spans, and AddZMovesToTabs lifts them afterwards. TabPieces reads back the line
// tabs, whose type is 7, while arc tabs are found through IsTabSpan together with IsArcType.
// ExpectChained then checks the contour as a whole, with true for the closed shapes and false for
// the open one.
constexpr int kTab = 7;

struct Piece {
    gePoint3 start, end;
};

// Copies the end points out in contour order, so the result stays valid when the contour's spans
// are replaced later.
std::vector<Piece> TabPieces(const vdContour& c)
{
    std::vector<Piece> pieces;
    for (const auto& span : c.Spans())
        if (span->Type() == kTab)
            pieces.push_back({span->Start(), span->End()});
    return pieces;
}

void ExpectPoint(const gePoint3& actual, const gePoint3& expected, double eps = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST(CreateTab, TabAtTheMiddleOfASideCoversTheStretchAroundIt)
{
    auto c = Square(0, 0, 100);
    // The last argument limits how far the picked point may lie from the contour. The point is 1
    // below the bottom side, so 0.5 fails and must leave the four sides uncut, while 5 succeeds.
    EXPECT_FALSE(c->CreateTab({50, -1}, 10, 2, 0, 0.5));
    EXPECT_EQ(c->GetSpanCount(), 4);
    ASSERT_TRUE(c->CreateTab({50, -1}, 10, 2, 0, 5));
    const std::vector<Piece> tabs = TabPieces(*c);
    ASSERT_EQ(tabs.size(), 1u);
    // The nearest contour point is (50, 0), and half the width of 10 goes to each side of it: 45
    // to 55.
    ExpectPoint(tabs[0].start, {45, 0, 0});
    ExpectPoint(tabs[0].end, {55, 0, 0});
    // The bottom side becomes line, tab, line, so 4 - 1 + 3 = 6 spans.
    EXPECT_EQ(c->GetSpanCount(), 6);
    ExpectChained(*c, true);
}

TEST(CreateTab, TabAcrossACornerBecomesOneTabSpanOnEachSide)
{
    auto c = Square(0, 0, 100);
    // The tab runs from 93 to 103 along the outline. The corner is at 100, so 7 lie on the bottom
    // side and the other 3 climb the right side.
    ASSERT_TRUE(c->CreateTab({98, 0}, 10, 2, 0, 1));
    const std::vector<Piece> tabs = TabPieces(*c);
    ASSERT_EQ(tabs.size(), 2u);
    ExpectPoint(tabs[0].start, {93, 0, 0});
    ExpectPoint(tabs[0].end, {100, 0, 0});
    ExpectPoint(tabs[1].start, {100, 0, 0});
    ExpectPoint(tabs[1].end, {100, 3, 0});
    ExpectChained(*c, true);
}

TEST(CreateTab, TabWiderThanTheContourTakesNineTenthsOfIt)
{
    auto c = Square(0, 0, 10);
    ASSERT_TRUE(c->CreateTab({5, 0}, 50, 1, 0, 1));
    double length = 0;
    for (const auto& span : c->Spans())
        if (span->Type() == kTab)
            length += span->GetLength(0.001);
    // The outline is 40 long, so a width of 50 is cut down to 0.9 * 40 = 36. The sum runs over
    // several spans because the tab passes corners.
    EXPECT_NEAR(length, 36, 1e-9);
    ExpectChained(*c, true);
}

TEST(MakeTabOnSpan, TinyStretchIsLeftAlone)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine({0, 0, 0}, {0.1, 0, 0}, 1);
    // Read as fractions of the span, 0.3 to 0.305 is only 0.0005 of length on this 0.1 line. The
    // call still returns true, so success does not prove that a tab was made; only a null span
    // gives false here.
    EXPECT_TRUE(c->MakeTabOnSpan(c->GetFirstSpan(), 0.3, 0.305, 1));
    EXPECT_EQ(c->GetFirstSpan()->Type(), 1);
    EXPECT_FALSE(c->MakeTabOnSpan(nullptr, 0, 1, 1));
}

TEST(ConvertSpanToTab, ArcBecomesTabsThroughItsFlattenedPointsAtItsStartHeight)
{
    auto c = std::make_unique<vdContour>(-1, 0.01);
    // This leading line puts the arc at index 1, which lets span i be compared with flattened
    // point i below.
    c->AddLine({-1, 0, 1}, {0, 0, 1}, 1);
    c->AddArc({0, 0, 1}, {2, 0, 1}, 1.0, 0);
    std::vector<gePoint2> flat;
    // Must be taken before the conversion, which replaces the arc. With the start point included,
    // n points give n - 1 tab lines, and the leading line brings the span count back to n.
    const int n = c->GetSpanAt(1)->AppendPoints(flat, 0.01, true);
    ASSERT_TRUE(c->ConvertSpanToTab(c->GetSpanAt(1), 0.5));
    ASSERT_EQ(c->GetSpanCount(), n);
    for (int i = 1; i < n; ++i) {
        const auto* tab = dynamic_cast<const vdTabLineSpan*>(c->GetSpanAt(i));
        ASSERT_TRUE(tab);
        EXPECT_EQ(tab->Thickness(), 0.5);
        // The conversion stores the thickness but does not add it to z; the tabs stay at the arc's
        // height of 1.
        EXPECT_EQ(tab->Start().z, 1);
        EXPECT_EQ(tab->End().z, 1);
        EXPECT_EQ(tab->End().XY(), flat[i]);
    }
    ExpectChained(*c, false);
}

// A closed square (0, 0)-(20, 20) whose bottom side holds tab spans of the
// given lengths, starting at x = 2.
std::unique_ptr<vdContour> SquareWithTabs(std::initializer_list<double> lengths, double thickness)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    double x = 2;
    c->AddLine({0, 0, 0}, {x, 0, 0}, 1);
    for (double l : lengths) {
        c->AppendSpan(std::make_unique<vdTabLineSpan>(gePoint3{x, 0, 0}, gePoint3{x + l, 0, 0}, thickness));
        x += l;
    }
    // The lengths must add up to less than 18, or this line would have no length or run backwards.
    c->AddLine({x, 0, 0}, {20, 0, 0}, 1);
    c->LineTo(gePoint3{20, 20, 0});
    c->LineTo(gePoint3{0, 20, 0});
    c->LineTo(gePoint3{0, 0, 0});
    return c;
}

TEST(AddZMovesToTabs, SquareTabRisesAcrossAndDrops)
{
    auto c = SquareWithTabs({2}, 2);
    ASSERT_TRUE(c->AddZMovesToTabs(false));
    const std::vector<Piece> tabs = TabPieces(*c);
    // The rise and the drop are tab spans of their own with equal x and y at both ends, so one tab
    // turns into three pieces.
    ASSERT_EQ(tabs.size(), 3u);
    ExpectPoint(tabs[0].start, {2, 0, 0});
    ExpectPoint(tabs[0].end, {2, 0, 2});
    ExpectPoint(tabs[1].start, {2, 0, 2});
    ExpectPoint(tabs[1].end, {4, 0, 2});
    ExpectPoint(tabs[2].start, {4, 0, 2});
    ExpectPoint(tabs[2].end, {4, 0, 0});
    ExpectChained(*c, true);
}

TEST(AddZMovesToTabs, RampedTabRisesToItsMiddleAndFallsBack)
{
    // Lengths 4 and 6: the first span climbs to tent(0.4) = 0.8 of the
    // thickness; the second holds the middle and is split 1 along.
    auto c = SquareWithTabs({4, 6}, 2);
    ASSERT_TRUE(c->AddZMovesToTabs(true));
    const std::vector<Piece> tabs = TabPieces(*c);
    // The run goes from x = 2 to x = 12, so its middle is x = 7, where the full thickness of 2 is
    // reached. The third piece comes from the split there; a ramp adds no vertical moves.
    ASSERT_EQ(tabs.size(), 3u);
    ExpectPoint(tabs[0].start, {2, 0, 0});
    ExpectPoint(tabs[0].end, {6, 0, 1.6});
    ExpectPoint(tabs[1].end, {7, 0, 2});
    ExpectPoint(tabs[2].end, {12, 0, 0});
    ExpectChained(*c, true);
}

TEST(AddZMovesToTabs, ContourOfOnlyTabsIsLeftAsItIs)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AppendSpan(std::make_unique<vdTabLineSpan>(gePoint3{0, 0, 0}, gePoint3{5, 0, 0}, 1));
    c->AppendSpan(std::make_unique<vdTabLineSpan>(gePoint3{5, 0, 0}, gePoint3{5, 5, 0}, 1));
    // Success is reported although nothing is lifted: the count and the end heights stay as they
    // were. A contour without spans also returns true.
    ASSERT_TRUE(c->AddZMovesToTabs(false));
    ASSERT_EQ(c->GetSpanCount(), 2);
    EXPECT_EQ(c->GetFirstSpan()->Start().z, 0);
    EXPECT_EQ(c->GetLastSpan()->End().z, 0);
    EXPECT_TRUE(vdContour().AddZMovesToTabs(true));
}

// A square 20 across from (0, 0) whose corner at (20, 0) is rounded with a
// quarter arc of radius 3 about (17, 3).
std::unique_ptr<vdContour> RoundedCorner()
{
    auto c = std::make_unique<vdContour>(-1, 0.01);
    c->AddLine({0, 0, 0}, {17, 0, 0}, 1);
    // A bulge is the tangent of a quarter of the swept angle, so a 90 degree arc takes tan(22.5
    // degrees) = tan(pi / 8).
    c->AddArc({17, 0, 0}, {20, 3, 0}, std::tan(M_PI / 8), 0);
    c->LineTo(gePoint3{20, 20, 0});
    c->LineTo(gePoint3{0, 20, 0});
    c->LineTo(gePoint3{0, 0, 0});
    return c;
}

// A toolpath's level tab over a round corner keeps the arc under it: the
// pieces of the arc it covers become tab arcs, lifted with the run; a
// ramped tab, and the copy a stored preview takes, hold tab lines through
// the arc's points instead.
TEST(CreateTab, LevelTabKeepsTheArcUnderItWhenAsked)
{
    auto c = RoundedCorner();
    // The point is the cut-off corner, sqrt(18) - 3 = 1.24 from the arc and so within the reach of
    // 2. The arc is 4.71 long, and a tab of 8 centred on it runs about 1.64 onto each neighbouring
    // line.
    ASSERT_TRUE(c->CreateTab({20, 0}, 8, 2, 0, 2, vdContour::TabArcs::Keep));
    std::vector<const vdSpan*> arcs;
    for (const auto& span : c->Spans())
        if (IsTabSpan(*span) && span->IsArcType())
            arcs.push_back(span.get());
    ASSERT_EQ(arcs.size(), 1u) << "the whole quarter lies under the tab";
    EXPECT_NEAR(static_cast<const vdArcSpan*>(arcs[0])->Bulge(), std::tan(M_PI / 8), 1e-12);
    ExpectChained(*c, true);

    // Cloned before the lift, since AddZMovesToTabs changes the contour in place and the ramped
    // case needs unlifted tabs.
    auto ramped = c->Clone();
    ASSERT_TRUE(c->AddZMovesToTabs(false));
    for (const auto& span : c->Spans())
        if (span->IsArcType()) {
            EXPECT_TRUE(IsTabSpan(*span));
            EXPECT_EQ(span->Start().z, 2.0);
            EXPECT_EQ(span->End().z, 2.0);
        }
    ExpectChained(*c, true);

    // The level contour loses its arcs through this call, the ramped one through
    // AddZMovesToTabs(true) itself, so both go through the same checks.
    c->FlattenTabArcs();
    ASSERT_TRUE(ramped->AddZMovesToTabs(true));
    for (const vdContour* flat : {c.get(), ramped.get()}) {
        int onArc = 0;
        for (const auto& span : flat->Spans()) {
            EXPECT_FALSE(span->IsArcType()) << "no arc left";
            const gePoint3 e = span->End();
            // The strict comparisons leave out the arc's own ends (17, 0) and (20, 3), so only
            // points inside the rounding are counted.
            if (e.x > 17 && e.y < 3 && IsTabSpan(*span)) {
                EXPECT_NEAR(std::hypot(e.x - 17, e.y - 3), 3.0, 1e-9);
                ++onArc;
            }
        }
        // Replacing the arc by its bare chord would leave no inner point and fail here.
        EXPECT_GT(onArc, 2);
        ExpectChained(*flat, true);
    }
    for (const auto& span : c->Spans())
        if (span->Start().x > 17 && span->Start().y < 3)
            EXPECT_EQ(span->Start().z, 2.0) << "the level tab's height stays";
}

TEST(CreateTab, TabArcsSplitIntoTabArcs)
{
    vdTabArcSpan arc({17, 0, 0}, {20, 3, 0}, std::tan(M_PI / 8), 2);
    arc.Heights().SetRatios(0.0, 1.0);
    std::unique_ptr<vdSpan> a, b;
    ASSERT_TRUE(arc.Split(0.5, a, b));
    for (const auto& [piece, start, end] : {std::tuple{a.get(), 0.0, 0.5}, std::tuple{b.get(), 0.5, 1.0}}) {
        const vdTabHeights* heights = dz::geometry::TabHeightsOf(*piece);
        ASSERT_TRUE(heights);
        EXPECT_TRUE(piece->IsArcType());
        // Both halves keep the full thickness; only the ratios are interpolated, 0 to 0.5 and 0.5
        // to 1.
        EXPECT_EQ(heights->thickness, 2.0);
        EXPECT_DOUBLE_EQ(heights->startRatio, start);
        EXPECT_DOUBLE_EQ(heights->endRatio, end);
    }
    EXPECT_TRUE(IsTabSpan(*arc.Clone()));
}

} // namespace
