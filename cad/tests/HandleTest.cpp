// Edit handles and the node and span commands on a recording view: the
// handles a contour gets, the nearest handle, arm mirroring, smoothing
// with and without Ctrl, deleting, cutting, the start point, span keys and
// span splits at the ends, the selected-node commands, the menus' states,
// and every command's undo step.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/RecordingView.h"
#include "cad/tests/support/ToolTestDocument.h"
#include "cad/tests/support/UndoChecker.h"
#include "cad/umCompositeUndoRedoState.h"
#include "cad/vCursorHitRequest.h"
#include "cad/vcCadContourHitInfo.h"
#include "cad/vcContourHandleList.h"
#include "forms/edit/vcHandleEditTool.h"
#include "cad/vcSelectionCommands.h"
#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdLineSpan.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Kind = vcContourHandle::Kind;
constexpr double kTol = 1e-9;

void ExpectPoint(const gePoint2& actual, const gePoint2& expected, const std::string& what = {})
{
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
}

// Builders of the contours the tests edit.
std::unique_ptr<vdContour> Lines(std::initializer_list<gePoint2> points, bool closed)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    const gePoint2* previous = nullptr;
    for (const gePoint2& p : points) {
        if (previous != nullptr)
            c->AddLine2D(*previous, p, 1);
        previous = &p;
    }
    c->SetOpenFlag(!closed);
    return c;
}

// A line from (0, 0) to (10, 0), then a Bezier on to (20, 10) whose first
// arm points up: a corner at (10, 0).
std::unique_ptr<vdContour> LineThenBezier()
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine2D({0, 0}, {10, 0}, 1);
    c->AddBezier2D({10, 0}, {20, 10}, {10, 5}, {15, 10});
    c->SetOpenFlag(true);
    return c;
}

// Two Beziers meeting smoothly at (10, 0): arms at (7, 0) and (14, 0).
std::unique_ptr<vdContour> SmoothBeziers()
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddBezier2D({0, 0}, {10, 0}, {0, 5}, {7, 0});
    c->AddBezier2D({10, 0}, {20, 0}, {14, 0}, {20, 5});
    c->SetOpenFlag(true);
    return c;
}

// A step that changes nothing, for a redo list that must stay.
class NoOpState : public umUndoRedoState {
public:
    NoOpState() : umUndoRedoState(1) {}
    bool Undo(vcDrawingDocument*) override { return true; }
    bool Redo(vcDrawingDocument*) override { return true; }
};

struct NodeFixture : ::testing::Test {
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    ToolTestDocument doc;
    // 10 pixels a unit: the pick distance is 0.4.
    RecordingView view{10.0};
    vcHandleEditTool tool{QStringLiteral("vcHandleEditTool"), &doc};
    vcCadContour* object = nullptr;
    GUID editedId;

    NodeFixture()
    {
        doc.view = &view;
        // Geometry tests place handles exactly.
        tool.SetSnapping(false);
    }

    // Puts the contour on the layer, selects it and starts node editing.
    vcCadContour* Edit(std::unique_ptr<vdContour> contour)
    {
        auto made = std::make_unique<vcCadContour>(std::move(contour));
        object = made.get();
        editedId = object->GetId();
        doc.Layer().AddObject(std::move(made));
        doc.selection.Clear();
        doc.selection.Add(object);
        tool.Activate(&view);
        return object;
    }
    vcContourHandleList& List() { return *dynamic_cast<vcContourHandleList*>(tool.Handles()); }
    vcContourHandle& Handle(int i) { return *List().HandleAt(i); }
    std::vector<int> Kinds()
    {
        std::vector<int> kinds;
        for (const auto& h : List().GetHandles())
            kinds.push_back(static_cast<vcContourHandle&>(*h).GetKind());
        return kinds;
    }
    // The edited object, found again after undo and redo have replaced it.
    vcCadContour& Edited() { return *static_cast<vcCadContour*>(doc.layers.FindObjectByIdDeep(editedId)); }
    vdContour& Contour() { return *Edited().GetContour(); }
    // Selects the edited object again and rebuilds the handles (after the
    // undo checker emptied the selection).
    void Reselect()
    {
        doc.selection.Clear();
        doc.selection.Add(&Edited());
        tool.RebuildHandles(&view);
    }
    vcPixel Pixel(const gePoint2& w) const { return view.WorldToPixel(w); }
    void Key(unsigned key, const gePoint2& at, unsigned flags = 0) { tool.OnKeyDown(&view, key, 1, flags, Pixel(at), at); }
    void RightClick(const gePoint2& at, int choice, unsigned choiceFlags = 0)
    {
        view.menuAnswers.push_back({choice, choiceFlags});
        tool.OnRButtonDown(&view, MK_RBUTTON, Pixel(at), at);
    }
    void Press(const gePoint2& w, unsigned flags = 0) { tool.OnLButtonDown(&view, flags | MK_LBUTTON, Pixel(w), w); }
    void Move(const gePoint2& w, unsigned flags = 0) { tool.OnMouseMove(&view, flags | MK_LBUTTON, Pixel(w), w); }
    void Release(const gePoint2& w, unsigned flags = 0) { tool.OnLButtonUp(&view, flags, Pixel(w), w); }
    void Drag(const gePoint2& from, const gePoint2& to, unsigned flags = 0)
    {
        Press(from, flags);
        Move(to, flags);
        Release(to, flags);
    }
    int LastUndoText() const { return doc.undo.GetUndoStates().front()->GetDescriptionId(); }
};

// ---- The handles -------------------------------------------------------------------

TEST_F(NodeFixture, EachSpanKindGivesItsHandlesInOrder)
{
    struct Case {
        const char* what;
        std::unique_ptr<vdContour> (*make)();
        std::vector<int> kinds;
    };
    const Case cases[] = {
        {"closed square of lines", [] { return SquareContour(0, 0, 10); }, {0, 1, 1, 1}},
        {"open three lines", [] { return Lines({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false); }, {0, 1, 1, 2}},
        {"line then Bezier", LineThenBezier, {0, 1, 4, 5, 2}},
        {"an arc", [] {
             auto c = std::make_unique<vdContour>(-1, 0.001);
             c->AddArc2D({0, 0}, {10, 0}, 1.0, 0);
             c->SetOpenFlag(true);
             return c;
         }, {0, 3, 2}},
    };
    for (const Case& c : cases) {
        Edit(c.make());
        EXPECT_EQ(Kinds(), c.kinds) << c.what;
        // Every handle carries its span's index.
        int span = -1;
        for (const auto& h : List().GetHandles()) {
            const auto& handle = static_cast<vcContourHandle&>(*h);
            if (handle.GetKind() <= Kind::kNode)
                ++span;
            EXPECT_EQ(handle.Index(), span) << c.what;
        }
    }
    // The arc's midpoint handle lies on the arc.
    const vdArcSpan& arc = static_cast<const vdArcSpan&>(*Contour().GetFirstSpan());
    ExpectPoint(Handle(1).Position(), arc.ArcMidPoint().XY());
}

TEST_F(NodeFixture, FindNearestTakesTheFirstOfEquallyNearAndHandlesAtTheTolerance)
{
    Edit(Lines({{0, 0}, {2, 0}, {4, 0}}, false));
    // (1, 0) is 1 from the first two nodes: the first built wins.
    EXPECT_EQ(List().FindNearest({1, 0}, 1.0), &Handle(0));
    EXPECT_EQ(List().FindNearest({3, 0}, 1.0), &Handle(1));
    EXPECT_EQ(List().FindNearest({4, 0.5}, 0.5), &Handle(2));
    EXPECT_EQ(List().FindNearest({4, 0.5}, 0.4999), nullptr);
    EXPECT_EQ(tool.FindHandleAt({DBL_MAX, 0}, 1.0), nullptr);
}

TEST_F(NodeFixture, DraggingOneArmOfASmoothNodeSwingsTheOtherUnlessSeveralAreSelected)
{
    Edit(SmoothBeziers());
    ASSERT_EQ(Kinds(), (std::vector<int>{0, 4, 5, 1, 4, 5, 2}));
    EXPECT_TRUE(Handle(3).IsSmooth());
    // The end arm of the first span to (7, 3): the other arm goes opposite,
    // keeping its length 4.
    Drag({7, 0}, {7, 3});
    const geVector2 dragged = gePoint2(7, 3) - gePoint2(10, 0);
    const gePoint2 other = Contour().GetSpanAt(1)->GetControlPointPosition(0);
    ExpectPoint(other, gePoint2(10, 0) - dragged * (4.0 / dragged.Length()), "mirrored arm");

    // Two selected handles move on their own.
    Edit(SmoothBeziers());
    Handle(2).SetSelected(true, &List(), vcHandle::Arms::unchanged);
    Handle(0).SetSelected(true, &List(), vcHandle::Arms::unchanged);
    List().BeginDrag();
    List().MoveSelected(0, 3);
    ExpectPoint(Handle(4).Position(), {14, 0}, "unmoved arm");
}

// Dropping an arm on its node gave the other arm a NaN position.
TEST_F(NodeFixture, AnArmDroppedOnItsNodeLeavesTheOtherArm)
{
    Edit(SmoothBeziers());
    Drag({7, 0}, {10, 0});
    const gePoint2 other = Contour().GetSpanAt(1)->GetControlPointPosition(0);
    ExpectPoint(other, {14, 0});
    EXPECT_TRUE(std::isfinite(other.x) && std::isfinite(other.y));
}

// A node dragged beyond the drawing's reach, where the project could not
// store the path, leaves the path as it was, records nothing and says so;
// the handles stand on the path again.
TEST_F(NodeFixture, ANodeDraggedBeyondTheDrawingsReachLeavesThePath)
{
    Edit(OpenContour({{0, 0}, {10, 0}}));
    const QByteArray before = StoredBytes(Edited());
    Drag({10, 0}, {2e6, 0});
    EXPECT_EQ(StoredBytes(Edited()), before);
    EXPECT_EQ(doc.undo.GetUndoCount(), 0);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("fuera del alcance del dibujo")));
    ASSERT_NE(tool.Handles(), nullptr);
    EXPECT_EQ(List().Contour(), Edited().GetContour());
    Drag({10, 0}, {20, 0});
    EXPECT_EQ(Contour().EndPoint2D(), gePoint2(20, 0));
    EXPECT_EQ(doc.undo.GetUndoCount(), 1);
}

// ---- Smoothing ------------------------------------------------------------------------

TEST_F(NodeFixture, KeySConvertsTheLineWithoutCtrlAndTurnsTheArmWithCtrl)
{
    // Without Ctrl: the line becomes a Bezier inside the smoothing's one
    // step and both arms lie on the bisector of (1, 0) and (0, 1).
    Edit(LineThenBezier());
    UndoChecker check(doc);
    Key('S', {10, 0});
    ASSERT_TRUE(check.OneStep());
    EXPECT_EQ(LastUndoText(), vcContourHandleList::kSmoothText);
    const auto* composite = dynamic_cast<const umCompositeUndoRedoState*>(doc.undo.GetUndoStates().front().get());
    ASSERT_TRUE(composite);
    std::vector<int> texts;
    for (const auto& state : composite->GetMembers())
        texts.push_back(state->GetDescriptionId());
    EXPECT_EQ(texts, (std::vector<int>{290, 296}));
    const vdSpan* first = Contour().GetSpanAt(0);
    const vdSpan* second = Contour().GetSpanAt(1);
    ASSERT_TRUE(first->IsBezierType());
    const geVector2 in = gePoint2(10, 0) - first->GetControlPointPosition(1);
    const geVector2 out = second->GetControlPointPosition(0) - gePoint2(10, 0);
    EXPECT_NEAR(in.x, in.y, kTol);
    EXPECT_NEAR(out.x, out.y, kTol);
    EXPECT_NEAR(in.Length(), 3.0, kTol);   // the converted line's arm keeps 0.3 of 10
    EXPECT_NEAR(out.Length(), 5.0, kTol);  // the Bezier's arm keeps its length
    Reselect();
    EXPECT_TRUE(List().HandleAt(3)->IsSmooth());

    // With Ctrl: the line stays and the arm follows the line's direction.
    Edit(LineThenBezier());
    Key('S', {10, 0}, MK_CONTROL);
    EXPECT_TRUE(Contour().GetSpanAt(0)->IsLineType());
    ExpectPoint(Contour().GetSpanAt(1)->GetControlPointPosition(0), {15, 0});
}

TEST_F(NodeFixture, KeySOnASmoothNodeOnlyClearsItsSwitch)
{
    Edit(SmoothBeziers());
    UndoChecker check(doc);
    Key('S', {10, 0});
    EXPECT_TRUE(check.Unchanged());
    EXPECT_FALSE(Handle(3).IsSmooth());
    // A later drag of one arm leaves the other.
    Drag({7, 0}, {7, 3});
    ExpectPoint(Contour().GetSpanAt(1)->GetControlPointPosition(0), {14, 0});
}

// A smoothing whose alignment failed after converting a line left the line
// converted and its batch open.
TEST_F(NodeFixture, ASmoothingThatFailsAfterItsConversionsChangesNothing)
{
    // The span after the node has no length: no direction to smooth by.
    auto c = Lines({{0, 0}, {10, 0}}, false);
    c->InsertBefore(c->End(), std::make_unique<vdLineSpan>(gePoint3{10, 0, 0}, gePoint3{10, 0, 0}));
    c->InsertBefore(c->End(), std::make_unique<vdLineSpan>(gePoint3{10, 0, 0}, gePoint3{10, 10, 0}));
    Edit(std::move(c));
    doc.undo.Push(std::make_unique<NoOpState>());
    doc.undo.Undo(&doc);  // one step on the redo list
    UndoChecker check(doc);
    Key('S', {10, 0});
    EXPECT_TRUE(check.Unchanged());
    EXPECT_EQ(doc.undo.GetBatchDepth(), 0);
    EXPECT_EQ(doc.undo.GetRedoCount(), 1);
    EXPECT_TRUE(Contour().GetSpanAt(0)->IsLineType());
    EXPECT_TRUE(Contour().GetSpanAt(1)->IsLineType());
}

// ---- Deleting, cutting and the start point -----------------------------------------

TEST_F(NodeFixture, KeyDDeletesNodes)
{
    // The first node of an open contour of three spans takes the first span.
    Edit(Lines({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false));
    UndoChecker first(doc);
    Key('D', {0, 0});
    ASSERT_TRUE(first.OneStep());
    EXPECT_EQ(LastUndoText(), vcContourHandleList::kDeleteNodeText);
    EXPECT_EQ(Contour().GetSpanCount(), 2);
    ExpectPoint(Contour().StartPoint2D(), {10, 0});

    // The middle node of two Beziers: one span.
    Edit(SmoothBeziers());
    Key('D', {10, 0});
    EXPECT_EQ(Contour().GetSpanCount(), 1);
    EXPECT_TRUE(Contour().GetFirstSpan()->IsBezierType());

    // A contour of one span keeps it.
    Edit(Lines({{0, 0}, {10, 0}}, false));
    UndoChecker single(doc);
    Key('D', {0, 0});
    Key('D', {5, 0});  // over the span
    EXPECT_TRUE(single.Unchanged());
}

// "Eliminar punto" in the node menu recorded the text of a node drag.
TEST_F(NodeFixture, TheNodeMenusDeleteRecordsTheDeleteText)
{
    Edit(Lines({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false));
    RightClick({10, 0}, vcContourHandleList::kDeletePointCommand);
    ASSERT_EQ(view.menus.size(), 1u);
    EXPECT_EQ(view.menus[0].Title(), "Edición de nodo");
    EXPECT_EQ(LastUndoText(), vcContourHandleList::kDeleteNodeText);
    EXPECT_EQ(Contour().GetSpanCount(), 2);
}

TEST_F(NodeFixture, KeyCCutsAClosedContourOpenAndAnOpenOneInTwo)
{
    Edit(SquareContour(0, 0, 10));
    UndoChecker closed(doc);
    Key('C', {10, 10});
    ASSERT_TRUE(closed.OneStep());
    EXPECT_EQ(doc.Layer().Count(), 1);
    EXPECT_FALSE(Contour().IsClosed());
    ExpectPoint(Contour().StartPoint2D(), {10, 10});
    ExpectPoint(Contour().EndPoint2D(), {10, 10});

    Edit(Lines({{0, 0}, {10, 0}, {20, 0}}, false));
    const int before = doc.Layer().Count();
    UndoChecker open(doc);
    Key('C', {10, 0});
    ASSERT_TRUE(open.OneStep());  // the cut and the new object together
    EXPECT_EQ(LastUndoText(), vcContourHandleList::kCutText);
    EXPECT_EQ(doc.Layer().Count(), before + 1);
    EXPECT_EQ(Contour().GetSpanCount(), 1);
}

TEST_F(NodeFixture, KeyPReversesAtTheEndNodeAndLeavesInnerNodes)
{
    Edit(Lines({{0, 0}, {10, 0}, {20, 0}}, false));
    UndoChecker inner(doc);
    Key('P', {10, 0});
    EXPECT_TRUE(inner.Unchanged());
    Key('P', {20, 0});
    EXPECT_TRUE(inner.OneStep());
    ExpectPoint(Contour().StartPoint2D(), {20, 0});

    // On a closed contour the start moves to the node.
    Edit(SquareContour(0, 0, 10));
    Key('P', {10, 10});
    ExpectPoint(Contour().StartPoint2D(), {10, 10});
    EXPECT_TRUE(Contour().IsClosed());
}

// ---- Spans ------------------------------------------------------------------------------

TEST_F(NodeFixture, SpanKeysConvertInsertCutAndRemove)
{
    struct Case {
        const char* what;
        unsigned key;
        int text;
        int spans;     // spans of the edited contour afterwards
        int objects;   // objects on the layer afterwards
        int kind;      // the kind of span 0 afterwards (-1: not checked)
    };
    const Case cases[] = {
        {"A to arc", 'A', 298, 2, 1, static_cast<int>(vdSpanType::Arc)},
        {"B to Bezier", 'B', 296, 2, 1, static_cast<int>(vdSpanType::Bezier)},
        {"I inserts", 'I', 294, 3, 1, -1},
        {"C cuts", 'C', 292, 1, 2, -1},
        {"D removes", 'D', 295, 1, 1, -1},
        {"P inserts on an open contour", 'P', 358, 3, 1, -1},
    };
    for (const Case& c : cases) {
        doc.selection.Clear();
        doc.Layer().DeleteAllObjects();
        Edit(Lines({{0, 0}, {10, 0}, {10, 10}}, false));
        UndoChecker check(doc);
        Key(c.key, {4, 0});
        ASSERT_TRUE(check.OneStep()) << c.what;
        EXPECT_EQ(LastUndoText(), c.text) << c.what;
        EXPECT_EQ(doc.Layer().Count(), c.objects) << c.what;
        const vcCadContour* edited = nullptr;
        for (vcCadObject* o : doc.Layer().Objects()) {
            const auto* contour = static_cast<const vcCadContour*>(o);
            if (contour->GetStartPoint() == gePoint2(0, 0))
                edited = contour;
        }
        if (c.key == 'D') {
            // The first span went: the remaining contour starts at (10, 0).
            EXPECT_EQ(doc.Layer().GetLastObject()->GetContour()->GetSpanCount(), 1) << c.what;
            continue;
        }
        ASSERT_TRUE(edited) << c.what;
        EXPECT_EQ(edited->GetSpanCount(), c.spans) << c.what;
        if (c.kind >= 0) {
            EXPECT_EQ(edited->GetContour()->GetFirstSpan()->Type(), c.kind) << c.what;
        }
    }
    // L over a line converts nothing.
    Edit(Lines({{0, 0}, {10, 0}}, false));
    UndoChecker line(doc);
    Key('L', {5, 0});
    EXPECT_TRUE(line.Unchanged());
}

TEST_F(NodeFixture, SpanSplitsAtTheEndsOfASpan)
{
    // A hit at t <= 0 or >= 1 divides nothing; with makeStart on a closed
    // contour the span itself or the one after it becomes the first.
    struct Case {
        const char* what;
        bool closed;
        double t;
        bool makeStart;
        bool changed;
        gePoint2 start;
    };
    const Case cases[] = {
        {"open, t 0", false, 0.0, true, false, {0, 0}},
        {"open, t 1", false, 1.0, false, false, {0, 0}},
        {"closed, t -0.5, span 2", true, -0.5, true, true, {10, 10}},
        {"closed, t 1.5, span 2", true, 1.5, true, true, {0, 10}},
        {"closed, t 0 without makeStart", true, 0.0, false, false, {0, 0}},
    };
    for (const Case& c : cases) {
        Edit(c.closed ? SquareContour(0, 0, 10) : Lines({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false));
        vCursorHitRequest request(&view, {0, 0}, 0.4, kHitCurves);
        auto info = std::make_unique<vcCadContourHitInfo>(vcCadContourHitInfo::kCurveHit, object, gePoint2(5, 5),
                                                           gePoint2(5, 5));
        info->SetSpan(Contour().GetSpanAt(2));
        info->SetValue(c.t);
        request.result = std::move(info);
        const int spans = Contour().GetSpanCount();
        EXPECT_EQ(List().SplitAtHit(request, c.makeStart, nullptr), c.changed) << c.what;
        EXPECT_EQ(Contour().GetSpanCount(), spans) << c.what;
        ExpectPoint(Contour().StartPoint2D(), c.start, c.what);
    }
}

// ---- Selected nodes ---------------------------------------------------------------------

TEST_F(NodeFixture, DeletingSelectedNodesMergesTheirSpansIntoLines)
{
    // The three nodes of two consecutive Beziers: one line.
    Edit(SmoothBeziers());
    for (int i : {0, 3, 6})
        Handle(i).SetSelected(true, &List(), vcHandle::Arms::unchanged);
    UndoChecker three(doc);
    Key('D', {50, 50});
    ASSERT_TRUE(three.OneStep());
    ASSERT_EQ(Contour().GetSpanCount(), 1);
    EXPECT_EQ(Contour().GetFirstSpan()->Type(), static_cast<int>(vdSpanType::NormalLine));

    // A selected node between two lines merges them (with one more selected
    // so that the tool deletes the selection).
    Edit(Lines({{0, 0}, {10, 0}, {10, 10}, {20, 10}}, false));
    Handle(1).SetSelected(true, &List(), vcHandle::Arms::unchanged);
    Handle(3).SetSelected(true, &List(), vcHandle::Arms::unchanged);
    Key('D', {50, 50});
    EXPECT_EQ(Contour().GetSpanCount(), 2);
    ExpectPoint(Contour().GetSpanAt(0)->End().XY(), {10, 10});
}

TEST_F(NodeFixture, SmoothingSelectedNodesWithNothingToChangeRecordsNothing)
{
    // Two selected ends of an open contour have no span on one side: S goes
    // on to the handle under the cursor, where there is none.
    Edit(Lines({{0, 0}, {10, 0}}, false));
    Handle(0).SetSelected(true, &List(), vcHandle::Arms::unchanged);
    Handle(1).SetSelected(true, &List(), vcHandle::Arms::unchanged);
    UndoChecker check(doc);
    Key('S', {50, 50});
    EXPECT_TRUE(check.Unchanged());
}

// ---- Menus --------------------------------------------------------------------------------

TEST_F(NodeFixture, MenusGreyWhatTheNodeOrSpanCannotTake)
{
    Edit(LineThenBezier());
    RightClick({0, 0}, 0);  // the first node of an open contour
    RightClick({10, 0}, 0);
    RightClick({5, 0}, 0);   // a line span
    RightClick({13.125, 6.875}, 0);  // the Bezier span's point at t 0.5
    ASSERT_EQ(view.menus.size(), 4u);
    const vcPopupMenu& end = view.menus[0];
    EXPECT_FALSE(end.IsEnabled(vcContourHandleList::kSmoothPointCommand));
    EXPECT_FALSE(end.IsEnabled(vcContourHandleList::kMakeStartCommand));
    // One open contour of more than one straight span may be closed.
    EXPECT_TRUE(end.IsEnabled(vcContourHandleList::kCloseWithLineCommand));
    const vcPopupMenu& corner = view.menus[1];
    EXPECT_TRUE(corner.IsEnabled(vcContourHandleList::kSmoothPointCommand));
    EXPECT_FALSE(corner.IsChecked(vcContourHandleList::kSmoothPointCommand));
    const vcPopupMenu& lineSpan = view.menus[2];
    EXPECT_EQ(lineSpan.Title(), "Tramo");
    EXPECT_FALSE(lineSpan.IsEnabled(vcContourHandleList::kToLineCommand));
    EXPECT_TRUE(lineSpan.IsEnabled(vcContourHandleList::kToArcCommand));
    const vcPopupMenu& bezierSpan = view.menus[3];
    EXPECT_FALSE(bezierSpan.IsEnabled(vcContourHandleList::kToBezierCommand));
    EXPECT_TRUE(bezierSpan.IsEnabled(vcContourHandleList::kToLineCommand));
    // Every menu stands 2 pixels beside the click (the view adds them).
    EXPECT_EQ(view.menuPixels[1], Pixel({10, 0}));

    // A smooth node is ticked; a single line cannot be closed.
    Edit(SmoothBeziers());
    RightClick({10, 0}, 0);
    EXPECT_TRUE(view.menus.back().IsChecked(vcContourHandleList::kSmoothPointCommand));
    Edit(Lines({{0, 0}, {10, 0}}, false));
    RightClick({0, 0}, 0);
    EXPECT_FALSE(view.menus.back().IsEnabled(vcContourHandleList::kCloseWithCurveCommand));
    // Leaving node editing posts the toggle.
    RightClick({0, 0}, vcContourHandleList::kLeaveNodeEditCommand);
    EXPECT_EQ(doc.posted.back(), vcContourHandleList::kToggleNodeEditCommand);
}

// A cut that cannot place its piece must not leave spans divided or a step
// recorded.
TEST(ContourSplit, ASplitWithoutALayerForThePieceChangesNothing)
{
    auto object = std::make_unique<vcCadContour>(Lines({{0, 0}, {10, 0}, {20, 0}}, false));
    const vdSpan* second = object->GetContour()->GetSpanAt(1);
    EXPECT_EQ(object->SplitAtSpan(second, false, nullptr), nullptr);
    EXPECT_EQ(object->SplitAtSpan(second, true, nullptr), nullptr);
    EXPECT_EQ(object->GetSpanCount(), 2);
}

} // namespace
