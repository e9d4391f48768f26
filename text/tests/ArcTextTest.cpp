// Text bent onto an arc by its handles.

#include "text/tests/support/TextFixtures.h"
#include "text/txtArcText.h"
#include "text/txtBaseCurve.h"
#include "text/txtBlock.h"
#include "text/txtChar.h"
#include "text/txtLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// A one-line text 10 units wide ("ABCDEFGHIJKL" at height 1 is 9.4; the
// straight line given to it is what the arc record starts from).
std::unique_ptr<txtBlock> Text(const char* text = "ABCDEFGHIJKL")
{
    BoxFont font;
    auto block = std::make_unique<txtBlock>(QString::fromLatin1(text), font, gePoint2{0, 0}, geVector2{1, 0}, false);
    block->SetBaseLineLength(block->GetLine(0)->GetWidth());
    return block;
}

double Width(const txtBlock& block)
{
    return block.GetLine(0)->GetWidth();
}

TEST(ArcText, ANewRecordShowsTheBendAndMoveHandlesOnly)
{
    auto block = Text();
    ASSERT_TRUE(block->CreateArcText());
    txtArcText& arc = *block->GetArcText();
    EXPECT_EQ(arc.Radius(), 0.0);
    for (int kind = 1; kind <= 7; ++kind)
        EXPECT_EQ(arc.GetHandlePoint(kind).IsInvalid(), kind >= 3 && kind <= 6) << kind;
    // Bent up, the corner handles appear.
    arc.DragHandle(txtArcText::kBendUp, gePoint2{Width(*block) / 2, 3.0}, false, gePoint2{});
    ASSERT_GT(arc.Radius(), 0.0);
    for (int kind = 1; kind <= 7; ++kind)
        EXPECT_EQ(arc.GetHandlePoint(kind).IsInvalid(), kind == 2) << kind;
    txtBlock empty;
    EXPECT_FALSE(empty.CreateArcText());
}

TEST(ArcText, BendingUpMakesAtMostAHalfCircleAndDownwardsStaysStraight)
{
    auto block = Text();
    const double w = Width(*block);
    block->CreateArcText();
    txtArcText& arc = *block->GetArcText();
    const gePoint2 handle = arc.GetHandlePoint(txtArcText::kBendUp);
    // However far the handle goes, the reference stops W / pi above the
    // middle of the line: the circle through the text's ends and that point.
    const double highest = w * (1.0 / (2.0 * kPi) + kPi / 8.0);
    arc.DragHandle(txtArcText::kBendUp, gePoint2{handle.x, 1000.0}, false, gePoint2{});
    EXPECT_NEAR(arc.Radius(), highest, 1e-9);
    // Dragging the handle onto the text's line straightens it.
    arc.DragHandle(txtArcText::kBendUp, gePoint2{handle.x, 0.5}, false, gePoint2{});
    EXPECT_EQ(arc.Radius(), 0.0);
    const txtBaseCurve& curve = *block->GetBaseCurve();
    EXPECT_NEAR(curve.GetStartPoint().y, curve.GetEndPoint().y, 1e-12);
}

TEST(ArcText, TheRadiusNeverFallsBelowAFullCircle)
{
    auto block = Text();
    const double w = Width(*block);
    block->CreateArcText();
    txtArcText& arc = *block->GetArcText();
    arc.DragHandle(txtArcText::kBendUp, gePoint2{w / 2, 3.0}, false, gePoint2{});
    arc.DragHandle(txtArcText::kRadiusStart, arc.Centre() + geVector2{0.01, 0.0}, false, gePoint2{});
    EXPECT_NEAR(arc.Radius(), w * 1.001 / (2 * kPi), 1e-12);
    // The text then spans 0.999 of the circle.
    const txtBaseCurve& curve = *block->GetBaseCurve();
    EXPECT_NEAR(curve.TotalLength(), 0.999 * 2 * kPi * arc.Radius(), 0.01);
    EXPECT_EQ(curve.SegmentCount() % 2, 0);
}

TEST(ArcText, TheArcHasAnEvenNumberOfEqualSegments)
{
    // A text 0.2 wide and 1 high bent to span 45 degrees: its chord
    // tolerance (0.001) lets steps reach the limit of pi / 20 (9 degrees),
    // so the arc takes 4 segments of 11.25 degrees.
    auto block = Text("A");
    block->GetLine(0)->Scale(0.2 / BoxFont::kGlyphWidth, 1.0, 1.0, 1.0, 1.0);
    const double w = Width(*block);
    ASSERT_NEAR(w, 0.2, 1e-12);
    block->SetBaseLineLength(w);
    // Just under 45 degrees, so that rounding cannot add a step.
    const double r = w / (kPi / 4.0) * 1.000001;
    block->CreateArcText();
    txtArcText& arc = *block->GetArcText();
    arc.DragHandle(txtArcText::kBendUp, block->GetBaseCurve()->GetMiddlePoint() + geVector2{0.0, 1.05}, false,
                   gePoint2{});
    ASSERT_GT(arc.Radius(), 0.0);
    arc.DragHandle(txtArcText::kRadiusStart, arc.Centre() + geVector2{r, 0.0}, false, gePoint2{});
    ASSERT_NEAR(arc.Radius(), r, 1e-9);
    const txtBaseCurve& curve = *block->GetBaseCurve();
    ASSERT_EQ(curve.SegmentCount(), 4);
    for (double length : curve.Lengths())
        EXPECT_NEAR(2 * std::asin(length / (2 * r)) * 180 / kPi, 11.25, 1e-4);
}

// Fault: a chord tolerance above the circle's diameter put acos outside its
// domain and made the number of segments NaN.
TEST(ArcText, AToleranceAboveTheDiameterKeepsTheArcFinite)
{
    auto block = Text("A");
    // A glyph 10^-5 wide and 1000 high: the tolerance (a thousandth of the
    // height) exceeds twice the smallest radius.
    block->GetLine(0)->Scale(1e-5, 1000.0, 1.0, 1.0, 1.0);
    block->SetBaseLineLength(Width(*block));
    block->CreateArcText();
    txtArcText& arc = *block->GetArcText();
    arc.DragHandle(txtArcText::kBendUp, gePoint2{0.0, 5000.0}, false, gePoint2{});
    arc.DragHandle(txtArcText::kRadiusStart, arc.Centre(), false, gePoint2{});
    arc.RebuildCurve();
    for (const gePoint2& p : block->GetBaseCurve()->Points()) {
        EXPECT_TRUE(std::isfinite(p.x));
        EXPECT_TRUE(std::isfinite(p.y));
    }
}

TEST(ArcText, ConstrainedDragsSnapTurnsAndMoves)
{
    auto block = Text();
    const double w = Width(*block);
    block->CreateArcText();
    txtArcText& arc = *block->GetArcText();
    arc.DragHandle(txtArcText::kBendUp, gePoint2{w / 2, 2.0}, false, gePoint2{});
    const gePoint2 centre = arc.Centre();
    const gePoint2 handle = arc.GetHandlePoint(txtArcText::kRotateStart);
    const geMatrix3 turn = dz::geometry::RotationMatrix2D(centre, 22.0);
    arc.DragHandle(txtArcText::kRotateStart, turn * handle, true, handle);
    const geVector2 middle = arc.Reference() - arc.Centre();
    const double degrees = std::atan2(middle.y, middle.x) * 180 / kPi;
    EXPECT_NEAR(std::remainder(degrees, 15.0), 0.0, 1e-9) << degrees;

    const gePoint2 grab = arc.GetHandlePoint(txtArcText::kMove);
    arc.DragHandle(txtArcText::kMove, grab + geVector2{3.0, 1.0}, true, grab);
    EXPECT_NEAR(arc.GetHandlePoint(txtArcText::kMove).x, grab.x + 3.0, 1e-9);
    EXPECT_NEAR(arc.GetHandlePoint(txtArcText::kMove).y, grab.y, 1e-9);
}

TEST(ArcText, HandlesFollowTheBlocksMatrix)
{
    auto block = Text();
    block->CreateArcText();
    const gePoint2 before = block->GetArcText()->GetHandlePoint(txtArcText::kMove);
    block->Transform(dz::geometry::TranslationMatrix2D(geVector2{10, 20}));
    const gePoint2 after = block->GetArcText()->GetHandlePoint(txtArcText::kMove);
    EXPECT_NEAR(after.x, before.x + 10, 1e-12);
    EXPECT_NEAR(after.y, before.y + 20, 1e-12);
    int kind = 0;
    gePoint2 at;
    EXPECT_TRUE(block->GetArcText()->HitTestHandle(after + geVector2{0.01, 0}, 0.05, kind, at));
    EXPECT_EQ(kind, txtArcText::kMove);
}

} // namespace
