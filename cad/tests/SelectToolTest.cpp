// The select tool on a recording view: clicks and bands, handles, drags on
// them as a table of transforms, Ctrl copies, nudges, Escape, refused
// transforms, a drawing that may not be edited, the singular drag, the
// keyboard's commands and the double click on a toolpath preview.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/RecordingView.h"
#include "cad/tests/support/ToolTestDocument.h"
#include "cad/umVectorTransformState.h"
#include "cad/vCursorHitRequest.h"
#include "forms/edit/vcBitmapSelectTool.h"
#include "cad/vcCursorIds.h"
#include "cad/vcGuideLine.h"
#include "cad/vcSelectionCommands.h"
#include "cad/vcSelectionList.h"
#include "cad/vcToolpathPreviewLink.h"
#include "machining/mcToolpathHolder.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcToolpathServices.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace dz::machining;

namespace {

constexpr double kTol = 1e-9;

void ExpectBox(const geBox2& actual, const geBox2& expected, const std::string& what)
{
    EXPECT_NEAR(actual.minX, expected.minX, kTol) << what;
    EXPECT_NEAR(actual.minY, expected.minY, kTol) << what;
    EXPECT_NEAR(actual.maxX, expected.maxX, kTol) << what;
    EXPECT_NEAR(actual.maxY, expected.maxY, kTol) << what;
}

void ExpectMatrix(const geMatrix3& actual, const geMatrix3& expected, const std::string& what)
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual.At(r, c), expected.At(r, c), kTol) << what << " [" << r << "][" << c << "]";
    }
}

// A tool document that keeps toolpaths, as the project document does.
struct ToolpathToolDocument : ToolTestDocument, mcToolpathHolder {
    mcToolpathManager& ToolpathManager() const override { return toolpaths; }
    mutable mcToolpathManager toolpaths;
};

struct SelectFixture : ::testing::Test {
    ScopedTestProfile profile;
    ToolpathToolDocument document;
    // 800 x 600 pixels at 10 per unit: the pick distance is 0.4.
    RecordingView view{10.0};
    vcSelectTool tool{QStringLiteral("vcSelectTool"), &document, {.rubberBand = true, .modeSwitching = true}};
    vcCadObject* a = nullptr;  // (10, 10) to (20, 20)
    vcCadObject* b = nullptr;  // (30, 10) to (40, 20)
    vcCadObject* c = nullptr;  // (50, 40) to (55, 45)

    SelectFixture()
    {
        a = Add(SquareObject(10, 10, 10));
        b = Add(SquareObject(30, 10, 10));
        c = Add(SquareObject(50, 40, 5));
    }
    vcCadObject* Add(std::unique_ptr<vcCadObject> object)
    {
        vcCadObject* raw = object.get();
        document.Layer().AddObject(std::move(object));
        return raw;
    }
    vcSelectionList& Selection() { return document.selection; }
    std::vector<vcCadObject*> Selected() { return {Selection().begin(), Selection().end()}; }
    vcPixel Pixel(const gePoint2& world) const { return view.WorldToPixel(world); }

    void Press(const gePoint2& w, unsigned flags = 0) { tool.OnLButtonDown(&view, flags | MK_LBUTTON, Pixel(w), w); }
    void Move(const gePoint2& w, unsigned flags = 0) { tool.OnMouseMove(&view, flags | MK_LBUTTON, Pixel(w), w); }
    void Release(const gePoint2& w, unsigned flags = 0) { tool.OnLButtonUp(&view, flags, Pixel(w), w); }
    // As the document does: the selection is emptied before an undo.
    void Undo()
    {
        Selection().Clear();
        document.undo.Undo(&document);
    }
    void Click(const gePoint2& w, unsigned flags = 0)
    {
        Press(w, flags);
        Release(w, flags);
    }
    void Drag(const gePoint2& from, const gePoint2& to, unsigned flags = 0)
    {
        Press(from, flags);
        Move(MidPointOf(from, to), flags);
        Move(to, flags);
        Release(to, flags);
    }
    static gePoint2 MidPointOf(const gePoint2& p, const gePoint2& q) { return {(p.x + q.x) / 2, (p.y + q.y) / 2}; }
    // Selects the object alone and enters transform mode.
    void TransformMode(vcCadObject* object)
    {
        Selection().Clear();
        Selection().Add(object);
        tool.SetMode(vcSelectTool::kTransformMode, 0);
    }
    std::vector<RecordedCall> Handles()
    {
        view.Clear();
        tool.Draw(&view, false);
        return view.CallsOf(RecordedKind::marker);
    }
};

TEST_F(SelectFixture, ClicksSelectAddRemoveAndClear)
{
    Click({15, 10});
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{a}));
    Click({35, 10});
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{b}));
    Click({15, 10}, MK_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{b, a}));
    Click({35, 10.3}, MK_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{a}));
    // Empty space: Shift keeps, a plain click clears.
    Click({70, 5}, MK_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{a}));
    Click({70, 5});
    EXPECT_TRUE(Selection().IsEmpty());
    EXPECT_FALSE(view.captured);
    EXPECT_GT(document.selectionUpdates, 0);
}

TEST_F(SelectFixture, BandsSelectByWindowOrCrossingAndShiftToggles)
{
    Drag({5, 5}, {45, 25});
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{a, b}));
    // Right to left: touching is enough.
    Drag({52, 42}, {35, 5});
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{b, c}));
    // The same band from left to right holds nothing whole.
    Drag({35, 5}, {52, 42});
    EXPECT_TRUE(Selection().IsEmpty());
    Selection().Add(a);
    Drag({5, 5}, {45, 25}, MK_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{b}));
    // Every band drawn was removed again.
    EXPECT_EQ(view.xorRects.size() % 2, 0u);
}

TEST_F(SelectFixture, ABandOfFourPixelsOrLessIsAClick)
{
    Press({15, 10});
    Move({15.2, 10.1});
    Move({15.4, 10.0});
    Release({15.4, 10.0});
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{a}));
    // Five pixels: a band, which holds nothing whole here.
    Press({15, 10});
    Move({15.5, 10.0});
    Release({15.5, 10.0});
    EXPECT_TRUE(Selection().IsEmpty());
    // Four pixels down and right of an empty spot: a click there.
    Selection().Add(b);
    Press({60, 30});
    Move({60.4, 29.6});
    Release({60.4, 29.6});
    EXPECT_TRUE(Selection().IsEmpty());
    EXPECT_EQ(view.xorRects.size() % 2, 0u);
}

TEST_F(SelectFixture, ARepaintDuringAHandleDragDrawsNoOldBand)
{
    // Regression: the band of an earlier box selection came back in the
    // repaint that hides the handles when a handle drag starts.
    Drag({5, 5}, {25, 25});
    Click({12, 10});
    ASSERT_EQ(tool.GetMode(), vcSelectTool::kTransformMode);
    const std::size_t rects = view.xorRects.size();
    Press({20, 20});
    ASSERT_EQ(tool.GetDragCode(), vcSelectTool::kHitCornerMaxMax);
    tool.Draw(&view, true);
    tool.Draw(&view, false);
    EXPECT_EQ(view.xorRects.size(), rects);
    Release({20, 20});
}

TEST_F(SelectFixture, AClickOnASelectedObjectShowsTheHandlesAndASecondHidesThem)
{
    // (12, 10) lies on the square's bottom edge, away from its handles.
    Click({12, 10});
    EXPECT_TRUE(Handles().empty());
    Click({12, 10});
    EXPECT_EQ(tool.GetMode(), vcSelectTool::kTransformMode);
    const auto handles = Handles();
    ASSERT_EQ(handles.size(), 13u);
    int squares = 0;
    int rotations = 0;
    for (const auto& h : handles) {
        if (h.half == vcSelectTool::kHandleHalf && !h.fill && h.colour == vcSelectTool::kHandleColour)
            ++squares;
        if (h.half == vcSelectTool::kRotateHandleHalf && h.fill && h.colour == vcSelectTool::kRotateHandleColour)
            ++rotations;
    }
    EXPECT_EQ(squares, 9);
    EXPECT_EQ(rotations, 4);
    EXPECT_EQ(handles.front().pixels[0], Pixel({10, 10}));
    // The rotation handles sit 9 pixels out from the corners.
    EXPECT_EQ(handles.back().pixels[0], Pixel({9.1, 20.9}));
    Click({12, 10});
    EXPECT_EQ(tool.GetMode(), vcSelectTool::kSelectionMode);
    EXPECT_TRUE(Handles().empty());
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{a}));
}

struct DragCase {
    const char* what;
    gePoint2 from;
    gePoint2 to;
    unsigned flags;
    geBox2 box;  // the object's box afterwards
};

TEST_F(SelectFixture, DragsOnHandlesTransformTheSelection)
{
    const DragCase cases[] = {
        {"a corner keeps the aspect", {20, 20}, {30, 26}, 0, {10, 10, 26, 26}},
        {"with Alt it does not", {20, 20}, {30, 26}, vcMK_ALT, {10, 10, 30, 26}},
        {"with Shift about the centre", {20, 20}, {25, 25}, MK_SHIFT, {5, 5, 25, 25}},
        {"past the anchor it mirrors", {20, 20}, {0, 0}, 0, {0, 0, 10, 10}},
        {"an edge stretches one way", {20, 15}, {25, 17}, 0, {10, 10, 25, 20}},
        {"the centre handle moves", {15, 15}, {18, 11}, 0, {13, 6, 23, 16}},
        {"Shift keeps the larger axis", {15, 15}, {18, 16}, MK_SHIFT, {13, 10, 23, 20}},
        {"a tie moves vertically", {15, 15}, {17, 17}, MK_SHIFT, {10, 12, 20, 22}},
        {"a drag on the object moves", {12, 10}, {13, 12}, 0, {11, 12, 21, 22}},
    };
    for (const DragCase& d : cases) {
        TransformMode(a);
        const int undos = document.undo.GetUndoCount();
        Drag(d.from, d.to, d.flags);
        ExpectBox(a->GetBoundingBox(), d.box, d.what);
        EXPECT_EQ(document.undo.GetUndoCount(), undos + 1) << d.what;
        EXPECT_EQ(tool.GetMode(), vcSelectTool::kTransformMode) << d.what;
        // Undo puts it back.
        Undo();
        ExpectBox(a->GetBoundingBox(), {10, 10, 20, 20}, d.what);
    }
    EXPECT_EQ(document.undo.GetUndoDescription(), std::nullopt);
}

TEST_F(SelectFixture, ShiftRotationSnapsTo15Degrees)
{
    const gePoint2 centre(15, 15);
    // The rotation handle beyond (maxX, maxY) lies at 45 degrees from the
    // centre.
    const gePoint2 handle(20.9, 20.9);
    const double radius = (handle - centre).Length();
    struct Case {
        double dragged;
        double expected;
    };
    for (const Case& r : {Case{52, 45}, Case{53, 60}, Case{7, 0}, Case{8, 15}}) {
        TransformMode(a);
        const double at = (45 + r.dragged) * M_PI / 180;
        const gePoint2 to(centre.x + radius * std::cos(at), centre.y + radius * std::sin(at));
        Press(handle);
        Move(to, MK_SHIFT);
        ExpectMatrix(tool.GetDragMatrix(), dz::geometry::RotationMatrix2D(centre, r.expected), std::to_string(r.dragged));
        EXPECT_EQ(tool.GetUndoTextId(), vcSelectTool::kRotateText);
        Release(to, MK_SHIFT);
        Undo();
    }
    // With Alt the pivot is the opposite corner.
    TransformMode(a);
    Press(handle);
    Move({20.9, 30}, vcMK_ALT);
    const geMatrix3 m = tool.GetDragMatrix();
    EXPECT_NEAR((m * gePoint2(10, 10)).x, 10, kTol);
    EXPECT_NEAR((m * gePoint2(10, 10)).y, 10, kTol);
    Release({20.9, 30}, vcMK_ALT);
}

TEST_F(SelectFixture, ACtrlDragTransformsACopyAsOneUndoStep)
{
    TransformMode(a);
    const int objects = document.Layer().Count();
    Drag({15, 15}, {45, 15}, MK_CONTROL);
    ASSERT_EQ(document.Layer().Count(), objects + 1);
    ExpectBox(a->GetBoundingBox(), {10, 10, 20, 20}, "the original stays");
    ASSERT_EQ(Selection().Count(), 1);
    vcCadObject* copy = Selection().GetHead();
    EXPECT_NE(copy, a);
    EXPECT_NE(copy->GetId(), a->GetId());
    EXPECT_EQ(copy->GetLayerId(), a->GetLayerId());
    ExpectBox(copy->GetBoundingBox(), {40, 10, 50, 20}, "the copy moved");
    EXPECT_EQ(document.undo.GetUndoCount(), 1);
    Undo();
    EXPECT_EQ(document.Layer().Count(), objects);
    EXPECT_EQ(document.undo.GetUndoCount(), 0);
    ExpectBox(a->GetBoundingBox(), {10, 10, 20, 20}, "after undo");

    // A Ctrl-drag of 2 pixels moves the selection itself.
    TransformMode(a);
    Drag({15, 15}, {15.2, 14.8}, MK_CONTROL);
    EXPECT_EQ(document.Layer().Count(), objects);
    ExpectBox(a->GetBoundingBox(), {10.2, 9.8, 20.2, 19.8}, "moved by 2 pixels");
}

TEST_F(SelectFixture, ArrowsNudgeTheSelectionOneUndoStepEach)
{
    Selection().Add(a);
    struct Case {
        unsigned key;
        unsigned flags;
        geVector2 step;
    };
    const Case cases[] = {
        {VK_RIGHT, 0, {0.4, 0}}, {VK_UP, MK_SHIFT, {0, 2}}, {VK_LEFT, MK_CONTROL, {-0.08, 0}}, {VK_DOWN, 0, {0, -0.4}}};
    for (const Case& n : cases) {
        const geBox2 before = a->GetBoundingBox();
        tool.OnKeyDown(&view, n.key, 1, n.flags, {0, 0}, {0, 0});
        ExpectBox(a->GetBoundingBox(),
                  {before.minX + n.step.x, before.minY + n.step.y, before.maxX + n.step.x, before.maxY + n.step.y},
                  std::to_string(n.key));
        EXPECT_EQ(document.undo.GetUndoDescription(), QStringLiteral("Empujar"));
    }
    EXPECT_EQ(document.undo.GetUndoCount(), 4);
    EXPECT_EQ(view.invalidatedBoxes.size(), 4u);
}

TEST_F(SelectFixture, EscapeClearsAndLeavesStickyTransformMode)
{
    Selection().Add(a);
    tool.SetMode(vcSelectTool::kTransformMode, 1);
    // Sticky: a click on empty space keeps transform mode.
    Click({70, 5});
    EXPECT_EQ(tool.GetMode(), vcSelectTool::kTransformMode);
    Selection().Add(a);
    tool.OnKeyDown(&view, VK_ESCAPE, 1, 0, {0, 0}, {0, 0});
    EXPECT_TRUE(Selection().IsEmpty());
    EXPECT_EQ(tool.GetMode(), vcSelectTool::kSelectionMode);
    EXPECT_FALSE(tool.IsSticky());
}

// A contour that refuses rotation, as bitmaps do.
class NoRotation : public vcCadContour {
public:
    NoRotation() : vcCadContour(SquareContour(10, 10, 10)) {}
    bool CanTransform(int kinds) const override
    {
        return (kinds & vcTransformRotate) == 0 && vcCadContour::CanTransform(kinds);
    }
};

TEST_F(SelectFixture, ARefusedRotationHasNoHandles)
{
    vcCadObject* stubborn = Add(std::make_unique<NoRotation>());
    TransformMode(stubborn);
    const auto handles = Handles();
    EXPECT_EQ(handles.size(), 9u);
    for (const auto& h : handles)
        EXPECT_NE(h.colour, vcSelectTool::kRotateHandleColour);
    for (const gePoint2& p : {gePoint2(9.1, 9.1), gePoint2(20.9, 9.1), gePoint2(20.9, 20.9), gePoint2(9.1, 20.9)})
        EXPECT_EQ(tool.HitTestHandles(&view, p, 0.4, nullptr), vcSelectTool::kHitNothing);
    // Adding a rotatable object brings them back.
    Selection().Add(a);
    Selection().Remove(stubborn, false);
    EXPECT_EQ(tool.HitTestHandles(&view, {20.9, 20.9}, 0.4, nullptr), vcSelectTool::kHitRotateMaxMax);
}

TEST_F(SelectFixture, NothingIsCommittedWhileTheDrawingMayNotBeEdited)
{
    TransformMode(a);
    document.editable = false;
    Drag({20, 20}, {30, 30});
    ExpectBox(a->GetBoundingBox(), {10, 10, 20, 20}, "material form open");
    EXPECT_EQ(document.undo.GetUndoCount(), 0);
    EXPECT_EQ(tool.GetDragCode(), vcSelectTool::kHitNothing);
}

TEST_F(SelectFixture, AnEdgeDroppedOnItsAnchorCommitsNothing)
{
    // Regression: a scale factor of 0 made a singular matrix, and no
    // transform state could be made for it.
    for (unsigned flags : {0u, unsigned(MK_CONTROL)}) {
        TransformMode(a);
        const int objects = document.Layer().Count();
        Drag({20, 15}, {10, 15}, flags);
        ExpectBox(a->GetBoundingBox(), {10, 10, 20, 20}, "singular");
        EXPECT_EQ(document.undo.GetUndoCount(), 0);
        EXPECT_EQ(document.Layer().Count(), objects);
        EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{a}));
    }
}

// A drag, a copy drag or a nudge that would take the selection beyond the
// drawing's reach, where the project could not store it, changes nothing
// and says so.
TEST_F(SelectFixture, NothingIsMovedBeyondTheDrawingsReach)
{
    utRecordingMessageSink sink;
    vcCadObject* far = Add(SquareObject(1e6 - 10.2, 10, 10));
    const QByteArray before = StoredBytes(*far);
    const int objects = document.Layer().Count();
    for (unsigned flags : {0u, unsigned(MK_CONTROL)}) {
        TransformMode(far);
        Drag({1e6 - 8, 10}, {1e6 - 5, 10}, flags);
    }
    tool.OnKeyDown(&view, VK_RIGHT, 1, 0, {0, 0}, {0, 0});
    EXPECT_EQ(StoredBytes(*far), before);
    EXPECT_EQ(document.Layer().Count(), objects);
    EXPECT_EQ(document.undo.GetUndoCount(), 0);
    ASSERT_EQ(sink.Messages().size(), 3u);
    for (const auto& message : sink.Messages())
        EXPECT_TRUE(message.text.contains(QStringLiteral("fuera del alcance del dibujo"))) << qPrintable(message.text);
    // Within the reach the same nudge moves it.
    tool.OnKeyDown(&view, VK_LEFT, 1, 0, {0, 0}, {0, 0});
    EXPECT_EQ(document.undo.GetUndoCount(), 1);
}

class RecordingCommands : public vcSelectionCommands {
public:
    RecordingCommands() : previous_(dz::cad::SetSelectionCommands(this)) {}
    ~RecordingCommands() override { dz::cad::SetSelectionCommands(previous_); }
    bool DeleteSelection(vcSelectTool&, vcDrawingView*) override { return Log("delete"); }
    bool GroupSelection(vcSelectTool&, vcDrawingView*) override { return Log("group"); }
    bool UngroupSelection(vcSelectTool&, vcDrawingView*, bool all) override
    {
        return Log(all ? "ungroup all" : "ungroup");
    }
    void ContextMenu(vcSelectTool&, vcDrawingView*, unsigned, const vcPixel&, const gePoint2& world) override
    {
        Log("menu at " + std::to_string(int(world.x)));
    }
    bool Log(const std::string& entry)
    {
        log.push_back(entry);
        return true;
    }
    std::vector<std::string> log;

private:
    vcSelectionCommands* previous_;
};

TEST_F(SelectFixture, KeysAndTheRightButtonReachTheSelectionCommands)
{
    EXPECT_FALSE(tool.DeleteSelection(&view));  // none registered
    RecordingCommands commands;
    for (unsigned key : {unsigned(VK_DELETE), unsigned('G'), unsigned('U')})
        tool.OnKeyDown(&view, key, 1, 0, {0, 0}, {0, 0});
    tool.OnKeyDown(&view, 'U', 1, MK_SHIFT, {0, 0}, {0, 0});
    tool.OnRButtonDown(&view, MK_RBUTTON, Pixel({33, 3}), {33, 3});
    // While a drag holds the mouse, the keys do nothing.
    Press({70, 5});
    tool.OnKeyDown(&view, VK_DELETE, 1, 0, {0, 0}, {0, 0});
    Release({70, 5});
    EXPECT_EQ(commands.log, (std::vector<std::string>{"delete", "group", "ungroup", "ungroup all", "menu at 33"}));
}

// A toolpath preview stand-in: hit only by requests for previews.
class PreviewStandIn : public vcCadObject, public vcToolpathPreviewLink {
public:
    explicit PreviewStandIn(const GUID& toolpath) : toolpath_(toolpath) {}
    GUID GetPreviewToolpathId() const override { return toolpath_; }
    bool HitTest(vCursorHitRequest& request) override
    {
        if ((request.mask & kHitToolpathPreviews) == 0)
            return false;
        request.result = std::make_unique<vCursorHitInfo>(0, this, request.point, request.point);
        return true;
    }
    bool IsInBox(const geBox2&, bool, vcCanvas*) override { return true; }

private:
    GUID toolpath_;
};

class FormRecorder : public mcToolpathForms {
public:
    FormRecorder() : previous_(SetToolpathForms(this)) {}
    ~FormRecorder() override { SetToolpathForms(previous_); }
    std::unique_ptr<mcToolpathEditForm> CreateEditForm(const QString& key) override
    {
        keys.push_back(key);
        return nullptr;
    }
    std::vector<QString> keys;

private:
    mcToolpathForms* previous_;
};

TEST_F(SelectFixture, ADoubleClickOnAToolpathPreviewOpensItsForm)
{
    FormRecorder forms;
    auto toolpath = std::make_unique<mcToolpath>();
    toolpath->SetString(QStringLiteral("EditingDialog"), QStringLiteral("uiPocketMachineForm"));
    const GUID id = toolpath->GetId();
    ASSERT_TRUE(document.toolpaths.AddToolpath(toolpath));
    Add(std::make_unique<PreviewStandIn>(id));
    Add(std::make_unique<PreviewStandIn>(FixedGuid(9)));  // its toolpath is gone

    tool.OnLButtonDblClk(&view, MK_LBUTTON, Pixel({70, 50}), {70, 50});
    EXPECT_EQ(document.toolpathTabs, 1);
    EXPECT_EQ(forms.keys, (std::vector<QString>{QStringLiteral("uiPocketMachineForm")}));
    // Box selection leaves previews out.
    Drag({0, 0}, {79, 59});
    EXPECT_EQ(Selection().Count(), 3);

    // A drawing that keeps no toolpaths opens no form.
    ToolTestDocument plain;
    plain.layers.GetActiveLayer()->AddObject(std::make_unique<PreviewStandIn>(id));
    vcSelectTool plainTool{QStringLiteral("vcSelectTool"), &plain, {}};
    plainTool.OnLButtonDblClk(&view, MK_LBUTTON, Pixel({70, 50}), {70, 50});
    EXPECT_EQ(plain.toolpathTabs, 0);
    EXPECT_EQ(forms.keys.size(), 1u);
}

TEST_F(SelectFixture, TheBitmapSelectToolPicksSingleObjectsOnly)
{
    vcBitmapSelectTool bitmaps(QStringLiteral("vcBitmapSelectTool"), &document);
    Selection().Add(a);
    Selection().Add(b);
    bitmaps.Activate(&view);
    EXPECT_TRUE(Selection().IsEmpty());
    const auto click = [&](const gePoint2& w, unsigned flags) {
        bitmaps.OnLButtonDown(&view, flags | MK_LBUTTON, Pixel(w), w);
        bitmaps.OnLButtonUp(&view, flags, Pixel(w), w);
    };
    click({15, 10}, 0);
    // Without a band the release still gives the mouse back.
    EXPECT_FALSE(view.captured);
    EXPECT_FALSE(bitmaps.HasCapture());
    click({35, 10}, MK_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{b}));
    // A click on the selected object does not enter transform mode; a drag
    // draws no band.
    click({35, 10}, 0);
    EXPECT_EQ(bitmaps.GetMode(), vcSelectTool::kSelectionMode);
    bitmaps.OnLButtonDown(&view, MK_LBUTTON, Pixel({5, 5}), {5, 5});
    bitmaps.OnMouseMove(&view, MK_LBUTTON, Pixel({45, 25}), {45, 25});
    EXPECT_TRUE(view.xorRects.empty());
    bitmaps.OnLButtonUp(&view, 0, Pixel({45, 25}), {45, 25});
    // Arrows do not nudge.
    Selection().Add(a);
    bitmaps.OnKeyDown(&view, VK_LEFT, 1, 0, {0, 0}, {0, 0});
    EXPECT_EQ(document.undo.GetUndoCount(), 0);
}

TEST_F(SelectFixture, AMoveSnapsTheSelectionOntoAGuide)
{
    tool.SetSnapping(true);
    document.guides.Add(std::make_unique<vcGuideLine>(0, 35, 0));
    TransformMode(a);
    // Moved up by 15.2 the box's top edge (20) comes within the pick
    // distance of the guide at 35: the move snaps it onto the guide.
    Press({15, 15});
    Move({15, 30.2});
    EXPECT_EQ(view.cursor, kCursorSnapHorizontalGuide);
    Release({15, 30.2});
    ExpectBox(a->GetBoundingBox(), {10, 25, 20, 35}, "snapped by its top edge");
    // Shift suspends snapping (and keeps the larger axis).
    TransformMode(a);
    Press({15, 30});
    Move({15.2, 30.1}, MK_SHIFT);
    Release({15.2, 30.1}, MK_SHIFT);
    ExpectBox(a->GetBoundingBox(), {10.2, 25, 20.2, 35}, "Shift: no snap");
}

} // namespace
