// The document's editing commands and the select tool's right-button
// menu: joining by the nearest ends (ties included), closing, aligning,
// selecting open and duplicate vectors, grouping with a bitmap, ungrouping
// one or all levels, text into curves and lines, centring (refused without
// a material), deleting, and the context menu's states, layer moves, new
// layer and guides. Every change is checked as one undo step.

#include "app/DocumentEditCommands.h"
#include "project/DocumentSelectionCommands.h"
#include "project/tests/DocumentTestSupport.h"
#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/RecordingView.h"
#include "cad/tests/support/UndoChecker.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcEditDialogs.h"
#include "cad/vcGuideLine.h"
#include "cad/vcGuideLineManager.h"
#include "forms/edit/vcSelectTool.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"
#include "util/GuidFunctions.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dz::util;
using namespace dz::cad;

namespace {

// Absolute slack for joined end points, which ExpectPoint compares as floating-point values; the
// bounding boxes in the tests below are compared exactly instead.
constexpr double kTol = 1e-9;

// The optional text is printed with a failure, so a loop over cases can say which one broke.
void ExpectPoint(const gePoint2& actual, const gePoint2& expected, const std::string& what = {})
{
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
}

// Gives each test a fresh document with a 300 by 200 material, a layer and a view that records
// menus. The member order matters: the document is built from the host, so the host stands before
// it, and the view comes last so that it is destroyed first. Tests add objects through Add or
// AddOpen, select them, then run a command on the document or through RightClick.
struct EditFixture : ::testing::Test {
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    InstalledSelectionCommands commands;
    TextObjectsDouble texts;
    TestDocumentHost host;
    KorvaneCadDoc document{host};
    RecordingView view;

    EditFixture()
    {
        // The width of 300 from an origin of 0 puts the middle at x = 150, which the centring test
        // relies on.
        document.MaterialBlock().SetBlock(true, 300, 200, 10, 0, gePoint2(0, 0), 0);
        document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
        view.AttachDocument(&document);
    }
    ~EditFixture() override
    {
        // A destructor's body runs before the members are destroyed, so the document and the view
        // are both still whole while the selection is emptied and the view is detached.
        document.GetSelection().Clear();
        view.AttachDocument(nullptr);
    }
    vcCadLayer& Active() { return *document.GetLayerManager().GetActiveLayer(); }
    // Hands the object to the given layer, or to the active one if none is given. The returned
    // pointer does not own the object, so it must not be used once the object has been deleted
    // from its layer.
    vcCadObject* Add(std::unique_ptr<vcCadObject> object, vcCadLayer* layer = nullptr)
    {
        // Taken before the move, which leaves the unique_ptr empty.
        vcCadObject* raw = object.get();
        (layer != nullptr ? *layer : Active()).AddObject(std::move(object));
        return raw;
    }
    vcCadObject* AddOpen(std::initializer_list<gePoint2> points)
    {
        return Add(std::make_unique<vcCadContour>(OpenContour(points)));
    }
    // Replaces the selection and adds in the order given. The order counts: joining tells the
    // first vector from the second, and aligning treats the last one as the reference.
    void Select(std::initializer_list<vcCadObject*> objects)
    {
        document.GetSelection().Clear();
        for (vcCadObject* object : objects)
            document.GetSelection().Add(object);
    }
    vcSelectTool& SelectTool()
    {
        return static_cast<vcSelectTool&>(*document.GetToolManager().FindTool(QStringLiteral("vcSelectTool")));
    }
    // The menu of a right-click at the point, answered with the choice.
    void RightClick(const gePoint2& at, int choice, unsigned flags = 0)
    {
        // Queued before the click because the menu is opened and answered inside OnRButtonDown.
        // The flags travel with the answer, not with the click, so MK_SHIFT here means Shift held
        // while choosing. A choice of 0 picks nothing and serves to look at the menu. If no menu
        // opens, the answer stays queued and the test must clear it.
        view.menuAnswers.push_back({choice, flags});
        SelectTool().OnRButtonDown(&view, MK_RBUTTON, view.WorldToPixel(at), at);
    }
    // A copy in selection order, so it can be compared with a list and outlives later changes to
    // the selection.
    std::vector<vcCadObject*> Selected()
    {
        return {document.GetSelection().begin(), document.GetSelection().end()};
    }
};

// ---- Joining and closing -----------------------------------------------------------

TEST_F(EditFixture, JoiningConnectsTheNearestEndsAndTiesFallToEndToEnd)
{
    // The second vector's two ends, then the ends expected of the joined one. The first vector is
    // the same in each case: (0, 0) to (10, 0).
    struct Case {
        const char* what;
        gePoint2 sStart;
        gePoint2 sEnd;
        gePoint2 start;
        gePoint2 end;
    };
    // The expected ends show which vector was turned round. In "start to start" the starts at 0
    // and -1 are nearest, so the first is reversed and the result runs from 10 to -10. In "end to
    // end" the second is reversed: 0 to 10, then 11 to 20. In the last case each pair of ends is
    // the square root of 50 apart, and the result ends at (5, 5), the second vector's start, so
    // its end was the one joined.
    const Case cases[] = {
        {"end to start", {11, 0}, {20, 0}, {0, 0}, {20, 0}},
        {"start to start", {-1, 0}, {-10, 0}, {10, 0}, {-10, 0}},
        {"start to end", {-10, 0}, {-1, 0}, {10, 0}, {-10, 0}},
        {"end to end", {20, 0}, {11, 0}, {0, 0}, {20, 0}},
        {"all four equal: end to end", {5, 5}, {5, -5}, {0, 0}, {5, 5}},
    };
    for (const Case& c : cases) {
        // Emptied before the layer deletes its objects, so the selection does not keep pointers to
        // them. The empty layer also makes the count of 1 after the join mean that two vectors
        // became one.
        document.GetSelection().Clear();
        Active().DeleteAllObjects();
        vcCadObject* f = AddOpen({{0, 0}, {10, 0}});
        vcCadObject* s = AddOpen({c.sStart, c.sEnd});
        Select({f, s});
        // Made after the objects are added and selected, so it measures the join alone.
        UndoChecker check(document);
        ASSERT_TRUE(document.JoinSelectedVectors(0)) << c.what;
        ASSERT_EQ(Active().Count(), 1) << c.what;
        // The result is taken from the selection, so the join must also leave the new vector
        // selected. With an empty selection at() throws instead of reading past the end.
        const auto* joined = static_cast<const vcCadContour*>(Selected().at(0));
        ExpectPoint(joined->GetStartPoint(), c.start, c.what);
        ExpectPoint(joined->GetEndPoint(), c.end, c.what);
        EXPECT_FALSE(joined->IsClosed()) << c.what;
        EXPECT_TRUE(check.OneStep()) << c.what;
    }
}

TEST_F(EditFixture, ClosingNeedsMoreThanOneStraightSpan)
{
    // One straight span: a closing line would only run back over it, so the command refuses.
    vcCadObject* line = AddOpen({{0, 0}, {10, 0}});
    Select({line});
    EXPECT_FALSE(document.CloseSelectedVector(0));
    // Two spans, the least that can close into a shape with an area, here a triangle.
    vcCadObject* corner = AddOpen({{0, 10}, {10, 10}, {10, 20}});
    Select({corner});
    UndoChecker check(document);
    ASSERT_TRUE(document.CloseSelectedVector(0));
    EXPECT_TRUE(static_cast<const vcCadContour*>(Selected().at(0))->IsClosed());
    EXPECT_EQ(document.UndoMenuState().text, "Deshacer Cerrar vector");
    EXPECT_TRUE(check.OneStep());
}

// ---- Aligning and centring -----------------------------------------------------------

TEST_F(EditFixture, LeftAlignsTheOthersToTheLastSelected)
{
    vcCadObject* a = Add(SquareObject(10, 10, 10));
    vcCadObject* b = Add(SquareObject(30, 40, 5));
    vcCadObject* c = Add(SquareObject(50, 0, 20));
    // c goes in last and is therefore the reference: its box is expected to stay at 50.
    Select({a, b, c});
    UndoChecker check(document);
    ASSERT_TRUE(document.AlignSelection(KorvaneCadDoc::kAlignLeft, false));
    EXPECT_EQ(a->GetBoundingBox().minX, 50);
    EXPECT_EQ(b->GetBoundingBox().minX, 70);
    EXPECT_EQ(c->GetBoundingBox().minX, 50);
    // The command keeps both the selection and its order, so the reference object is still the
    // last.
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{a, b, c}));
    EXPECT_EQ(document.UndoMenuState().text, "Deshacer Alinear vectores");
    EXPECT_TRUE(check.OneStep());
}

// An alignment that would carry an object beyond the drawing's reach,
// where the project could not store it, moves nothing and says so.
TEST_F(EditFixture, AligningBeyondTheDrawingsReachMovesNothing)
{
    // Both objects start within the drawing's reach. Bringing the left end from -900000 to 900000
    // would shift this line by 1800000 and carry its right end from 600000 to 2400000.
    vcCadObject* wide = AddOpen({{-900000, 0}, {600000, 0}});
    vcCadObject* far = Add(SquareObject(900000, 0, 10));
    Select({wide, far});
    UndoChecker check(document);
    // Cleared so that the single message counted below can only come from the alignment.
    sink.Clear();
    EXPECT_FALSE(document.AlignSelection(KorvaneCadDoc::kAlignLeft, false));
    EXPECT_TRUE(check.Unchanged());
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{wide, far}));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("fuera del alcance del dibujo")));
}

// Centring on a material that is not defined moved the objects to
// infinity.
TEST_F(EditFixture, CentringNeedsADefinedMaterial)
{
    vcCadObject* a = Add(SquareObject(0, 0, 10));
    Select({a});
    UndoChecker check(document);
    ASSERT_TRUE(document.CentreSelectionOnMaterial(KorvaneCadDoc::CentreAxes::x));
    // The middle of the 300 wide material is 150, so a square of 10 spans 145 to 155. Only the x
    // axis was asked for, so y stays 0 to 10.
    EXPECT_EQ(a->GetBoundingBox(), geBox2(145, 0, 155, 10));
    EXPECT_TRUE(check.OneStep());

    CommandRouter router;
    // Declared after the router, so the registrations are destroyed before it.
    std::vector<CommandRouter::Registration> registrations;
    dz::app::RegisterDocumentEditCommands(router, document, registrations);
    EXPECT_TRUE(router.Query(32948).Enabled());
    // A default-made block counts as undefined. The commands are not registered again, so the
    // queries after this show that their state follows the document as it is now.
    document.MaterialBlock() = mcMaterialBlock();
    ASSERT_FALSE(document.IsMaterialDefined());
    EXPECT_FALSE(router.Query(32948).Enabled());
    EXPECT_FALSE(router.Query(33101).Enabled());
    const geBox2 before = a->GetBoundingBox();
    // Called directly, past the router's disabled state: the command itself must refuse and leave
    // the box as it was.
    EXPECT_FALSE(document.CentreSelectionOnMaterial(KorvaneCadDoc::CentreAxes::both));
    EXPECT_EQ(a->GetBoundingBox(), before);
}

// ---- Selections --------------------------------------------------------------------------

TEST_F(EditFixture, OpenVectorsIncludeOutAndBackPaths)
{
    // A closed square alone gives nothing to select, so the command returns false and explains
    // itself in a message.
    Add(SquareObject(0, 0, 10));
    EXPECT_FALSE(document.SelectOpenVectors());
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "No hay ningún vector abierto en el diseño");
    vcCadObject* open = AddOpen({{0, 20}, {10, 20}});
    auto backAndForth = std::make_unique<vdContour>(-1, 0.001);
    // Goes from (0, 30) to (10, 30) and back. Its ends meet, so IsClosed() is true although it
    // encloses nothing; a test for open vectors by IsClosed() alone would miss it.
    backAndForth->AddLine2D({0, 30}, {10, 30}, 1);
    backAndForth->AddLine2D({10, 30}, {0, 30}, 1);
    ASSERT_TRUE(backAndForth->IsClosed());
    vcCadObject* outAndBack = Add(std::make_unique<vcCadContour>(std::move(backAndForth)));
    EXPECT_TRUE(document.SelectOpenVectors());
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{open, outAndBack}));
}

TEST_F(EditFixture, DuplicatesAreTheRepeatsOnly)
{
    Add(SquareObject(0, 0, 10));
    Add(SquareObject(20, 0, 10));
    EXPECT_FALSE(document.SelectDuplicateVectors());
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "No hay ningún vector duplicado en el diseño");
    // A search that finds nothing leaves nothing selected.
    EXPECT_TRUE(document.GetSelection().IsEmpty());

    Add(SquareObject(20.01, 0, 10));  // within 0.05 of the second
    EXPECT_TRUE(document.SelectDuplicateVectors());
    // Of the matching pair only one is selected, so deleting the selection would still leave a
    // copy. The far square at 0 is not touched.
    EXPECT_EQ(document.GetSelection().Count(), 1);
}

// ---- Groups ----------------------------------------------------------------------------------

TEST_F(EditFixture, ABitmapIsLeftOutOfAGroupWithMessage426)
{
    vcCadObject* square = Add(SquareObject(0, 0, 10));
    // The bitmap lives on the manager's bitmap layer, while the square is on the active one.
    vcCadObject* bitmap = Add(std::make_unique<tsBitmapObject>(), document.GetLayerManager().GetBitmapLayer());
    Select({square, bitmap});
    EXPECT_FALSE(document.GroupSelection(&view));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("no se pueden agrupar")));
    // The bitmap is dropped from the selection, and with only the square left no group is made.
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{square}));
}

TEST_F(EditFixture, UngroupingDissolvesOneLevelOrAllWithShift)
{
    // Builds a group holding an inner group of two squares and one more square. Dissolving one
    // level gives 2 objects, dissolving them all gives 3.
    const auto makeNested = [this] {
        auto inner = std::make_unique<vcCadObjectGroup>();
        inner->AddObject(SquareObject(0, 0, 5));
        inner->AddObject(SquareObject(10, 0, 5));
        auto outer = std::make_unique<vcCadObjectGroup>();
        outer->AddObject(std::move(inner));
        outer->AddObject(SquareObject(20, 0, 5));
        return Add(std::move(outer));
    };
    Select({makeNested()});
    UndoChecker check(document);
    // The point lies outside the squares, which end at x = 25 and y = 5, so the menu works on the
    // selection already made.
    RightClick({50, 50}, DocumentSelectionCommands::kUngroup);
    EXPECT_EQ(Active().Count(), 2);  // the inner group and a square
    EXPECT_TRUE(check.OneStep());

    document.GetSelection().Clear();
    Active().DeleteAllObjects();
    Select({makeNested()});
    RightClick({50, 50}, DocumentSelectionCommands::kUngroup, MK_SHIFT);
    EXPECT_EQ(Active().Count(), 3);
    EXPECT_EQ(document.GetSelection().Count(), 3);
    EXPECT_EQ(document.UndoMenuState().text, "Deshacer Desagrupar todos");
}

// ---- Text --------------------------------------------------------------------------------------

TEST_F(EditFixture, TextBecomesCurvesOnTheActiveLayerAndLinesBecomeTexts)
{
    auto other = std::make_unique<vcCadLayer>(QStringLiteral("Textos"));
    vcCadLayer* textLayer = other.get();
    document.GetLayerManager().AddLayer(std::move(other), -1);
    vcCadLayer& active = *document.GetLayerManager().GetLayerWithName(QStringLiteral("Capa 1"));
    // Set outright so that the text's layer and the active layer differ; otherwise the test could
    // not tell which of them receives the curves.
    document.GetLayerManager().SetActiveLayer(&active);
    vcCadObject* text = Add(std::make_unique<tsTextObject>(geBox2(0, 0, 10, 10), 1), textLayer);
    Select({text});
    UndoChecker check(document);
    ASSERT_TRUE(document.ConvertTextToCurves(&view));
    EXPECT_TRUE(textLayer->IsEmpty());
    ASSERT_EQ(active.Count(), 1);
    EXPECT_TRUE(dynamic_cast<vcCadContour*>(active.GetLastObject()) != nullptr);
    EXPECT_EQ(Selected().size(), 1u);
    EXPECT_TRUE(check.OneStep());

    vcCadObject* lines = Add(std::make_unique<tsTextObject>(geBox2(0, 20, 10, 50), 3));
    Select({lines});
    // A second checker, so that the split is measured apart from the conversion before it.
    UndoChecker split(document);
    ASSERT_TRUE(document.SplitTextIntoLines(&view));
    // The curve from the first half plus one text for each of the three lines: 1 + 3 = 4.
    EXPECT_EQ(active.Count(), 4);
    // Unlike the conversion to curves, which selects its result, the split leaves nothing
    // selected.
    EXPECT_TRUE(document.GetSelection().IsEmpty());
    EXPECT_TRUE(split.OneStep());
}

// ---- Delete --------------------------------------------------------------------------------------

TEST_F(EditFixture, DeleteIsOneStepOfItsOwnText)
{
    Select({Add(SquareObject(0, 0, 10)), Add(SquareObject(20, 0, 10))});
    UndoChecker check(document);
    // The undo text comes from the caller, which is how the same deletion can carry a different
    // name when it is started by the key.
    ASSERT_TRUE(document.DeleteSelectionCommand(KorvaneCadDoc::kDeleteText));
    EXPECT_TRUE(Active().IsEmpty());
    EXPECT_EQ(document.UndoMenuState().text, "Deshacer Eliminar");
    EXPECT_TRUE(check.OneStep());
    // The select tool's Delete key has its own text.
    Select({Add(SquareObject(0, 0, 10))});
    SelectTool().OnKeyDown(&view, VK_DELETE, 1, 0, {0, 0}, {0, 0});
    EXPECT_EQ(document.UndoMenuState().text, "Deshacer Eliminar vector");
}

// ---- The context menu --------------------------------------------------------------------------

TEST_F(EditFixture, TheContextMenuGreysWhatTheSelectionCannotTake)
{
    RightClick({50, 50}, 0);
    ASSERT_EQ(view.menus.size(), 1u);
    // Each right-click records one more menu, so the indexes 0 to 3 follow the clicks. The
    // reference is read before the next click, since adding a menu may move the stored ones.
    const vcPopupMenu& none = view.menus[0];
    EXPECT_EQ(none.Title(), "Selección");
    for (int id : {57635, 57634, 33082, 33078, 33079, 33091, 33096})
        EXPECT_FALSE(none.IsEnabled(id)) << id;
    EXPECT_TRUE(none.IsEnabled(57637));
    EXPECT_FALSE(none.IsEnabled(33077));

    // One closed vector: the items that need open vectors, several objects or a text stay grey,
    // while 57634 becomes available.
    Select({Add(SquareObject(0, 0, 10))});
    RightClick({50, 50}, 0);
    const vcPopupMenu& closed = view.menus[1];
    for (int id : {33078, 33079, 33091, 33092, 33093, 33096, 33095, 33097})
        EXPECT_FALSE(closed.IsEnabled(id)) << id;
    EXPECT_TRUE(closed.IsEnabled(57634));

    // Two open vectors enable 33091 and 33078, both grey for the closed square; 33096 still stays
    // grey.
    Select({AddOpen({{0, 20}, {10, 20}}), AddOpen({{0, 30}, {10, 30}})});
    RightClick({50, 50}, 0);
    const vcPopupMenu& two = view.menus[2];
    EXPECT_TRUE(two.IsEnabled(33091));
    EXPECT_TRUE(two.IsEnabled(33078));
    EXPECT_FALSE(two.IsEnabled(33096));

    Select({Add(std::make_unique<tsTextObject>(geBox2(0, 40, 10, 50), 2))});
    RightClick({50, 50}, 0);
    EXPECT_TRUE(view.menus[3].IsEnabled(33077));
    EXPECT_TRUE(view.menus[3].IsEnabled(33132));

    // Commands of the main window are posted to it.
    RightClick({50, 50}, 57643);
    EXPECT_EQ(host.posted.back(), 57643);
}

// The layer items moved to the manager's layer of the item's number (the
// system layer counted, though not listed), and "Capa nueva..." moved the
// selection even when the dialog was cancelled.
TEST_F(EditFixture, TheLayerItemsMoveToTheirOwnLayer)
{
    // Creates the system layer on purpose: it takes a place in the manager without appearing in
    // the menu, so an item's position and a layer's position no longer agree.
    document.GetLayerManager().GetToolpathPreviewLayer(true);
    auto second = std::make_unique<vcCadLayer>(QStringLiteral("Capa 2"));
    vcCadLayer* layer2 = second.get();
    document.GetLayerManager().AddLayer(std::move(second), -1);
    vcCadLayer& layer1 = *document.GetLayerManager().GetLayerWithName(QStringLiteral("Capa 1"));
    vcCadObject* square = Add(SquareObject(0, 0, 10), &layer1);
    Select({square});

    RightClick({50, 50}, 0);
    // Points into the recorded menu, so it is used up before the next right-click records another.
    const vcMenuItem* submenu = nullptr;
    for (const vcMenuItem& item : view.menus[0].Items()) {
        if (item.kind == vcMenuItem::Kind::Submenu && item.text == "Mover a capa")
            submenu = &item;
    }
    ASSERT_TRUE(submenu);
    ASSERT_EQ(submenu->items.size(), 4u);  // two layers, a separator, "Capa nueva..."
    EXPECT_EQ(submenu->items[0].text, "Capa 1");
    // The tick marks the layer that holds the selected square.
    EXPECT_TRUE(submenu->items[0].checked);
    EXPECT_EQ(submenu->items[1].text, "Capa 2");
    EXPECT_EQ(submenu->items[3].text, "Capa nueva...");

    // The ticked layer: nothing.
    const int steps = document.GetUndoManager().GetUndoCount();
    // Choosing the layer the square is already on must not add an empty undo step.
    RightClick({50, 50}, vcSelectTool::kFirstLayerItem);
    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), steps);
    // "Capa 2", hidden: shown, and the square goes there in one step.
    layer2->SetVisible(false);
    // The second listed item, so the first item's number plus 1.
    RightClick({50, 50}, vcSelectTool::kFirstLayerItem + 1);
    // CompareGuid returns 0 for equal ids.
    EXPECT_EQ(CompareGuid(square->GetLayerId(), layer2->GetId()), 0);
    EXPECT_TRUE(layer2->IsVisible());
    EXPECT_EQ(document.UndoMenuState().text, "Deshacer Cambiar capa");
    // Undo runs with nothing selected, which is why the square is selected again before the new
    // layer items are tried.
    document.GetSelection().Clear();
    document.GetUndoManager().Undo(&document);
    EXPECT_EQ(CompareGuid(square->GetLayerId(), layer1.GetId()), 0);

    // "Capa nueva...": cancelled, nothing moves; made, the square moves.
    vcEditDialogs dialogs;
    bool make = false;
    // Takes the place of the dialog. It returns false for a cancel; otherwise it adds a layer and
    // makes it active, as the return value tells only whether a layer was made. The flag is
    // captured by reference, so the test can switch between the two outcomes without installing
    // the dialogs again.
    dialogs.newLayer = [&make](vcDrawingDocument& doc) {
        if (!make)
            return false;
        auto made = std::make_unique<vcCadLayer>(QStringLiteral("Nueva"));
        vcCadLayer* raw = made.get();
        doc.GetLayerManager().AddLayer(std::move(made), -1);
        doc.GetLayerManager().SetActiveLayer(raw);
        return true;
    };
    // The previous dialogs are kept to be put back at the end, because the installed callback
    // refers to a local variable of this test.
    const vcEditDialogs previous = SetEditDialogs(dialogs);
    Select({square});
    RightClick({50, 50}, vcSelectTool::kNewLayerCommand);
    EXPECT_EQ(CompareGuid(square->GetLayerId(), layer1.GetId()), 0);
    make = true;
    // The cancelled attempt left the square selected, so the same choice can be repeated at once.
    RightClick({50, 50}, vcSelectTool::kNewLayerCommand);
    EXPECT_EQ(document.GetLayerManager().GetLayerWithName(QStringLiteral("Nueva"))->Count(), 1);
    SetEditDialogs(previous);
}

TEST_F(EditFixture, ARightClickOnAGuideOpensItsPropertiesOnceADialogIsThere)
{
    // An upright guide at x = 40, so a click at (40, 20) falls on it and one at (60, 20) does not.
    document.AddVerticalGuide(&view, {40, 0});
    RightClick({40, 20}, 0);
    // No dialog yet: nothing at all, not even the menu.
    EXPECT_TRUE(view.menus.empty());
    // No menu opened, so the queued answer was not used. Left there, it would answer a later menu
    // in place of the choice meant for it.
    view.menuAnswers.clear();

    vcEditDialogs dialogs;
    int opened = 0;
    dialogs.guideProperties = [&opened](vcGuideLine&, vcDrawingView*, vcDrawingDocument&) { ++opened; };
    const vcEditDialogs previous = SetEditDialogs(dialogs);
    RightClick({40, 20}, 0);
    // The dialog opens in place of the menu, so the answer queued for this click is left over too
    // and is cleared below.
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(view.menus.empty());
    view.menuAnswers.clear();
    // Elsewhere the menu opens; its guide items add guides at the click.
    RightClick({60, 20}, DocumentSelectionCommands::kHorizontalGuide);
    // The upright guide from the start and the horizontal one just added.
    ASSERT_EQ(document.GetGuideManager().GetCount(), 2);
    SetEditDialogs(previous);
}

} // namespace
