// The text-editing, text-entry, holding-tab and zoom tools, driven through
// the tool slots on a recording view, with doubles of the text form, the
// tab form and the conversion of text into curves.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/EditToolServicesGuard.h"
#include "cad/tests/support/RecordingView.h"
#include "cad/umUndoManager.h"
#include "cad/umUndoRedoState.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcEditToolServices.h"
#include "cad/vcSelectionList.h"
#include "cad/vcToolpathTab.h"
#include "forms/edit/vcToolpathTabTool.h"
#include "forms/edit/vcTxtEntryTool.h"
#include "forms/edit/vcTxtKernTool.h"
#include "forms/edit/vcZoomTool.h"
#include "platform/CDocument.h"
#include "text/tests/support/TextFixtures.h"
#include "text/txtArcText.h"
#include "text/txtBlock.h"
#include "text/txtChar.h"
#include "text/txtLine.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

namespace {

// A document with a history, that the view pushes undo states into.
class ToolDocument : public CDocument, public vcDrawingDocument {
public:
    vcCadLayerManager& GetLayerManager() override { return layers; }
    vcSelectionList& GetSelection() override { return selection; }
    bool AddUndoState(std::unique_ptr<umUndoRedoState> state) override
    {
        // A null state is turned away before the document is marked, so it leaves no trace.
        if (!state)
            return false;
        // The document is marked before the push and whatever the push returns. The state itself
        // then belongs to the undo manager.
        MarkModified();
        return undo.Push(std::move(state));
    }
    void MarkModified() override { SetModifiedFlag(true); }
    // Keeps only the last mode asked for; the second argument is ignored.
    void SetSelectToolMode(int mode, int) override { selectMode = mode; }
    void UpdateSelectionStatus() override { ++selectionUpdates; }

    // The layers own the objects and the selection only points to them, so the layers are declared
    // first and destroyed last.
    vcCadLayerManager layers;
    vcSelectionList selection;
    umUndoManager undo;
    // -1 means that no mode was asked for yet. The select tool is mode 0, so 0 could not serve as
    // the start value.
    int selectMode = -1;
    int selectionUpdates = 0;
};

// Plays the text form: plain and box are the answers a test sets beforehand, anchor and closed
// record what the tool did.
class TextFormDouble : public vcTextFormLink {
public:
    bool IsPlainEntry() const override { return plain; }
    void SetAnchorPoint(const gePoint2& point) override { anchor = point; }
    geBox2 LayoutBox() const override { return box; }
    void CloseAndRestoreToolbox() override { ++closed; }

    bool plain = true;
    gePoint2 anchor;
    geBox2 box;
    int closed = 0;
};


// Each test activates a tool on the view, feeds it mouse or key events and then reads the result
// from the document, its undo history and the calls the view recorded.
class TextToolsTest : public ::testing::Test {
protected:
    // The view shows 10 pixels per world unit, the scale behind the nudge distances below. The
    // document is declared before the view and outlives it.
    TextToolsTest() : view(10.0, 800, 600) { view.AttachDocument(&document); }
    ~TextToolsTest() override { view.AttachDocument(nullptr); }

    // "ABC" in the box font, 1 high, starting at (10, 10).
    txtBlock* AddText(const char* text = "ABC")
    {
        BoxFont font;
        auto block = std::make_unique<txtBlock>(QString::fromLatin1(text), font, gePoint2{10, 10}, geVector2{1, 0},
                                                false);
        // Taken before the move, which leaves the unique_ptr empty. The layer owns the block from
        // then on, and the pointer returned is good only as long as the layer keeps it.
        txtBlock* raw = block.get();
        document.layers.GetActiveLayer()->AddObject(std::move(block));
        return raw;
    }
    // The tools get each position both in pixels and in world units, so both must come from the
    // same point.
    vcPixel Pixel(const gePoint2& p) const { return view.WorldToPixel(p); }
    // A press and a release at one point with no move between them, so tools do not take it for a
    // drag. The button's flag is set for the press only, and flags carries just the keys held.
    void Click(vcCadTool& tool, const gePoint2& p, unsigned flags = 0)
    {
        tool.OnLButtonDown(&view, flags | MK_LBUTTON, Pixel(p), p);
        tool.OnLButtonUp(&view, flags, Pixel(p), p);
    }

    ToolDocument document;
    RecordingView view;
};

TEST_F(TextToolsTest, AKerningClickTightensACharacterAsOneUndoStep)
{
    txtBlock* block = AddText();
    // Selected before Activate, because the tool takes up the selected text when it is activated
    // and gives it its arc text then.
    document.selection.Add(block);
    vcTxtKernTool tool(&document);
    ASSERT_TRUE(tool.Activate(&view));
    EXPECT_TRUE(block->HasArcText());
    // The right half of B's cell (11.2 .. 12.0 between pen positions 10.8
    // and 11.6... B's pen is at 10.8, its glyph centre at 11.2).
    Click(tool, gePoint2{11.4, 10.5});
    // Characters are counted from 0, so index 1 is the B of "ABC". The reference points into the
    // block and must not be used after the undo.
    const txtChar& b = *block->GetLine(0)->Characters()[1];
    // A plain click takes 5 percent of the advance away. The sign is what Shift turns round in the
    // next test.
    EXPECT_DOUBLE_EQ(b.ExtraSpacing(), -0.05 * BoxFont::kAdvance);
    ASSERT_EQ(document.undo.GetUndoCount(), 1);
    // The descriptions are compared as the user sees them, in Spanish, so a changed wording has to
    // be changed here as well.
    EXPECT_EQ(document.undo.GetUndoDescription(), QStringLiteral("Kerning del texto"));
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(document.selectionUpdates, 1) << "the status bar shows the new width";
    // Undo puts the block back as it was, under the same GUID.
    const GUID id = block->GetId();
    // As the document's undo command does: the selection lets go first.
    document.selection.Clear();
    ASSERT_TRUE(document.undo.Undo(&document));
    // Looked up again by GUID, since undo may put another object in the block's place and the old
    // pointer may no longer be good.
    vcCadObject* restored = document.layers.FindObjectById(id);
    ASSERT_NE(restored, nullptr);
    auto* restoredBlock = dynamic_cast<txtBlock*>(restored);
    ASSERT_NE(restoredBlock, nullptr);
    EXPECT_EQ(restoredBlock->GetLine(0)->Characters()[1]->ExtraSpacing(), 0.0);
}

TEST_F(TextToolsTest, ShiftWidensAndCtrlTakesTheLargerStep)
{
    txtBlock* block = AddText();
    document.selection.Add(block);
    vcTxtKernTool tool(&document);
    tool.Activate(&view);
    Click(tool, gePoint2{11.4, 10.5}, MK_SHIFT);
    const txtChar& b = *block->GetLine(0)->Characters()[1];
    EXPECT_DOUBLE_EQ(b.ExtraSpacing(), 0.05 * BoxFont::kAdvance);
    Click(tool, gePoint2{11.4, 10.5}, MK_SHIFT | MK_CONTROL);
    // The first click gave 0.05 of the advance and Ctrl adds 0.20 to it, so steps add up and the
    // Ctrl step is four times the plain one. The character is read through the same reference, so
    // the tool must change it in place.
    EXPECT_DOUBLE_EQ(b.ExtraSpacing(), 0.25 * BoxFont::kAdvance);
    EXPECT_EQ(document.undo.GetUndoCount(), 2);
}

TEST_F(TextToolsTest, AnArcHandleDragBendsTheTextAsOneStep)
{
    txtBlock* block = AddText("ABCDEFGH");
    document.selection.Add(block);
    vcTxtKernTool tool(&document);
    tool.Activate(&view);
    // Asked for only after Activate, since the block has no arc text to rely on before that.
    const gePoint2 handle = block->GetArcText()->GetHandlePoint(txtArcText::kBendUp);
    ASSERT_FALSE(handle.IsInvalid());
    tool.OnLButtonDown(&view, MK_LBUTTON, Pixel(handle), handle);
    EXPECT_EQ(tool.DraggedHandle(), txtArcText::kBendUp);
    // Each point is measured from where the handle started, not from the last move. Three moves
    // still have to end up as a single undo step and a single status update.
    for (double y : {1.0, 2.0, 3.0}) {
        const gePoint2 p = handle + geVector2{0.0, y};
        tool.OnMouseMove(&view, MK_LBUTTON, Pixel(p), p);
    }
    const gePoint2 end = handle + geVector2{0.0, 3.0};
    tool.OnLButtonUp(&view, 0, Pixel(end), end);
    // Straight text has radius 0, so a value above 0 shows the bend, and the undo below must bring
    // back exactly 0.
    EXPECT_GT(block->GetArcText()->Radius(), 0.0);
    ASSERT_EQ(document.undo.GetUndoCount(), 1);
    EXPECT_EQ(document.undo.GetUndoDescription(), QStringLiteral("Editar texto"));
    EXPECT_EQ(document.selectionUpdates, 1) << "the status bar shows the new size";
    // The handles are drawn after the objects.
    view.Clear();
    tool.Draw(&view, false);
    // The view was cleared just before, so only the markers of this one Draw are counted.
    EXPECT_EQ(view.CallsOf(RecordedKind::marker).size(), 6u);  // all but the bend-down handle
    const GUID id = block->GetId();
    // As the document's undo command does: the selection lets go first.
    document.selection.Clear();
    ASSERT_TRUE(document.undo.Undo(&document));
    auto* restored = dynamic_cast<txtBlock*>(document.layers.FindObjectById(id));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetArcText()->Radius(), 0.0);
}

TEST_F(TextToolsTest, TheEditToolSelectsOnlyTextAndLetsGoOfSeveralObjects)
{
    txtBlock* block = AddText();
    auto square = SquareObject(0, 0, 5);
    vcCadObject* s = square.get();
    document.layers.GetActiveLayer()->AddObject(std::move(square));
    document.selection.Add(block);
    document.selection.Add(s);
    vcTxtKernTool tool(&document);
    tool.Activate(&view);
    // With two objects selected the tool cannot tell which to edit, so Activate empties the
    // selection, even though one of them is text.
    EXPECT_TRUE(document.selection.IsEmpty());
    EXPECT_FALSE(tool.CanSelect(s));
    EXPECT_TRUE(tool.CanSelect(block));
    // Escape goes back to the select tool.
    tool.OnKeyDown(&view, VK_ESCAPE, 1, 0, vcPixel{}, gePoint2{});
    // The mode was -1 before, so 0 can only come from the Escape key.
    EXPECT_EQ(document.selectMode, 0);
}

TEST_F(TextToolsTest, ArrowKeysNudgeTheTextOneUndoStepEach)
{
    txtBlock* block = AddText();
    document.selection.Add(block);
    vcTxtKernTool tool(&document);
    tool.Activate(&view);
    // A copy, because the block's own box moves with the keys.
    const geBox2 before = block->GetBoundingBox();
    // 4 pixels at 10 pixels a unit; 20 with Shift.
    tool.OnKeyDown(&view, VK_RIGHT, 1, 0, vcPixel{}, gePoint2{});
    tool.OnKeyDown(&view, VK_UP, 1, MK_SHIFT, vcPixel{}, gePoint2{});
    // x shows the Right key alone, 4 / 10 = 0.4, and y the Up key with Shift alone, 20 / 10 = 2.0.
    EXPECT_NEAR(block->GetBoundingBox().minX, before.minX + 0.4, 1e-9);
    EXPECT_NEAR(block->GetBoundingBox().minY, before.minY + 2.0, 1e-9);
    // Nudges that follow each other are not merged: two keys, two steps.
    EXPECT_EQ(document.undo.GetUndoCount(), 2);
    EXPECT_EQ(document.undo.GetUndoDescription(), QStringLiteral("Empujar"));
}

TEST_F(TextToolsTest, TheEntryToolSetsThePlainTextsAnchorAndDrawsTheLayoutBox)
{
    TextFormDouble form;
    // The lambda holds the form by reference, so the form is declared first and outlives the
    // service.
    const ServicesGuard services(Service(&vcEditToolServices::textForm, [&form]() -> vcTextFormLink* { return &form; }));
    vcTxtEntryTool tool(&document);
    ASSERT_TRUE(tool.Activate(&view));
    Click(tool, gePoint2{33, 44});
    EXPECT_EQ(form.anchor, (gePoint2{33, 44}));
    form.plain = false;
    Click(tool, gePoint2{1, 2});
    // The second click at (1, 2) must leave the anchor alone, because the form no longer reports
    // plain entry.
    EXPECT_EQ(form.anchor, (gePoint2{33, 44}));

    form.box = geBox2(0, 0, 20, 10);
    txtBlock* block = AddText();
    document.selection.Add(block);
    tool.Draw(&view, true);
    const auto polylines = view.CallsOf(RecordedKind::polyline);
    // The tool draws the layout box and nothing else as a polyline. Five points are the four
    // corners and the way back to the first.
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(polylines[0].points.size(), 5u);
    EXPECT_EQ(polylines[0].colour, vcTxtEntryTool::kLayoutBoxColour);
    tool.Deactivate(&view);
    EXPECT_EQ(form.closed, 1);
}

// Fault: tab edits left the document unmodified, so closing it lost them
// without asking.
TEST_F(TextToolsTest, TabClicksAndDragsAddRemoveAndSlideTabsAndMarkTheDocument)
{
    int cancelled = 0;
    const ServicesGuard services(Service(&vcEditToolServices::cancelTabForm, [&cancelled] { ++cancelled; }));
    auto square = SquareObject(0, 0, 20);
    vcCadContour* contour = square.get();
    document.layers.GetActiveLayer()->AddObject(std::move(square));
    document.selection.Add(contour);
    vcToolpathTabTool tool(&document);
    ASSERT_TRUE(tool.Activate(&view));
    // The flag is static and so shared by all contours. Deactivate has to switch it off again, or
    // tabs would stay visible in other tools and tests.
    EXPECT_TRUE(vcCadContour::s_showTabs);

    // The middle of the square's bottom edge, which runs from (0, 0) to (20, 0). The tab must sit
    // on the contour.
    Click(tool, gePoint2{10, 0});
    ASSERT_EQ(contour->GetTabCount(), 1);
    EXPECT_TRUE(document.IsModified());
    // Reset after each step, so that the next one has to mark the document by itself.
    document.SetModifiedFlag(false);

    // A drag slides the tab along the contour.
    tool.OnLButtonDown(&view, MK_LBUTTON, Pixel({10, 0}), gePoint2{10, 0});
    // A press on an existing tab grabs it. Whether it is slid or removed depends on whether the
    // mouse moves before the release.
    ASSERT_NE(tool.GrabbedTab(), nullptr);
    tool.OnMouseMove(&view, MK_LBUTTON, Pixel({15, 1}), gePoint2{15, 1});
    tool.OnLButtonUp(&view, 0, Pixel({15, 1}), gePoint2{15, 1});
    ASSERT_EQ(contour->GetTabCount(), 1);
    // The position is worked out from the contour. The pointer ended at (15, 1), one unit off the
    // edge, and the tab stays on it at (15, 0).
    const gePoint2 moved = contour->GetTabs().front()->Position(contour->GetContour());
    EXPECT_NEAR(moved.x, 15.0, 1e-9);
    EXPECT_NEAR(moved.y, 0.0, 1e-9);
    EXPECT_TRUE(document.IsModified());
    document.SetModifiedFlag(false);

    // A click on the tab removes it.
    Click(tool, moved);
    EXPECT_EQ(contour->GetTabCount(), 0);
    EXPECT_TRUE(document.IsModified());

    // Shift clicks select and add no tab.
    Click(tool, gePoint2{0, 10}, MK_SHIFT);
    // The point lies on the left edge, where a plain click would add a tab. The square was
    // selected, so the Shift click takes it out of the selection.
    EXPECT_EQ(contour->GetTabCount(), 0);
    EXPECT_TRUE(document.selection.IsEmpty());
    // Tab edits push no undo state, so the modified flag is the only trace they leave in the
    // document.
    EXPECT_EQ(document.undo.GetUndoCount(), 0);

    tool.Deactivate(&view);
    EXPECT_FALSE(vcCadContour::s_showTabs);
    EXPECT_EQ(cancelled, 1);
}

TEST_F(TextToolsTest, ATabClickOnSelectedTextOffersToConvertIt)
{
    int conversions = 0;
    // The double counts its calls and reports success but converts nothing, so the second click
    // meets the same text again.
    const ServicesGuard services(Service(
        &vcEditToolServices::convertTextToCurves, [&conversions](vcDrawingDocument&, vcDrawingView*) { return ++conversions > 0; }));
    txtBlock* block = AddText();
    document.selection.Add(block);
    vcToolpathTabTool tool(&document);
    tool.Activate(&view);
    utRecordingMessageSink messages;
    // The answers are used in this order: the first click gets No, the second Yes.
    messages.QueueAnswer(IDNO);
    messages.QueueAnswer(IDYES);
    // On the left edge of A's glyph.
    Click(tool, gePoint2{10.0, 10.5});
    Click(tool, gePoint2{10.0, 10.5});
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_TRUE(messages.Messages()[0].text.contains(QStringLiteral("No se pueden agregar lengüetas al texto")));
    // Both clicks ask, but only the Yes leads to a conversion.
    EXPECT_EQ(conversions, 1);
    tool.Deactivate(&view);
}

TEST_F(TextToolsTest, ZoomClicksStepInAndOutAndADraggedBoxFillsTheView)
{
    vcZoomTool tool(&document);
    ASSERT_TRUE(tool.Activate(&view));
    EXPECT_EQ(view.cursor, vcZoomTool::kCursor);
    Click(tool, gePoint2{5, 5});
    Click(tool, gePoint2{5, 5}, MK_SHIFT);
    ASSERT_EQ(view.zoomSteps.size(), 2u);
    // The third value is the step, 2 for zooming in and -2 with Shift for zooming out. The first
    // is the click's x in pixels, not in world units.
    EXPECT_EQ(view.zoomSteps[0][2], 2);
    EXPECT_EQ(view.zoomSteps[1][2], -2);
    EXPECT_EQ(view.zoomSteps[0][0], Pixel({5, 5}).x);
    tool.OnLButtonDown(&view, MK_LBUTTON, Pixel({1, 1}), gePoint2{1, 1});
    tool.OnMouseMove(&view, MK_LBUTTON, Pixel({30, 20}), gePoint2{30, 20});
    tool.OnLButtonUp(&view, 0, Pixel({30, 20}), gePoint2{30, 20});
    // The drag ends in one zoom to the box between press and release, given in world units with a
    // margin of 0.05.
    ASSERT_EQ(view.zooms.size(), 1u);
    EXPECT_EQ(view.zooms[0].box, geBox2(1, 1, 30, 20));
    EXPECT_EQ(view.zooms[0].margin, 0.05);
    // Drawing the same rectangle twice with XOR restores the picture, so the single move gives one
    // call to draw it and one to erase it.
    EXPECT_EQ(view.xorRects.size(), 2u);  // drawn and erased
    tool.OnRButtonDown(&view, MK_RBUTTON, vcPixel{}, gePoint2{});
    EXPECT_EQ(document.selectMode, 0);
}

} // namespace
