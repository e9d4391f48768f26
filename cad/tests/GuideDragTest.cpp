// Guide lines under the mouse, driven through the select tool on a
// recording view: a ruler click makes a guide, a drag moves one keeping its
// id, a drag out of the view deletes it, Ctrl copies it with an offset tip,
// locked guides stay, a cancelled drag keeps the guide; and the document's
// guide operations.

#include "cad/tests/support/RecordingView.h"
#include "cad/tests/support/ToolTestDocument.h"
#include "cad/vcGuideLine.h"
#include "forms/edit/vcSelectTool.h"
#include "tests/support/TempFolder.h"
#include "util/GuidFunctions.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

using namespace dz::util;

namespace {

struct GuideFixture : ::testing::Test {
    ScopedTestProfile profile;
    ToolTestDocument document;
    // 800 x 600 pixels at 10 per unit: the visible box is (0, 0) to (80, 60).
    RecordingView view{10.0};
    vcSelectTool tool{QStringLiteral("vcSelectTool"), &document, {.rubberBand = true, .modeSwitching = true}};

    vcGuideLine* AddGuide(double x, double y, double angle)
    {
        return document.guides.Add(std::make_unique<vcGuideLine>(x, y, angle));
    }
    vcPixel Pixel(const gePoint2& world) const { return view.WorldToPixel(world); }
    void Press(const gePoint2& w, unsigned flags = 0) { tool.OnLButtonDown(&view, flags | MK_LBUTTON, Pixel(w), w); }
    void Move(const gePoint2& w, unsigned flags = 0) { tool.OnMouseMove(&view, flags | MK_LBUTTON, Pixel(w), w); }
    void Release(const gePoint2& w, unsigned flags = 0) { tool.OnLButtonUp(&view, flags, Pixel(w), w); }
    // A release at a pixel outside the client area (over a ruler).
    void ReleaseAt(const vcPixel& p, unsigned flags = 0) { tool.OnLButtonUp(&view, flags, p, view.PixelToWorld(p)); }
    const vcGuideLine& Only() const { return *document.guides.GetGuides().front(); }
};

TEST_F(GuideFixture, ARulerClickMakesAGuideAtThePress)
{
    document.guides.SetVisible(false);
    const vcPixel press{-6, 300};
    tool.BeginGuideDrag(&view, press, view.PixelToWorld(press), true);
    EXPECT_TRUE(document.guides.IsVisible());
    EXPECT_TRUE(view.captured);
    ReleaseAt({-5, 300});
    ASSERT_EQ(document.guides.GetCount(), 1);
    EXPECT_EQ(Only().GetKind(), vcGuideLine::kVertical);
    EXPECT_EQ(Only().GetPoint(), view.PixelToWorld(press));
    EXPECT_FALSE(tool.IsGuideDragActive());
    EXPECT_FALSE(view.captured);

    // From the top ruler, dragged into the view: a horizontal guide where it
    // was let go, its position rounded to the step of 3 pixels (1 unit).
    tool.BeginGuideDrag(&view, {400, -4}, view.PixelToWorld({400, -4}), false);
    Move({40, 30.2});
    EXPECT_EQ(view.texts.back(), QStringLiteral("30.0"));
    EXPECT_EQ(view.cursor, kCursorSizeNS);
    Move({40, 20.4});
    Release({40, 20.4});
    ASSERT_EQ(document.guides.GetCount(), 2);
    EXPECT_EQ(document.guides.GetGuides().back()->GetKind(), vcGuideLine::kHorizontal);
    EXPECT_EQ(document.guides.GetGuides().back()->GetPoint().y, 20.0);
}

TEST_F(GuideFixture, ADragMovesAGuideKeepingItsIdAndOutOfTheViewDeletesIt)
{
    const GUID id = AddGuide(20, 0, 90)->GetId();
    Press({20.1, 30});
    EXPECT_TRUE(tool.IsGuideDragActive());
    Move({26, 30});
    Move({30.2, 30});
    Release({30.2, 30});
    ASSERT_EQ(document.guides.GetCount(), 1);
    EXPECT_EQ(Only().GetPoint().x, 30.0);
    EXPECT_TRUE(UuidEqual(Only().GetId(), id));

    // Back onto its ruler (left of the view): gone.
    Press({30, 30});
    Move({5, 30});
    ReleaseAt({-5, 299});
    EXPECT_EQ(document.guides.GetCount(), 0);
}

// On a view of a sheet near a million units wide, a guide let go beyond
// the drawing's reach, where the project could not store it, stays where
// it was, and the user hears why.
TEST_F(GuideFixture, AGuideDroppedBeyondTheDrawingsReachStaysWhereItWas)
{
    utRecordingMessageSink sink;
    RecordingView wide{0.0001};  // (0, 0) to (8e6, 6e6)
    const GUID id = AddGuide(6e5, 0, 90)->GetId();
    const auto at = [&](const gePoint2& w) { return wide.WorldToPixel(w); };
    tool.OnLButtonDown(&wide, MK_LBUTTON, at({6e5, 3e6}), {6e5, 3e6});
    ASSERT_TRUE(tool.IsGuideDragActive());
    tool.OnMouseMove(&wide, MK_LBUTTON, at({1.5e6, 3e6}), {1.5e6, 3e6});
    tool.OnLButtonUp(&wide, 0, at({1.5e6, 3e6}), {1.5e6, 3e6});
    ASSERT_EQ(document.guides.GetCount(), 1);
    EXPECT_EQ(Only().GetPoint().x, 6e5);
    EXPECT_TRUE(UuidEqual(Only().GetId(), id));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("fuera del alcance del dibujo")));
}

TEST_F(GuideFixture, CtrlCopiesAGuideWithTheOffsetInTheTip)
{
    const GUID id = AddGuide(20, 0, 90)->GetId();
    Press({20.1, 30}, MK_CONTROL);
    Move({25.04, 30}, MK_CONTROL);
    EXPECT_EQ(view.texts.back(), QStringLiteral("+5.0"));
    Move({17.2, 30}, MK_CONTROL);
    EXPECT_EQ(view.texts.back(), QStringLiteral("-3.0"));
    // Ctrl let go: the position itself.
    Move({25.04, 30});
    EXPECT_EQ(view.texts.back(), QStringLiteral("25.0"));
    Release({25.04, 30});
    ASSERT_EQ(document.guides.GetCount(), 2);
    EXPECT_EQ(document.guides.GetGuides().front()->GetPoint().x, 20.0);
    EXPECT_TRUE(UuidEqual(document.guides.GetGuides().front()->GetId(), id));
    EXPECT_EQ(document.guides.GetGuides().back()->GetPoint().x, 25.0);
    EXPECT_FALSE(UuidEqual(document.guides.GetGuides().back()->GetId(), id));
    // A Ctrl-click (no move) changes nothing.
    Press({20.1, 30}, MK_CONTROL);
    Release({20.1, 30}, MK_CONTROL);
    EXPECT_EQ(document.guides.GetCount(), 2);
}

TEST_F(GuideFixture, ALockedGuideIsNeverPickedUp)
{
    vcGuideLine* guide = AddGuide(20, 0, 90);
    guide->SetLocked(true);
    Press({20.1, 30});
    EXPECT_FALSE(tool.IsGuideDragActive());
    Move({40, 30});
    Release({40, 30});
    ASSERT_EQ(document.guides.GetCount(), 1);
    EXPECT_EQ(Only().GetPoint().x, 20.0);
}

TEST_F(GuideFixture, ACancelledMoveKeepsTheGuideWhereItWas)
{
    // Regression: the guide was deleted at the press and lost when the drag
    // ended without a release in the view.
    const GUID id = AddGuide(20, 0, 90)->GetId();
    Press({20.1, 30});
    Move({35, 30});
    tool.OnKeyDown(&view, VK_ESCAPE, 1, 0, Pixel({35, 30}), {35, 30});
    EXPECT_FALSE(tool.IsGuideDragActive());
    ASSERT_EQ(document.guides.GetCount(), 1);
    EXPECT_EQ(Only().GetPoint().x, 20.0);
    EXPECT_TRUE(UuidEqual(Only().GetId(), id));

    // The capture lost, the button found up on the next move: cancelled too.
    Press({20.1, 30});
    Move({35, 30});
    tool.ReleaseMouse(&view);
    tool.OnMouseMove(&view, 0, Pixel({36, 30}), {36, 30});
    EXPECT_FALSE(tool.IsGuideDragActive());
    ASSERT_EQ(document.guides.GetCount(), 1);
    EXPECT_EQ(Only().GetPoint().x, 20.0);
}

TEST_F(GuideFixture, TheDocumentsGuideOperations)
{
    EXPECT_EQ(document.AddHorizontalGuide(&view, {3, 4})->GetKind(), vcGuideLine::kHorizontal);
    vcGuideLine* vertical = document.AddVerticalGuide(&view, {10, 4});
    EXPECT_EQ(vertical->GetKind(), vcGuideLine::kVertical);
    EXPECT_EQ(view.invalidations, 2);
    // Found within the pick distance (0.4), and only while shown.
    EXPECT_EQ(document.FindGuideAt(view, {10.39, 50}), vertical);
    EXPECT_EQ(document.FindGuideAt(view, {10.41, 50}), nullptr);
    document.guides.SetVisible(false);
    EXPECT_EQ(document.FindGuideAt(view, {10, 50}), nullptr);
    document.DeleteGuideAt(&view, {10, 50});
    EXPECT_EQ(document.guides.GetCount(), 2);
    document.guides.SetVisible(true);
    document.DeleteGuideAt(&view, {10, 50});
    EXPECT_EQ(document.guides.GetCount(), 1);
    EXPECT_FALSE(document.DeleteGuide(&view, vertical, false));
}

TEST(GuideLineManagerSnap, NearestGuidesAndTheirDrawing)
{
    ScopedTestProfile profile;
    vcGuideLineManager guides;
    guides.Add(std::make_unique<vcGuideLine>(10, 0, 90));
    guides.Add(std::make_unique<vcGuideLine>(10.5, 0, 90));
    guides.Add(std::make_unique<vcGuideLine>(9.5, 0, 270));
    guides.Add(std::make_unique<vcGuideLine>(0, 5, 0));
    guides.Add(std::make_unique<vcGuideLine>(0, 5, 45));  // angled: never snaps
    gePoint2 out;
    // Equal distances: the first added wins.
    EXPECT_EQ(guides.FindNearest({10.25, 0}, 0.5), guides.GetGuides().front().get());
    EXPECT_EQ(guides.FindSnap({10.4, 50}, 0.5, out), 1);
    EXPECT_EQ(out, gePoint2(10.5, 50));
    EXPECT_EQ(guides.FindSnap({10.4, 5.25}, 0.5, out), 4);
    EXPECT_EQ(out, gePoint2(10.5, 5));
    EXPECT_EQ(guides.FindSnap({30, 5.5}, 0.5, out), 2);
    EXPECT_EQ(out, gePoint2(30, 5));
    EXPECT_EQ(guides.FindSnap({30, 30}, 0.5, out), 0);
    EXPECT_EQ(guides.FindNearest({30, 30}, 0.5), nullptr);

    // Drawn dotted grey across the visible box, the pen put back; guides
    // outside the box are not drawn.
    RecordingView view(10.0, 200, 100);
    view.SetPen(MakeColourRef(1, 1, 1), false);
    guides.Add(std::make_unique<vcGuideLine>(50, 0, 90));
    guides.Draw(view);
    const auto lines = view.CallsOf(RecordedKind::pixelPolyline);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].colour, MakeColourRef(0x77, 0x77, 0x77));
    EXPECT_TRUE(lines[0].dotted);
    EXPECT_EQ(lines[0].pixels[0], (vcPixel{100, 99}));
    EXPECT_EQ(lines[0].pixels[1], (vcPixel{100, -1}));
    EXPECT_EQ(view.PenColour(), MakeColourRef(1, 1, 1));
    view.Clear();
    guides.SetVisible(false);
    guides.Draw(view);
    EXPECT_TRUE(view.Calls().empty());
}

} // namespace
