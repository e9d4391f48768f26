// The document's services for forms and tools: contour groups from the
// drawing and back, selection operations, material and units, cylinder
// wrapping, the output direction and holding tabs.

#include "project/tests/DocumentTestSupport.h"
#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/RecordingView.h"
#include "cad/umVectorCreateState.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadObjectGroup.h"
#include "machining/vcCadToolpathOutline.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "cad/veEntityGroup.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Exercises the services a document offers to forms and tools by calling them directly on a fresh
// document that starts with a 300 x 200 x 10 mm block and one layer. Results are read back from
// the layers, the selection, the undo manager and the recorded messages. The document borrows the
// host, so the host is declared before it and outlives it. No view is attached at first; a test
// that needs one attaches it midway, which shows how the same call behaves without and with a
// view. Messages pile up in the sink during a test, so the expected counts are running totals
// unless the sink is cleared.
struct ServicesFixture : ::testing::Test {
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    TestDocumentHost host;
    KorvaneCadDoc document{host};
    RecordingView view;

    ServicesFixture()
    {
        document.MaterialBlock().SetBlock(true, 300, 200, 10, 0, gePoint2(0, 0), 0);
        // Active() dereferences the active layer without a check, so a layer has to exist before a
        // test adds its first object.
        document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
    }

    vcCadLayer& Active() { return *document.GetLayerManager().GetActiveLayer(); }
    // The raw pointer is read before the move empties the unique_ptr. It does not own the object
    // and stays usable only while a layer holds it. Without a layer argument the object goes to
    // the active layer.
    vcCadObject* Add(std::unique_ptr<vcCadObject> object, vcCadLayer* layer = nullptr)
    {
        vcCadObject* raw = object.get();
        (layer ? *layer : Active()).AddObject(std::move(object));
        return raw;
    }
    // The returned reference points at the layer the manager now owns, so a test can fill the
    // layer first and then hide or lock it.
    vcCadLayer& NewLayer(const char* name)
    {
        auto layer = std::make_unique<vcCadLayer>(QString::fromLatin1(name));
        vcCadLayer* raw = layer.get();
        document.GetLayerManager().AddLayer(std::move(layer), -1);
        return *raw;
    }
    // Contours start at x = 0, 10, 20 and so on. A count of 0 gives an empty group, not a null
    // one, which lets a test tell the two inputs apart.
    std::unique_ptr<vdContourGroup> Squares(int count)
    {
        auto group = std::make_unique<vdContourGroup>();
        for (int i = 0; i < count; ++i)
            group->AddTail(SquareContour(10.0 * i, 0, 5));
        return group;
    }
};

// The objects are selected in reverse, second before first. Finding the first one at the head
// therefore proves that the order comes from the layer and not from the order of picking.
TEST_F(ServicesFixture, ContourGroupsFromTheSelectionFollowTheDrawingAndSkipLockedLayers)
{
    vcCadObject* first = Add(SquareObject(0, 0, 10));
    vcCadObject* second = Add(SquareObject(20, 0, 10));
    document.GetSelection().Add(second);
    document.GetSelection().Add(first);
    // Starts as false so that the true expected below can only have been written by the call.
    bool all0x20 = false;
    auto group = document.CreateContourGroupFromSelection(&all0x20);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->Count(), 2);
    // A contour carries the id of the object it was made from, which is how it can be traced back
    // to the drawing.
    EXPECT_EQ(group->GetHead()->Guid(), first->GetId());  // drawing order
    EXPECT_TRUE(all0x20);

    vcCadLayer& locked = NewLayer("bloqueada");
    vcCadObject* onLocked = Add(SquareObject(0, 50, 10), &locked);
    locked.SetLocked(true);
    document.ClearSelection();
    // The selection itself accepts an object on a locked layer; it is the building of the group
    // that leaves it out. As nothing else is selected, the result is null and the user gets one
    // message.
    document.GetSelection().Add(onLocked);
    EXPECT_EQ(document.CreateContourGroupFromSelection(nullptr), nullptr);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains("No hay ningún vector seleccionado"));

    document.ClearSelection();
    EXPECT_EQ(document.CreateContourGroupFromSelection(nullptr), nullptr);
    // Still 1 from the locked case above, since the sink was not cleared.
    EXPECT_EQ(sink.Messages().size(), 1u);  // an empty selection says nothing
}

// Setting 1 is a half turn, 2 a quarter turn clockwise and 3 a quarter turn anticlockwise; 0 and 4
// leave the contour as drawn. The line starts at (1, 0), so setting 3, which takes (x, y) to (-y,
// x), gives (0, 1).
TEST_F(ServicesFixture, TheOutputDirectionTurnsContourGroupsAboutTheOrigin)
{
    auto line = std::make_unique<vcCadContour>(OpenContour({gePoint2(1, 0), gePoint2(2, 0)}));
    veEntityGroup members;
    // The group refers to its members by id, so the id is taken before the line is moved into the
    // layer.
    members.AddGuid(line->GetId());
    Add(std::move(line));
    struct Case {
        int direction;
        gePoint2 start;
    };
    for (const Case c : {Case{0, {1, 0}}, Case{1, {-1, 0}}, Case{2, {0, -1}}, Case{3, {0, 1}}, Case{4, {1, 0}}}) {
        SCOPED_TRACE(c.direction);
        document.SetInt(QStringLiteral("OutputDirection"), c.direction);
        auto group = document.CreateContourGroup(&members, nullptr, true);
        ASSERT_TRUE(group);
        // Exactly: a turn built from an angle would smear 0 into 6e-17.
        EXPECT_EQ(group->GetHead()->StartPoint2D(), c.start);
        // The last argument decides whether the turn is applied. With false the contour keeps its
        // drawing coordinates whatever the setting says.
        auto unturned = document.CreateContourGroup(&members, nullptr, false);
        EXPECT_EQ(unturned->GetHead()->StartPoint2D(), gePoint2(1, 0));
    }
    // A null member list and a list whose id matches no object both give null. Between them they
    // produce a single message, and the turns above produce none, hence the total of 1.
    EXPECT_EQ(document.CreateContourGroup(nullptr, nullptr, false), nullptr);
    veEntityGroup gone;
    gone.AddGuid(FixedGuid(9));
    EXPECT_EQ(document.CreateContourGroup(&gone, nullptr, false), nullptr);
    EXPECT_EQ(sink.Messages().size(), 1u);
}

// The call takes over the contour group, returns the first object it made and, if asked, lists the
// new objects in the vector passed in.
TEST_F(ServicesFixture, AddedContoursAreOneUndoStepAndMarkTheDocument)
{
    std::vector<vcCadObject*> created;
    vcCadObject* first = document.AddContourGroupToDrawing(Squares(3), {.withUndo = true}, &created);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(created.size(), 3u);
    EXPECT_EQ(Active().Count(), 3);
    EXPECT_TRUE(document.IsModified());  // mended: creating vectors once left it unmarked
    // Three contours were added, yet one undo takes the layer back to 0 objects, so they share a
    // single state.
    EXPECT_EQ(document.UndoMenuState().text, "Deshacer Crear vector/es");
    document.OnEditUndo();
    EXPECT_EQ(Active().Count(), 0);

    // Gathered into a group: one object, one undo step removes it whole.
    Active().SetVisible(false);
    // Here withUndo is not given, and the undo below still works, so recording is the default and
    // has to be switched off explicitly.
    vcCadObject* gathered = document.AddContourGroupToDrawing(
        Squares(2), {.gathering = KorvaneCadDoc::ContourAddition::Gathering::intoGroup, .descriptionId = 326});
    ASSERT_NE(gathered, nullptr);
    EXPECT_TRUE(Active().IsVisible());
    ASSERT_EQ(Active().Count(), 1);
    EXPECT_EQ(static_cast<vcCadObjectGroup*>(gathered)->Count(), 2);
    document.OnEditUndo();
    EXPECT_EQ(Active().Count(), 0);

    // Without undo nothing is recorded; empty and null groups add nothing.
    const int states = document.GetUndoManager().GetUndoCount();
    EXPECT_NE(document.AddContourGroupToDrawing(Squares(1), {.withUndo = false}), nullptr);
    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), states);
    EXPECT_EQ(document.AddContourGroupToDrawing(Squares(0), {.withUndo = true}), nullptr);
    EXPECT_EQ(document.AddContourGroupToDrawing(nullptr, {.withUndo = true}), nullptr);
    // Gathered into a toolpath outline, one undo step.
    vcCadObject* outline = document.AddContourGroupToDrawing(
        Squares(2), {.gathering = KorvaneCadDoc::ContourAddition::Gathering::intoOutline});
    // The kind is checked here before the next line casts without a check.
    ASSERT_NE(dynamic_cast<vcCadToolpathOutline*>(outline), nullptr);
    EXPECT_EQ(static_cast<vcCadObjectGroup*>(outline)->Count(), 2);
    // Only the outline raised the count. The empty and the null group were also passed with undo
    // on, so this shows that they left no empty state behind.
    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), states + 1);
}

// The first call is made without a view: it returns an empty box, and the layer keeps its three
// objects. Attaching the view is the only change before the second call, which deletes.
TEST_F(ServicesFixture, DeletingTheSelectionNeedsAViewAndIsOneUndoStep)
{
    vcCadObject* a = Add(SquareObject(0, 0, 10));
    Add(SquareObject(20, 0, 10));
    vcCadObject* c = Add(SquareObject(40, 5, 10));
    document.GetSelection().Add(a);
    document.GetSelection().Add(c);
    EXPECT_TRUE(document.DeleteSelection().IsEmpty());
    EXPECT_EQ(Active().Count(), 3);

    view.AttachDocument(&document);
    // The box covers what was deleted: squares at (0, 0) and (40, 5) with side 10 span x from 0 to
    // 50 and y from 0 to 15. The square left between them adds nothing to it.
    const geBox2 box = document.DeleteSelection();
    EXPECT_EQ(box.minX, 0);
    EXPECT_EQ(box.maxX, 50);
    EXPECT_EQ(box.maxY, 15);
    EXPECT_EQ(Active().Count(), 1);
    EXPECT_TRUE(document.GetSelection().IsEmpty());
    EXPECT_EQ(document.UndoMenuState().text, "Deshacer Eliminar vectores");
    // One undo brings back both deleted objects, from 1 to 3.
    document.OnEditUndo();
    EXPECT_EQ(Active().Count(), 3);
}

// Four candidates are laid out: a square and a group on usable layers, and one square each on a
// hidden and a locked layer. The last two stay out in both calls, so the counts are 1 without
// groups and 2 with them.
TEST_F(ServicesFixture, SelectAllTakesVisibleUnlockedVectorsAndGroupsWhenAsked)
{
    Add(SquareObject(0, 0, 10));
    auto group = std::make_unique<vcCadObjectGroup>();
    group->AddObject(SquareObject(20, 0, 5));
    Add(std::move(group));
    vcCadLayer& hidden = NewLayer("oculta");
    Add(SquareObject(0, 50, 10), &hidden);
    hidden.SetVisible(false);
    vcCadLayer& locked = NewLayer("bloqueada");
    Add(SquareObject(0, 80, 10), &locked);
    locked.SetLocked(true);

    document.SelectAllVectors({.text = false, .groups = false, .outlines = false});
    EXPECT_EQ(document.GetSelection().Count(), 1);
    // Called again without clearing. The count is 2 and not 3, so the square selected before is
    // not counted twice.
    document.SelectAllVectors({.text = false, .groups = true, .outlines = false});
    EXPECT_EQ(document.GetSelection().Count(), 2);
    // Returns how many objects were deselected: 1 for the group, then 0 once it is gone. A null
    // class matches nothing and leaves the selection alone.
    EXPECT_EQ(document.DeselectAllOfClass(RUNTIME_CLASS(vcCadObjectGroup)), 1);
    EXPECT_EQ(document.DeselectAllOfClass(RUNTIME_CLASS(vcCadObjectGroup)), 0);
    EXPECT_EQ(document.DeselectAllOfClass(nullptr), 0);
    EXPECT_EQ(document.GetSelection().Count(), 1);
}

TEST_F(ServicesFixture, MaterialRectangleVectorBoundsAndZoom)
{
    Add(SquareObject(-20, 10, 5));
    // Placed far away on purpose: if this layer counted, maxY would be 505 instead of 15.
    document.GetLayerManager().GetToolpathPreviewLayer(true)->AddObject(SquareObject(500, 500, 5));
    const geBox2 bounds = document.GetVectorBounds();
    EXPECT_EQ(bounds.minX, -20);
    EXPECT_EQ(bounds.maxY, 15);  // the preview layer is a system layer

    // A 100 x 50 block placed at (10, 20) covers x from 10 to 110 and y from 20 to 70.
    document.MaterialBlock().SetBlock(true, 100, 50, 10, 0, gePoint2(10, 20), 0);
    EXPECT_EQ(document.GetMaterialRect().minX, 10);
    EXPECT_EQ(document.GetMaterialRect().maxY, 70);
    document.ZoomToMaterial(0.1);  // no view: nothing
    view.AttachDocument(&document);
    document.ZoomToMaterial(0.1);
    ASSERT_EQ(view.zooms.size(), 1u);
    EXPECT_EQ(view.zooms[0].box.minX, 0);  // grown to hold the origin
    EXPECT_EQ(view.zooms[0].box.minY, 0);
    EXPECT_EQ(view.zooms[0].box.maxX, 110);
    EXPECT_EQ(view.zooms[0].margin, 0.1);
    document.MaterialBlock().Clear();
    EXPECT_FALSE(document.IsMaterialDefined());
    EXPECT_TRUE(document.GetMaterialRect().IsEmpty());
    // Without a material there is nothing to zoom to, so the number of recorded zooms stays at 1.
    document.ZoomToMaterial(0.1);
    EXPECT_EQ(view.zooms.size(), 1u);
}

// The first square reaches from 1 to 2, so converting to millimetres gives 2 x 25.4 = 50.8, and
// converting back gives 2 again.
TEST_F(ServicesFixture, ConvertingTheUnitsScalesTheDrawingAndEmptiesBothUndoLists)
{
    vcCadObject* square = Add(SquareObject(1, 1, 1));
    document.AddUndoState(std::make_unique<umVectorCreateState>(293, *square));
    vcCadObject* undone = Add(SquareObject(0, 0, 0.5));
    document.AddUndoState(std::make_unique<umVectorCreateState>(293, *undone));
    // Undoing the second square leaves one state in each list, so the test can see that both are
    // emptied. A state kept across the conversion would hold geometry in the old units.
    document.OnEditUndo();
    ASSERT_EQ(document.GetUndoManager().GetRedoCount(), 1);
    document.ConvertDrawingUnits(true);
    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 0);
    EXPECT_EQ(document.GetUndoManager().GetRedoCount(), 0);
    EXPECT_DOUBLE_EQ(document.GetVectorBounds().maxX, 50.8);
    document.ConvertDrawingUnits(false);
    EXPECT_NEAR(document.GetVectorBounds().maxX, 2.0, 1e-9);
}

// Shows how the stored wrap settings become the values handed out. An unwrapped job fails at once;
// a wrapped one yields the diameter in the job's units, or one derived from the material when none
// is stored.
TEST_F(ServicesFixture, WrapParametersConvertUnitsAndFallBackOnTheMaterialWidth)
{
    double diameter = 0;
    bool onSurface = false, axisX = false, canChange = false;
    EXPECT_FALSE(document.IsWrapped());
    EXPECT_FALSE(document.GetWrapParameters(&diameter, &onSurface, &axisX, &canChange));

    struct Case {
        const char* what;
        // Stored as 0 for not wrapped and 1 for the X axis; 2 wraps as well, but with axisX false.
        int axis;
        // A stored 0 means no diameter is known, and the width is taken as the circumference:
        // 314.159 / pi is about 100. A stored 2.0 in inches read by a millimetre job gives 2 x
        // 25.4 = 50.8.
        double stored;
        bool storedInMM;
        double width;
        double expected;
    };
    const Case cases[] = {
        {"inches read by a millimetre job", 2, 2.0, false, 300, 50.8},
        {"no diameter: the material's width over pi", 1, 0.0, true, 314.159, 314.159 / 3.141592653589793},
        {"same units", 1, 80.0, true, 300, 80.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document.MaterialBlock().SetBlock(true, c.width, 100, 10, 0, gePoint2(0, 0), 0);
        document.SetInt(QStringLiteral("WrapAxis"), c.axis);
        document.SetDouble(QStringLiteral("WrapDiameter"), c.stored);
        document.SetBool(QStringLiteral("WrapInMM"), c.storedInMM);
        ASSERT_TRUE(document.GetWrapParameters(&diameter, &onSurface, &axisX, &canChange));
        EXPECT_NEAR(diameter, c.expected, 1e-9);
        EXPECT_EQ(axisX, c.axis == 1);
        // Neither flag has been stored at this point, so both are seen here with their defaults.
        EXPECT_TRUE(onSurface);
        EXPECT_TRUE(canChange);
    }
    EXPECT_NEAR(diameter, 80.0, 1e-12);
    // The job is wrapped by now, so it is the missing place for the diameter that makes the call
    // fail.
    EXPECT_FALSE(document.GetWrapParameters(nullptr, &onSurface, &axisX, &canChange));

    document.SetWrapParameters({.diameter = 40, .zOnSurface = false, .axisIsX = true, .userCanChange = false});
    EXPECT_EQ(document.GetInt(QStringLiteral("WrapAxis"), 0), 1);
    // The fallback passed is true, so a false answer must come from the stored setting.
    EXPECT_FALSE(document.GetBool(QStringLiteral("WrapZOnSurface"), true));
    // A diameter of 0 only sets the axis to 0.
    document.SetWrapParameters({.diameter = 0, .zOnSurface = true, .axisIsX = false, .userCanChange = true});
    EXPECT_EQ(document.GetInt(QStringLiteral("WrapAxis"), -1), 0);
    // The diameter of 40 from the previous call survives, so switching the wrap off this way does
    // not lose it.
    EXPECT_EQ(document.GetDouble(QStringLiteral("WrapDiameter"), 0), 40);
    EXPECT_FALSE(document.IsWrapped());
    document.SetWrapParameters({.diameter = 40, .zOnSurface = true, .axisIsX = false, .userCanChange = true});
    EXPECT_TRUE(document.IsWrapped());
    // Unwrapped, the job is a plate: the material form's "PlateOrCylinder"
    // stayed 1 and the next OK wrapped the job again.
    document.SetInt(QStringLiteral("PlateOrCylinder"), 1);
    document.ClearWrapParameters();
    EXPECT_FALSE(document.IsWrapped());
    // With -1 as the fallback, a 0 proves the setting was written and not merely missing.
    EXPECT_EQ(document.GetInt(QStringLiteral("PlateOrCylinder"), -1), 0);
}

// Covers two separate steps: tabs are first put on drawn vectors, then carried over to contours
// made for a toolpath.
TEST_F(ServicesFixture, TabsArePlacedOnContoursAndCopiedToToolpathContours)
{
    auto* square = static_cast<vcCadContour*>(Add(SquareObject(0, 0, 100)));
    // An object that is no contour and cannot hold tabs. It gets selected with the square and is
    // the one the message counts.
    Add(std::make_unique<vcCadObject>());
    EXPECT_FALSE(document.AddTabsToSelectedVectors(50, 1, 10, true));
    EXPECT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(document.IsModified());

    document.SelectAllVectors({.text = true, .groups = true, .outlines = true});
    EXPECT_FALSE(document.SelectionHasTabs());
    sink.Clear();
    // Skipping one object does not make the call fail: the square received its tabs, so the answer
    // is true although a message is shown.
    EXPECT_TRUE(document.AddTabsToSelectedVectors(100, 1, 10, true));
    EXPECT_TRUE(document.SelectionHasTabs());
    ASSERT_EQ(sink.Messages().size(), 1u);  // the plain object was skipped
    EXPECT_TRUE(sink.Messages()[0].text.contains("1 objetos"));

    auto contours = std::make_unique<vdContourGroup>();
    auto copy = SquareContour(0, 0, 100);
    // The copy is a separate contour, and this id is its only tie to the drawn square that holds
    // the tabs.
    copy->SetGuid(square->GetId());
    contours->AddTail(std::move(copy));
    // Counted beforehand because the transfer changes the contours in place: cutting the tabs into
    // the outline splits spans and raises the number.
    const int spans = contours->GetHead()->GetSpanCount();
    // Same contours and same tabs, but with 0 as the third argument the call reports that nothing
    // was transferred; with 10 it succeeds.
    EXPECT_FALSE(document.TransferTabsToContours(contours.get(), 6, 0, 3, false));
    EXPECT_TRUE(document.TransferTabsToContours(contours.get(), 6, 10, 3, false));
    EXPECT_GT(contours->GetHead()->GetSpanCount(), spans);
}

// With a quarter turn the block is kept in toolpath space; the drawing
// shows the sheet as the user set it, and tabs land where the drawing puts
// them on the turned toolpath contours.
TEST_F(ServicesFixture, AQuarterTurnKeepsTheSheetAndTheTabsWhereTheDrawingHasThem)
{
    document.MaterialBlock().SetBlock(true, 200, 100, 10, mcMaterialBlock::kCentre, gePoint2(0, 0), 0);
    document.SetInt(QStringLiteral("OutputDirection"), 3);
    // The toolpath side sees the block as stored, 200 x 100 about the origin, while the drawing
    // side sees it turned, 100 x 200.
    EXPECT_EQ(document.GetToolpathMaterialRect(), geBox2(-100, -50, 100, 50));
    EXPECT_EQ(document.GetMaterialRect(), geBox2(-50, -100, 50, 100));

    auto* square = static_cast<vcCadContour*>(Add(SquareObject(10, 20, 30)));
    // The square spans x from 10 to 40 and y from 20 to 50, so this is the middle of its right
    // edge. The turn makes that edge the line y = 40.
    ASSERT_TRUE(square->AddTabAt({40, 35}));
    veEntityGroup members;
    members.AddGuid(square->GetId());
    auto contours = document.CreateContourGroup(&members, nullptr, true);
    ASSERT_TRUE(contours);
    ASSERT_TRUE(document.TransferTabsToContours(contours.get(), 6, 10, 3, false));
    // The tab's middle, (40, 35) in the drawing, is (-35, 40) once turned:
    // the run lies on y = 40 about x = -35.
    geBox2 tab;
    bool found = false;
    for (const auto& span : contours->GetHead()->Spans()) {
        if (span->Type() != static_cast<int>(vdSpanType::TabLine))
            continue;
        found = true;
        // All tab spans are merged into one box, so the check holds however many spans the tab is
        // split into.
        tab.Merge(gePoint2(span->Start().x, span->Start().y));
        tab.Merge(gePoint2(span->End().x, span->End().y));
    }
    // Checked before the box is read, since without a tab span it would still be empty and its
    // limits would mean nothing.
    ASSERT_TRUE(found);
    EXPECT_NEAR(tab.minY, 40, 1e-9);
    EXPECT_NEAR(tab.maxY, 40, 1e-9);
    EXPECT_NEAR((tab.minX + tab.maxX) / 2, -35, 1e-6);
}

} // namespace
