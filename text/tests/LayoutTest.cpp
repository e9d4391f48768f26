// Text layout along the base curve: the cursor, the placing rule and the
// operations that size and place a block (straight lines, vectors, boxes).

#include "text/tests/support/TextFixtures.h"
#include "text/txtBaseCurve.h"
#include "text/txtBlock.h"
#include "text/txtChar.h"
#include "text/txtConstraints.h"
#include "text/txtCurveWalker.h"
#include "text/txtLine.h"

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/vcCadContour.h"
#include "geometry/vdContour.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Lays short texts on straight and bent curves and compares positions, boxes and lengths with sums
// done by hand. The walker tests cover movement along a curve; the layout tests build a txtBlock,
// usually through BoxText, apply one placing operation and read the bounding box, the line or the
// base curve. The sums rest on BoxFont's ink: a glyph is 0.6 wide and 1 high and the next one
// starts 0.8 further on, so "AB" measures 0.8 + 0.6 = 1.4. The font is local to BoxText, so a
// block must not need it after construction.
std::unique_ptr<txtBlock> BoxText(const QString& text, const gePoint2& anchor = {0, 0})
{
    BoxFont font;
    return std::make_unique<txtBlock>(text, font, anchor, geVector2{1, 0}, false);
}

TEST(CurveWalker, WalksBySignedDistancesAndStopsAtTheEnds)
{
    const auto contour = OpenContour({{0, 0}, {4, 0}, {4, 3}});
    const txtBaseCurve curve(contour.get());
    ASSERT_DOUBLE_EQ(curve.TotalLength(), 7.0);
    struct Step {
        double step;
        bool wrap;
        bool ok;
        double distance;
    };
    txtCurveWalker walker(&curve, 0.0, txtCurveWalker::kAnchorStart);
    // Each step goes on from where the last one ended. Without wrapping, a step past an end
    // returns false but still moves the walker to that end: 7 + 1 stays at 7, and 0.5 - 1 ends at
    // 0. With wrapping, 7.5 on a length of 7 gives 0.5, and one back from there gives -0.5 + 7 =
    // 6.5.
    const Step steps[] = {
        {2.0, false, true, 2.0},  {3.0, false, true, 5.0}, {2.0, false, true, 7.0},  {1.0, false, false, 7.0},
        {-6.5, false, true, 0.5}, {-1.0, false, false, 0.0}, {7.5, true, true, 0.5}, {-1.0, true, true, 6.5},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(walker.Advance(s.step, s.wrap), s.ok) << s.step;
        EXPECT_NEAR(walker.Distance(), s.distance, 1e-12) << s.step;
    }
    // The distance is counted from the anchor. -1 from the end is 6 along the curve, which is 2 up
    // the second segment; the middle of 7 is 3.5. An anchor of 7 is none of the known ones and is
    // refused.
    walker.Reset(1.0, txtCurveWalker::kAnchorStart);
    EXPECT_NEAR(walker.GetPoint().x, 1.0, 1e-12);
    walker.Reset(-1.0, txtCurveWalker::kAnchorEnd);
    EXPECT_NEAR(walker.GetPoint().y, 2.0, 1e-12);
    walker.Reset(0.0, txtCurveWalker::kAnchorMiddle);
    EXPECT_NEAR(walker.Distance(), 3.5, 1e-12);
    EXPECT_FALSE(walker.Reset(0.0, 7));
    // The normal points left of the walking direction.
    const txtCurveWalker above(&curve, 0.5, txtCurveWalker::kAnchorStart);
    // The second constructor argument shifts the point along the normal. The first segment runs to
    // the right, so its left is up and y becomes 0.5.
    EXPECT_NEAR(above.GetPoint().y, 0.5, 1e-12);
}

TEST(CurveWalker, AZeroLengthSegmentCountsAsATinyOneWithAnUpwardNormal)
{
    const auto contour = OpenContour({{0, 0}, {1, 0}});
    txtBaseCurve curve(contour.get());
    // A point repeated by the flattening stands for a segment of no length.
    auto points = curve.Points();
    ASSERT_EQ(points.size(), 2u);
    // The contour is a temporary that is gone after this statement, yet the curve is read below.
    // The constructor must therefore take over the points and not keep the pointer.
    txtBaseCurve repeated(OpenContour({{0, 0}, {0, 0}, {1, 0}}).get());
    // The flattening may keep or drop the repeated point, so one segment is enough here. One that
    // is kept counts with at least kZeroSegmentLength.
    EXPECT_GE(repeated.SegmentCount(), 1);
    for (double length : repeated.Lengths())
        EXPECT_GE(length, txtBaseCurve::kZeroSegmentLength);
    txtBaseCurve point(OpenContour({{2, 2}, {2, 2}}).get());
    // Two equal points may leave no segment at all, and then there is nothing to walk on. If there
    // is one, it has no direction to take a normal from and gets (0, 1).
    if (point.SegmentCount() > 0) {
        const txtCurveWalker walker(&point, 0.0, txtCurveWalker::kAnchorStart);
        EXPECT_EQ(walker.GetNormal(), (geVector2{0.0, 1.0}));
    }
}

// Fault: wrapping took the curve's length off a step one length at a time,
// so a character on a very short curve cost millions of rounds.
TEST(CurveWalker, AStepManyTimesTheCurvesLengthWrapsInOneMove)
{
    const auto contour = OpenContour({{0, 0}, {1e-6, 0}});
    const txtBaseCurve curve(contour.get());
    txtCurveWalker walker(&curve, 0.0, txtCurveWalker::kAnchorStart);
    // A step of 10 on a length of 1e-6 is ten million rounds, so the result has to come from a
    // remainder.
    EXPECT_TRUE(walker.Advance(10.0, true));
    EXPECT_NEAR(walker.Distance(), std::fmod(10.0, curve.TotalLength()), 1e-15);
    EXPECT_TRUE(walker.Advance(-1e9, true));
    // Near 1e9 a double is exact only to about 1e-7, a tenth of this curve's length. The exact
    // place cannot be foretold, so only the range is checked.
    EXPECT_GE(walker.Distance(), 0.0);
    EXPECT_LE(walker.Distance(), curve.TotalLength());
}

TEST(Layout, JustificationPutsTheInkAtTheAnchors)
{
    for (int justification : {txtBlock::kLeft, txtBlock::kRight, txtBlock::kCentre}) {
        auto block = BoxText(QStringLiteral("AB C"));
        ASSERT_TRUE(block->SetBaseCurve(std::make_unique<txtBaseCurve>(gePoint2{0, 0}, gePoint2{100, 0})));
        ASSERT_TRUE(block->SetJustification(justification));
        const geBox2& box = block->GetBoundingBox();
        if (justification == txtBlock::kLeft)
            EXPECT_NEAR(box.minX, 0.0, 1e-9);
        else if (justification == txtBlock::kRight)
            EXPECT_NEAR(box.maxX, 100.0, 1e-9);
        else
            EXPECT_NEAR((box.minX + box.maxX) / 2.0, 50.0, 1e-9);
        EXPECT_NEAR(box.minY, 0.0, 1e-12);
        EXPECT_NEAR(box.maxY, 1.0, 1e-12);
    }
    // Spaces have no ink and hence no box to align, so both setters report false.
    auto blank = BoxText(QStringLiteral("   "));
    EXPECT_FALSE(blank->SetJustification(txtBlock::kRight));
    EXPECT_FALSE(blank->SetOrientation(0));
}

TEST(Layout, ALongTextLengthensItsBaseLineAboutItsAnchor)
{
    auto block = BoxText(QStringLiteral("ABCD"), gePoint2{10, 0});
    ASSERT_TRUE(block->SetJustification(txtBlock::kLeft));
    // A length of 1 is too short for four characters, so the fit has to lengthen the line, to 1.1
    // times the text's width. The anchored start at x = 10 must not move.
    block->SetBaseLineLength(1.0);
    const double width = block->GetLine(0)->GetWidth();
    block->FitBaseCurve(0);
    EXPECT_NEAR(block->GetBaseCurve()->TotalLength(), 1.1 * width, 1e-9);
    EXPECT_NEAR(block->GetBaseCurve()->GetStartPoint().x, 10.0, 1e-9);
    // Right-justified, the end stays.
    block->SetJustification(txtBlock::kRight);
    // The first fit left the line long enough, so it is shortened again to give the second one
    // work. The end is read only after that, since shortening may move it too.
    block->SetBaseLineLength(1.0);
    const double end = block->GetBaseCurve()->GetEndPoint().x;
    block->FitBaseCurve(0);
    EXPECT_NEAR(block->GetBaseCurve()->GetEndPoint().x, end, 1e-9);
}

TEST(Layout, ATextLaidOntoAVectorSitsWhereThePositionSays)
{
    const vcCadContour vector(OpenContour({{0, 0}, {20, 0}}));
    struct Case {
        int position;
        double offset;
        bool reverse;
        double minY;
        double maxY;
    };
    // The offset leads away from the curve on the side the position chooses: up for 0, down for 4.
    // With glyphs 1 high, position 0 and offset 2 cover 2 to 3, and position 4 with 0.5 covers
    // -0.5 down to -1.5. Running back turns the normal round, so 2 to 3 becomes -2 to -3.
    const Case cases[] = {
        {0, 2.0, false, 2.0, 3.0},    // baseline 2 above
        {2, 0.0, false, -0.5, 0.5},   // the middle of the glyphs on the curve
        {4, 0.5, false, -1.5, -0.5},  // the tops 0.5 under
        {0, 2.0, true, -3.0, -2.0},   // running back, on the other side
    };
    for (const Case& c : cases) {
        auto block = BoxText(QStringLiteral("AB"));
        ASSERT_TRUE(block->FitToCurve(vector, {.reverse = c.reverse, .position = c.position, .offset = c.offset}));
        EXPECT_TRUE(block->IsOnCurve());
        const geBox2& box = block->GetBoundingBox();
        EXPECT_NEAR(box.minY, c.minY, 1e-9) << c.position << c.reverse;
        EXPECT_NEAR(box.maxY, c.maxY, 1e-9) << c.position << c.reverse;
        EXPECT_EQ(block->GetFittedVectorId(), vector.GetId());
    }
    // Too long for the vector: scaled down to the vector's length / 1.01.
    auto longText = BoxText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // The 26 letters need 25 * 0.8 + 0.6 = 20.6, more than the vector's 20. They are shrunk
    // although scaleToFill is off, which only keeps a short text from growing.
    ASSERT_TRUE(longText->FitToCurve(vector, {.scaleToFill = false}));
    EXPECT_NEAR(longText->GetLine(0)->GetWidth(), 20.0 / 1.01, 1e-9);
    // Scaled to fill half of it.
    auto half = BoxText(QStringLiteral("AB"));
    // Half of 20 is 10, and 10 / 1.01 is about 9.90, so here "AB" grows from 1.4.
    ASSERT_TRUE(half->FitToCurve(vector, {.scaleToFill = true, .fraction = 0.5}));
    EXPECT_NEAR(half->GetLine(0)->GetWidth(), 10.0 / 1.01, 1e-9);
    const vcCadContour empty;
    EXPECT_FALSE(BoxText(QStringLiteral("AB"))->FitToCurve(empty, {.scaleToFill = false}));
}

TEST(Layout, CharactersTurnWithTheCurveOrStayUpright)
{
    const vcCadContour upward(OpenContour({{0, 0}, {0, 50}}));
    // On a curve running straight up, following it means a quarter turn, which swaps the glyph's
    // width and height; upright characters keep theirs.
    for (int orientation : {1, 0}) {
        auto block = BoxText(QStringLiteral("A"));
        ASSERT_TRUE(block->FitToCurve(upward, {.scaleToFill = false}));
        ASSERT_TRUE(block->SetOrientation(orientation));
        const geBox2& box = block->GetBoundingBox();
        // Turned by 90 degrees the glyph is 1 wide and 0.6 high.
        EXPECT_NEAR(box.XLength(), orientation == 1 ? 1.0 : BoxFont::kGlyphWidth, 1e-9);
        EXPECT_NEAR(box.YLength(), orientation == 1 ? BoxFont::kGlyphWidth : 1.0, 1e-9);
    }
}

TEST(Layout, AVerticalBlocksLinesLieOnTheOtherSide)
{
    for (bool vertical : {false, true}) {
        BoxFont font(QStringLiteral("Cajas"), vertical);
        txtBlock block(QStringLiteral("A\nB"), font, gePoint2{0, 0}, vertical ? geVector2{0, -1} : geVector2{1, 0},
                       vertical);
        // Lines lie 1.5 glyph heights apart, and only the sign tells the two directions of writing
        // apart.
        EXPECT_NEAR(block.GetLineOffset(1), vertical ? -1.5 : 1.5, 1e-12);
    }
}

TEST(Layout, PlainTextAtAPointGetsItsHeightAndALongerBaseLine)
{
    auto block = BoxText(QStringLiteral("AB\nCD"));
    // The point is where the first line's ink starts: its top is at 7 + 10 = 17, and the second
    // line lies 1.5 * 10 = 15 away.
    ASSERT_TRUE(block->ScaleToHeightAt(10.0, gePoint2{5, 7}, txtBlock::kLeft));
    const geBox2& box = block->GetBoundingBox();
    EXPECT_NEAR(box.minX, 5.0, 1e-9);
    EXPECT_NEAR(box.maxY, 17.0, 1e-9);
    EXPECT_NEAR(block->GetLine(0)->GetHeight(), 10.0, 1e-12);
    EXPECT_NEAR(block->GetLineOffset(1), 15.0, 1e-9);
    EXPECT_NEAR(block->GetBaseCurve()->TotalLength(), 1.1 * box.XLength(), 1e-9);
    // Height and point are checked separately: 0 is no height, and a default-constructed point is
    // not accepted as a place.
    EXPECT_FALSE(block->ScaleToHeightAt(0.0, gePoint2{0, 0}, 0));
    EXPECT_FALSE(block->ScaleToHeightAt(1.0, gePoint2{}, 0));
}

TEST(Layout, FittingIntoABoxFollowsTheMarginsAndStretchOptions)
{
    struct Case {
        int margins;
        int vertical;
        int horizontal;
        double width;   // of the ink
        double height;  // of the ink
    };
    // A 100 x 50 box; "AB" is 1.4 wide and 1 high, so the height limits.
    const Case cases[] = {
        {1, 0, 0, 1.4 * 40, 40},
        {2, 0, 0, 1.4 * 30, 30},
        {0, 0, 0, 1.4 * 50, 50},
        {1, 0, 3, 80, 40},
    };
    for (const Case& c : cases) {
        auto block = BoxText(QStringLiteral("AB"));
        // Each margin step takes a tenth of the box's size off each side, so one step leaves 80 x
        // 40. "AB" could grow by 80 / 1.4 = 57 in width but only by 40 in height, and the smaller
        // factor gives 56 x 40. Horizontal option 3 then stretches the width alone to 80.
        ASSERT_TRUE(block->FitToBox(geBox2(0, 0, 100, 50), txtConstraints(c.margins, c.vertical, c.horizontal, 0)));
        const geBox2& box = block->GetBoundingBox();
        EXPECT_NEAR(box.XLength(), c.width, 1e-9) << c.margins << c.horizontal;
        EXPECT_NEAR(box.YLength(), c.height, 1e-9) << c.margins << c.horizontal;
        EXPECT_NEAR(box.Centre().y, 25.0, 1e-9);
        // The text starts at the left margin and is centred only in height.
        EXPECT_NEAR(box.minX, c.margins * 10.0, 1e-9);
    }
    // Kerning spread over one character adds nothing.
    auto one = BoxText(QStringLiteral("A"));
    ASSERT_TRUE(one->FitToBox(geBox2(0, 0, 100, 50), txtConstraints(1, 0, 2, 0)));
    EXPECT_EQ(one->GetLine(0)->Characters().front()->ExtraSpacing(), 0.0);
    // Text without ink or a box without width yields no factor to scale by, so both are refused.
    EXPECT_FALSE(BoxText(QStringLiteral(" "))->FitToBox(geBox2(0, 0, 100, 50), txtConstraints(1, 0, 0, 0)));
    EXPECT_FALSE(BoxText(QStringLiteral("A"))->FitToBox(geBox2(0, 0, 0, 50), txtConstraints(1, 0, 0, 0)));
}

} // namespace
