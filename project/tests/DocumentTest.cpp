// The project document: a new document with and without a pending record,
// the tool table, drawing order, undo and redo with their menu texts, and
// the simulation grid.

#include "project/DocumentToolTable.h"
#include "project/PendingNewDocument.h"
#include "project/ProjectSimulation.h"
#include "project/tests/DocumentTestSupport.h"
#include "project/tests/ServiceDoubles.h"
#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/RecordingView.h"
#include "cad/umVectorCreateState.h"
#include "cad/umVectorDeleteState.h"
#include "cad/vcCadLayer.h"
#include "forms/edit/vcBitmapSelectTool.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "machining/vcCadToolpathPreview.h"
#include "geometry/vdContourGroup.h"
#include "cad/vcCadTool.h"
#include "cad/vcGuideLine.h"
#include "cad/vcGuideLineManager.h"
#include "cad/vcSnapGrid.h"
#include "cad/tests/support/SnapGridSettingsGuard.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"
#include "forms/edit/SelectionTransforms.h"
#include "project/MemoryProjectStorage.h"
#include "util/MessageBoxes.h"
#include "util/utBusyIndicator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <string>

using namespace dz::project;

namespace {

// Runs a project document against a host double that logs the document's requests and supplies its
// answers, then checks the tools, drawing, undo, simulation, saving and material from the outside.
// The fixture adds no layer, so a test must create one, or open a new document, before it uses
// Layer() or AddSquare(). Tests that need several documents, or must close one early, skip the
// fixture and build their own on a shared host. Some inputs reach the document without being
// passed to it: a pending record, a simulation double and the busy indicator hooks take effect by
// being created or set beforehand.
struct DocumentFixture : ::testing::Test {
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    TestDocumentHost host;
    KorvaneCadDoc document{host};

    vcCadLayer& Layer() { return *document.GetLayerManager().GetActiveLayer(); }
    // Keeps a raw pointer before ownership moves to the layer. The pointer dies with the object,
    // so after an undo a test has to look the object up by its id.
    vcCadObject* AddSquare(double x)
    {
        auto square = SquareObject(x, 0, 10);
        vcCadObject* raw = square.get();
        Layer().AddObject(std::move(square));
        return raw;
    }
};

// Records the tool's calls in the order the document makes them.
class RecordingTool : public vcCadTool {
public:
    // The log is borrowed, not copied, so it must be alive whenever the tool is drawn or
    // refreshed. Tools given the same log write into one common sequence.
    RecordingTool(const QString& name, std::vector<std::string>& log) : vcCadTool(name, nullptr), log_(log) {}
    void Draw(vcDrawingView*, bool beforeObjects) override { log_.push_back(beforeObjects ? "tool before" : "tool after"); }
    void Refresh(bool afterUndo) override { log_.push_back(afterUndo ? "refresh undo" : "refresh redo"); }
    int GetMode() const override { return mode; }
    // Only stores the value, so a test can see what mode the document asked for without a real
    // tool reacting to it.
    void SetMode(int m, int) override { mode = m; }
    int mode = 0;

private:
    std::vector<std::string>& log_;
};

// Without a pending record, the starting block comes from the settings and the user is shown the
// form for a new project. The block is therefore saved before OnNewDocument runs, and its width of
// 300 is the proof that it was read.
TEST_F(DocumentFixture, ANewDocumentWithoutAPendingRecordHostsTheMaterialForm)
{
    mcMaterialBlock stored;
    stored.SetBlock(true, 300, 200, 12, mcMaterialBlock::kBottomLeft, gePoint2(0, 0), mcMaterialBlock::kTopSurface);
    stored.SaveToRegistry(QStringLiteral("NewFileMaterialBlock"));

    ASSERT_TRUE(document.OnNewDocument());
    EXPECT_EQ(document.GetTitle(), "Sin título");
    EXPECT_DOUBLE_EQ(document.MaterialBlock().GetWidth(), 300);
    EXPECT_TRUE(host.Logged("new project form"));
    EXPECT_FALSE(host.Logged("startup off"));
    EXPECT_EQ(host.posted, std::vector<int>{33047});
    const auto& layers = document.GetLayerManager().GetLayers();
    // The two layers are the active "Capa 1" and the one for toolpath previews.
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(document.GetLayerManager().GetActiveLayer()->GetName(), "Capa 1");
    EXPECT_NE(document.GetLayerManager().GetToolpathPreviewLayer(false), nullptr);
    // Setting up the layers and the block does not count as a change, so closing an untouched new
    // document would not ask to save.
    EXPECT_FALSE(document.IsModified());
}

// The record is never handed to the document; that it exists while OnNewDocument runs is enough.
// Its title and block then replace the stored ones, and the host shows the drawing tab instead of
// the form.
TEST_F(DocumentFixture, ANewDocumentTakesThePendingTitleAndBlockAndShowsTheDrawingTab)
{
    PendingNewDocument pending;
    pending.title = QStringLiteral("Placa de puerta");
    pending.material->SetBlock(false, 12, 8, 0.5, mcMaterialBlock::kCentre, gePoint2(0, 0), mcMaterialBlock::kBottom);
    ASSERT_TRUE(document.OnNewDocument());
    EXPECT_EQ(document.GetTitle(), "Placa de puerta");
    EXPECT_FALSE(document.MaterialBlock().InMM());
    EXPECT_DOUBLE_EQ(document.MaterialBlock().GetHeight(), 8);
    EXPECT_FALSE(host.Logged("new project form"));
    EXPECT_TRUE(host.Logged("startup off"));
    EXPECT_TRUE(host.Logged("drawing tab"));

    // An empty pending title keeps "Sin título".
    pending.title.clear();
    // A second host and document start without the first title, so the default name cannot be a
    // leftover. The same record still applies here, as it lasts until the end of the test.
    TestDocumentHost otherHost;
    KorvaneCadDoc other(otherHost);
    ASSERT_TRUE(other.OnNewDocument());
    EXPECT_EQ(other.GetTitle(), "Sin título");
}

// The order is part of what is tested, so inserting or moving a tool must be matched here.
TEST_F(DocumentFixture, TheToolTableListsTheToolsInTheirOrder)
{
    // The array takes its size from the table's count. If the count grows and no name is added
    // here, the last entries are null and the comparison fails; if it shrinks, the surplus names
    // do not compile.
    const char* expected[kDocumentToolCount] = {
        "vcSelectTool",      "vcHandleEditTool",  "vcDrawRectangleTool", "vcDrawEllipseTool",
        "vcDrawCircleTool",  "vcDrawPolygonTool", "vcDrawStarTool",      "vcTxtEntryTool",
        "vcTextEditTool",    "vcToolpathTabTool", "vcZoomTool",          "vcPanTool",
        "vcDrawPolylineTool", "vcDrawSmoothPolylineTool", "vcBitmapSelectTool", "vcMeasureTool",
        "vcFilletTool"};
    for (int i = 0; i < kDocumentToolCount; ++i)
        EXPECT_STREQ(DocumentToolTable()[i].name, expected[i]) << i;
}

// Looks at the tools the document creates for itself, so unlike the tests with a recording double
// it leaves the tool manager as it is.
TEST_F(DocumentFixture, TheSelectToolsFillTheirSlotsAndTheFirstIsCurrentAndSnaps)
{
    vcCadTool* current = document.GetCurrentTool();
    ASSERT_NE(dynamic_cast<vcSelectTool*>(current), nullptr);
    EXPECT_TRUE(current->IsNamed("vcSelectTool"));
    EXPECT_TRUE(current->IsSnapping());
    EXPECT_NE(dynamic_cast<vcBitmapSelectTool*>(document.GetToolManager().FindTool("vcBitmapSelectTool")), nullptr);
    // Starts at -1, a value the call has to overwrite, so the 0 below is a real answer.
    int mode = -1;
    EXPECT_TRUE(document.IsSelectToolActive(&mode));
    EXPECT_EQ(mode, 0);
    // "Cursor de transformación" asks for sticky transform mode.
    document.SetSelectToolMode(1, 1);
    EXPECT_EQ(current->GetMode(), 1);
    EXPECT_TRUE(static_cast<vcSelectTool*>(current)->IsSticky());
    // The drawing is editable as the host says.
    EXPECT_TRUE(document.IsDrawingEditable());
    // The host is asked again at each call, so a change on its side shows at once and nothing has
    // to be told to the document.
    host.drawingEditable = false;
    EXPECT_FALSE(document.IsDrawingEditable());
}

// Follows the pen colours in the recorded calls to establish the order of drawing: grid, guides,
// then objects.
TEST_F(DocumentFixture, TheGridAndTheGuidesAreDrawnFirst)
{
    // The snap grid settings are shared and not held by the document, so the guard is created
    // before they are changed.
    SnapGridSettingsGuard grid;
    vcSnapGrid::SetShared({true, false, 5.0});
    document.GetGuideManager().Add(std::make_unique<vcGuideLine>(3, 0, 90));
    document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("A")), -1);
    AddSquare(0);
    RecordingView view(10.0, 200, 100);
    document.DrawDocument(view);
    const auto& calls = view.Calls();
    std::vector<utColourRef> pens;
    // Only pen selections matter here. The first is the grid's, the second puts the earlier pen
    // back and the third belongs to the guides, which is why index 1 is not compared.
    for (const auto& call : calls) {
        if (call.kind == RecordedKind::pen)
            pens.push_back(call.colour);
    }
    ASSERT_GE(pens.size(), 3u);
    EXPECT_EQ(pens[0], MakeColourRef(0xC8, 0xC8, 0xC8));  // grid
    EXPECT_EQ(pens[2], MakeColourRef(0x77, 0x77, 0x77));  // guides, after the grid's pen was put back
    EXPECT_EQ(calls.back().kind, RecordedKind::polyline);  // the square last
}

// Uses doubles under the registered names, so the selection logic is tested without the real
// tools' behaviour.
TEST_F(DocumentFixture, ToolsAreSelectedByTheirRegisteredNames)
{
    std::vector<std::string> log;
    document.GetToolManager().RemoveAll();
    document.GetToolManager().AddTool(std::make_unique<RecordingTool>("vcSelectTool", log));
    // The document registers its own tools first; the double is made current.
    document.GetToolManager().SetCurrentTool(QStringLiteral("vcSelectTool"), nullptr);
    document.GetToolManager().AddTool(std::make_unique<RecordingTool>("vcTextEditTool", log));
    // No tool of this name has been added, so the request is ignored and the current tool stays.
    document.SelectTool("vcTxtKernTool");
    EXPECT_TRUE(document.IsCurrentTool("vcSelectTool"));
    // Written in capitals to show that names are matched without regard to case.
    document.SelectTool("VCTEXTEDITTOOL");
    EXPECT_TRUE(document.IsCurrentTool("vcTextEditTool"));
    int mode = -1;
    EXPECT_FALSE(document.IsSelectToolActive(&mode));

    RecordingView view;
    // Attached only now, so the count of redraws starts at 0 for the mode change below.
    view.AttachDocument(&document);
    // The text tool is current at this point, so the call both switches back to the select tool
    // and sets mode 1, with a single redraw for the two.
    document.SetSelectToolMode(1, 0);
    EXPECT_TRUE(document.IsSelectToolActive(&mode));
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(view.invalidations, 1);
    // Tool and mode are already as asked, so nothing is redrawn and the count stays at 1.
    document.SetSelectToolMode(1, 0);
    EXPECT_EQ(view.invalidations, 1);
}

// The selected square lies on the layer added first and would normally be drawn before the other.
// Coming out last shows that selection outranks layer order.
TEST_F(DocumentFixture, DrawsSelectedObjectsAboveTheOthersBetweenTheToolsPasses)
{
    std::vector<std::string> log;
    document.GetToolManager().RemoveAll();
    document.GetToolManager().AddTool(std::make_unique<RecordingTool>("vcSelectTool", log));
    // The document registers its own tools first; the double is made current.
    document.GetToolManager().SetCurrentTool(QStringLiteral("vcSelectTool"), nullptr);
    auto& layers = document.GetLayerManager();
    layers.AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("A")), -1);
    vcCadObject* selected = AddSquare(0);
    layers.AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("B")), -1);
    AddSquare(20);
    document.GetSelection().Add(selected);

    RecordingView view;
    document.DrawDocument(view);
    // Each square is recorded as one polyline, and its first point tells which one it is: x = 0
    // for the selected square, x = 20 for the other.
    const auto polylines = view.CallsOf(RecordedKind::polyline);
    ASSERT_EQ(polylines.size(), 2u);
    EXPECT_EQ(polylines[0].points.front().x, 20);  // unselected, layer B
    EXPECT_EQ(polylines[1].points.front().x, 0);   // selected last
    EXPECT_EQ(log, (std::vector<std::string>{"tool before", "tool after"}));
}

// Walks one state through undo and redo and checks both menu entries on the way; an entry without
// a state falls back to the bare word and is disabled.
TEST_F(DocumentFixture, UndoMenuTextsFollowTheNewestState)
{
    document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("A")), -1);
    EXPECT_EQ(document.UndoMenuState().text, "Deshacer");
    EXPECT_FALSE(document.UndoMenuState().enabled);
    EXPECT_EQ(document.RedoMenuState().text, "Rehacer");
    EXPECT_FALSE(document.RedoMenuState().enabled);

    vcCadObject* square = AddSquare(0);
    EXPECT_TRUE(document.AddUndoState(std::make_unique<umVectorCreateState>(326, *square)));
    EXPECT_TRUE(document.IsModified());
    EXPECT_TRUE(document.UndoMenuState().enabled);
    // The text comes from the number given to the state, not from its kind: this is a create
    // state, yet with 326 it reads "Eliminar vectores".
    EXPECT_EQ(document.UndoMenuState().text, "Deshacer Eliminar vectores");
    document.OnEditUndo();
    EXPECT_EQ(document.RedoMenuState().text, "Rehacer Eliminar vectores");
    EXPECT_EQ(document.UndoMenuState().text, "Deshacer");

    // A state without a description shows the plain text, enabled.
    document.OnEditRedo();
    // Undo removed the square and redo made it anew, so the old pointer is no longer valid and has
    // to be fetched again before a new state is built from it.
    square = document.GetLayerManager().GetActiveLayer()->GetLastObject();
    document.AddUndoState(std::make_unique<umVectorCreateState>(0, *square));
    EXPECT_EQ(document.UndoMenuState().text, "Deshacer");
    EXPECT_TRUE(document.UndoMenuState().enabled);
}

// A refused state must leave no trace: the document is not marked as modified, and there is no
// last state to report an id for.
TEST_F(DocumentFixture, ANullUndoStateIsRefusedAndLeavesTheModifiedFlag)
{
    EXPECT_FALSE(document.AddUndoState(nullptr));
    EXPECT_FALSE(document.IsModified());
    GUID id;
    EXPECT_FALSE(document.GetLastUndoStateId(id));
}

// Undo can destroy objects the selection points at. Afterwards the selection must hold the
// survivors only, here 1 of 2, and no pointer to the removed square.
TEST_F(DocumentFixture, UndoKeepsTheSelectedObjectsThatStillExist)
{
    std::vector<std::string> log;
    document.GetToolManager().RemoveAll();
    document.GetToolManager().AddTool(std::make_unique<RecordingTool>("vcSelectTool", log));
    // The document registers its own tools first; the double is made current.
    document.GetToolManager().SetCurrentTool(QStringLiteral("vcSelectTool"), nullptr);
    document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("A")), -1);
    vcCadObject* kept = AddSquare(0);
    vcCadObject* created = AddSquare(20);
    // Both ids are copied now because undo destroys the created object, after which its pointer
    // must not be read.
    const GUID keptId = kept->GetId();
    const GUID createdId = created->GetId();
    // Only the second square gets a state, so undo removes that one and leaves the first in place.
    document.AddUndoState(std::make_unique<umVectorCreateState>(293, *created));
    document.GetSelection().Add(kept);
    document.GetSelection().Add(created);

    RecordingView view;
    view.AttachDocument(&document);
    document.OnEditUndo();
    EXPECT_EQ(document.GetSelection().Count(), 1);
    EXPECT_EQ(document.GetSelection().GetHead()->GetId(), keptId);
    EXPECT_EQ(document.GetLayerManager().FindObjectById(createdId), nullptr);
    EXPECT_EQ(view.invalidations, 1);
    // The current tool is refreshed last and is told whether it was an undo or a redo, so that it
    // can drop what it remembers of objects that are gone.
    EXPECT_EQ(log.back(), "refresh undo");
    document.OnEditRedo();
    EXPECT_NE(document.GetLayerManager().FindObjectById(createdId), nullptr);
    EXPECT_EQ(log.back(), "refresh redo");
}

// A block as a stored record, so that a flat box can be made.
mcMaterialBlock StoredBlock(double minX, double minY, double maxX, double maxY, double thickness)
{
    // The values must be written in the order Serialize reads them. The block reaches from
    // -thickness up to 0 in z, with its limits in x and y as given.
    const QByteArray bytes =
        ByteBuilder().i32(5).u8(1).u8(1).f64(minX).f64(minY).f64(-thickness).f64(maxX).f64(maxY).f64(0).i32(0).i32(0);
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    mcMaterialBlock block;
    block.Serialize(ar);
    return block;
}

// The grid is sized by the number of cells, not by a fixed cell size: a standard grid aims at
// about a million cells over the block's area and then adds a margin on each side.
TEST(SimulationGrid, CellsAndMarginsFollowTheBlock)
{
    struct Case {
        const char* what;
        double width, height, thickness;
        int quality;
        int cellsX, cellsY;
    };
    const Case cases[] = {
        {"standard quality", 100, 50, 10, 0, 1428, 721},
        {"an unknown quality counts as standard", 100, 50, 10, 7, 1428, 721},
        {"a negative quality too", 100, 50, 10, -1, 1428, 721},
        {"high quality", 100, 50, 10, 1, 2018, 1018},
        {"a flat block is no sheet: its record is refused", 100, 0, 10, 0, 0, 0},
        {"and so is a block without width", 0, 50, 10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Such a block cannot be read at all, so no grid is ever asked for and the zeros in these
        // rows are not compared.
        if (c.width == 0 || c.height == 0) {
            EXPECT_ANY_THROW(StoredBlock(10, 20, 10 + c.width, 20 + c.height, c.thickness));
            continue;
        }
        const mcMaterialBlock block = StoredBlock(10, 20, 10 + c.width, 20 + c.height, c.thickness);
        const SimulationGrid grid = SimulationGridFor(block, c.quality);
        EXPECT_EQ(grid.cellsX, c.cellsX);
        EXPECT_EQ(grid.cellsY, c.cellsY);
    }
    // 100 x 50 x 10: cells of sqrt(5000 / 1e6), a margin of 7 cells.
    const SimulationGrid grid = SimulationGridFor(StoredBlock(10, 20, 110, 70, 10), 0);
    // The same cell size reached from the width: 0.5 is the height over the width, 50 / 100, and
    // 100 / sqrt(2000000) = 0.0707.
    const double cell = 100.0 / std::sqrt(1000000.0 / 0.5);
    EXPECT_DOUBLE_EQ(grid.originX, 10 - 7 * cell);
    EXPECT_DOUBLE_EQ(grid.originY, 20 - 7 * cell);
    // The margin lies on both sides, hence 14 cells here against the 7 by which the origin moves
    // out.
    EXPECT_DOUBLE_EQ(grid.sizeX, 100 + 14 * cell);
    // A block that was never defined gives a default grid instead of a division by zero sizes.
    EXPECT_EQ(SimulationGridFor(mcMaterialBlock(), 0), SimulationGrid());
}

// Goes through the three outcomes in turn: no simulation registered, a grid handed over, and a
// document without material.
TEST_F(DocumentFixture, SimulateToolpathHandsTheGridOnAndReportsARefusal)
{
    EXPECT_FALSE(document.SimulateToolpath());  // nothing registered
    // Creating the double is what registers it; the document is not told about it directly.
    SimulationDouble simulation;
    // A quarter turn keeps the block in toolpath space already turned: the
    // grid lies over it as it stands, where the toolpaths cut.
    document.MaterialBlock().SetBlock(true, 100, 50, 10, mcMaterialBlock::kCentre, gePoint2(0, 0), 0);
    document.SetInt(QStringLiteral("OutputDirection"), 3);
    EXPECT_TRUE(document.SimulateToolpath());
    ASSERT_EQ(simulation.grids.size(), 1u);
    // 1428 cells in x means the full width of 100 lies along x. Had the block been turned back for
    // the drawing, 50 would lie there and the count would be 721.
    EXPECT_EQ(simulation.grids[0].cellsX, 1428);
    // The block is centred, so its left edge is at -50 and the margin pushes the origin a little
    // further out.
    EXPECT_LT(simulation.grids[0].originX, -50);
    // Covers the first call as well: with nothing registered it fails without a message, unlike
    // the missing material below.
    EXPECT_TRUE(sink.Messages().empty());

    document.MaterialBlock().Clear();
    EXPECT_FALSE(document.SimulateToolpath());
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "KorvaneCadDoc::SimulateToolpath error");
}

// True means the caller may go on. An unmodified document says so without asking; a modified one
// passes on the host's answer, here false.
TEST_F(DocumentFixture, SaveModifiedAsksOnlyWhenModified)
{
    EXPECT_TRUE(document.SaveModified());
    EXPECT_FALSE(host.Logged("prompt"));
    document.SetModifiedFlag(true);
    host.promptAnswer = false;
    EXPECT_FALSE(document.SaveModified());
    EXPECT_TRUE(host.Logged("prompt"));
}

// Each project keeps its own toolpaths: what one document lists the other
// never sees, and a document that closes leaves the other's list whole.
TEST(DocumentToolpaths, TwoProjectsKeepTheirOwnListsAndOneClosingLeavesTheOtherWhole)
{
    // Shared by both documents and declared first, so it outlives them.
    TestDocumentHost host;
    KorvaneCadDoc kept{host};
    // Held by pointer so that it can be closed in the middle of the test while the other stays
    // open.
    auto closing = std::make_unique<KorvaneCadDoc>(host);
    const auto add = [](KorvaneCadDoc& document, const char* name) {
        auto toolpath = std::make_unique<mcToolpath>();
        toolpath->SetName(QString::fromLatin1(name));
        // Read before the toolpath is handed over, since the manager may take it out of the
        // unique_ptr.
        const GUID id = toolpath->GetId();
        EXPECT_TRUE(document.ToolpathManager().AddToolpath(toolpath));
        return id;
    };
    const GUID profile = add(kept, "Perfil");
    const GUID pocket = add(*closing, "Cajeado");

    EXPECT_NE(&kept.ToolpathManager(), &closing->ToolpathManager());
    EXPECT_EQ(kept.ToolpathManager().FindToolpath(pocket), nullptr);
    EXPECT_EQ(closing->ToolpathManager().FindToolpath(profile), nullptr);
    EXPECT_EQ(closing->ToolpathManager().GetCount(), 1);

    closing.reset();
    ASSERT_EQ(kept.ToolpathManager().GetCount(), 1);
    // Position and id must lead to the same object, so the list and the lookup still agree after
    // the other document has closed.
    EXPECT_EQ(kept.ToolpathManager().GetToolpath(0), kept.ToolpathManager().FindToolpath(profile));
    EXPECT_EQ(kept.ToolpathManager().GetToolpath(0)->GetName(), QStringLiteral("Perfil"));
}

// A preview follows the toolpaths of the document whose drawing holds it:
// with two projects open, each preview shows only while its own document
// lists the toolpath, also when undo and redo make it again from its
// stored bytes, and when its document is gone it shows nothing.
TEST(DocumentToolpaths, APreviewFollowsItsOwnDocumentsToolpathsThroughUndoAndRedo)
{
    TestDocumentHost host;
    auto listed = std::make_unique<KorvaneCadDoc>(host);
    // A shorthand for the document behind the pointer; it must not be used once that pointer is
    // reset.
    KorvaneCadDoc& listing = *listed;
    KorvaneCadDoc other{host};
    auto toolpath = std::make_unique<mcToolpath>();
    const GUID id = toolpath->GetId();
    ASSERT_TRUE(listing.ToolpathManager().AddToolpath(toolpath));
    // Puts a preview for the same toolpath id into whichever document is given. Only one document
    // lists that toolpath, so whether a preview shows depends on where it was placed.
    const auto place = [&id](KorvaneCadDoc& document) {
        auto paths = std::make_unique<vdContourGroup>();
        paths->AddTail(OpenContour({{0, 0}, {10, 0}}));
        auto preview = std::make_unique<vcCadToolpathPreview>(id, std::move(paths), vcCadToolpathPreview::kLines,
                                                              0.0, true, true);
        vcCadToolpathPreview* raw = preview.get();
        EXPECT_TRUE(document.GetLayerManager().GetToolpathPreviewLayer(true)->AddObject(std::move(preview)));
        return raw;
    };
    // A fresh view for each call keeps earlier drawing out of the answer; a single recorded call
    // is enough to count as shown.
    const auto drawn = [](vcCadObject* preview) {
        RecordingView view;
        preview->Draw(&view, nullptr, nullptr);
        return !view.Calls().empty();
    };
    vcCadToolpathPreview* own = place(listing);
    vcCadToolpathPreview* foreign = place(other);
    EXPECT_TRUE(drawn(own));
    EXPECT_FALSE(drawn(foreign));

    const GUID ownId = own->GetId();
    listing.AddUndoState(std::make_unique<umVectorCreateState>(512, *own));
    ASSERT_TRUE(listing.GetUndoManager().Undo(&listing));
    EXPECT_EQ(listing.GetLayerManager().FindObjectById(ownId), nullptr);
    ASSERT_TRUE(listing.GetUndoManager().Redo(&listing));
    // Redo creates a new object with the old id, so the preview is looked up again and the first
    // pointer is not used any more.
    vcCadObject* remade = listing.GetLayerManager().FindObjectById(ownId);
    ASSERT_NE(remade, nullptr);
    EXPECT_TRUE(drawn(remade));

    // Taken out of its drawing, the preview outlives its document.
    std::unique_ptr<vcCadObject> survivor =
        listing.GetLayerManager().GetToolpathPreviewLayer(false)->RemoveObject(remade);
    listed.reset();
    EXPECT_FALSE(drawn(survivor.get()));
}

// Each project owns its material: two documents of one host start from the
// host's remembered settings, and what one sets, saves and reopens never
// reaches the other or the settings the next project starts from.
TEST(DocumentMaterial, TwoProjectsKeepTheirOwnMaterials)
{
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    QTemporaryDir folder;
    TestDocumentHost host;
    // The host's settings are changed before the documents are built, because each document takes
    // them over as it is created.
    host.startingMaterial.SetUnits(false, false);
    host.startingMaterial.SetZOrigin(mcMaterialBlock::kBottom);
    KorvaneCadDoc first{host};
    KorvaneCadDoc second{host};
    EXPECT_FALSE(first.IsMetric());
    EXPECT_EQ(second.MaterialBlock().GetZOrigin(), mcMaterialBlock::kBottom);
    // Units and Z origin were taken over, but they do not make a material: until a block is set it
    // counts as undefined.
    EXPECT_FALSE(second.IsMaterialDefined());

    first.MaterialBlock().SetBlock(true, 300, 200, 18, mcMaterialBlock::kBottomLeft, gePoint2(0, 0),
                                   mcMaterialBlock::kTopSurface);
    // Differs from the first block in units, size and origins, so any value leaking from one
    // document to the other would show.
    second.MaterialBlock().SetBlock(false, 12, 8, 0.75, mcMaterialBlock::kCentre, gePoint2(0, 0),
                                    mcMaterialBlock::kBottom);
    const QString path = QDir(folder.path()).filePath(QStringLiteral("first.kfx"));
    ASSERT_TRUE(first.SaveProjectFile(path));
    // Starts in inches like the others, so the millimetres found after loading must come from the
    // saved file.
    KorvaneCadDoc reopened{host};
    ASSERT_TRUE(reopened.LoadProjectFile(path));

    EXPECT_TRUE(reopened.IsMetric());
    EXPECT_DOUBLE_EQ(reopened.MaterialBlock().GetWidth(), 300);
    EXPECT_DOUBLE_EQ(reopened.MaterialBlock().GetThickness(), 18);
    EXPECT_FALSE(second.IsMetric());
    EXPECT_DOUBLE_EQ(second.MaterialBlock().GetWidth(), 12);
    EXPECT_EQ(second.MaterialBlock().GetXYOrigin(), mcMaterialBlock::kCentre);
    // The host still has no block and still uses inches, although one document set, saved and
    // reloaded a metric one.
    EXPECT_FALSE(host.startingMaterial.IsDefined());
    EXPECT_FALSE(host.startingMaterial.InMM());
}

// Steps that run long on a large drawing show the busy indicator with their
// own text, and take it down when they end. The clock moves a tenth of a
// second at every reading, so every step of a few hundred objects "lasts"
// long enough.
TEST_F(DocumentFixture, LongStepsShowTheBusyIndicatorWithTheirText)
{
    // Outlives the indicator it describes, so the test can read the text and whether the indicator
    // was taken down after the step is over.
    struct Shown {
        QString text;
        bool alive = true;
    };
    class Indicator : public utBusyIndicator {
    public:
        explicit Indicator(Shown& shown) : shown_(shown) {}
        // The end of an indicator is noted on destruction, as the document owns it and gives no
        // other sign.
        ~Indicator() override { shown_.alive = false; }
        void Tick() override {}

    private:
        Shown& shown_;
    };
    // A deque, because each indicator keeps a reference to its entry: adding at the end of a deque
    // leaves references valid, while a vector could move its entries.
    std::deque<Shown> shown;
    std::int64_t now = 0;
    // The factory and the clock are global, and the replacements refer to local variables. The
    // previous ones are therefore kept and put back before those variables go out of scope.
    const dz::util::BusyIndicatorFactory previousFactory =
        dz::util::SetBusyIndicatorFactory([&shown](const QString& text) -> std::unique_ptr<utBusyIndicator> {
            shown.push_back({text});
            return std::make_unique<Indicator>(shown.back());
        });
    const dz::util::BusyClock previousClock = dz::util::SetBusyClock([&now] { return now += 100; });

    document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("A")), -1);
    // The number of objects is what makes the steps long. Their places repeat every 50 squares,
    // which does no harm, as only the count matters.
    for (int i = 0; i < 2000; ++i)
        AddSquare(20.0 * (i % 50));
    document.SelectAllVectors({});
    // Moving everything records the one undo state that the first two steps below take back and
    // apply again.
    ASSERT_EQ(dz::forms::TransformSelection(document, dz::geometry::TranslationMatrix2D({5, 0}), kUndoMoveVectors),
              EditOutcome::done);
    QTemporaryDir folder;
    ProjectSnapshot snapshot;
    // The order matters: redo needs the undo before it, and restoring needs the snapshot taken
    // just before. Each step also returns whether it did its work, so an indicator alone does not
    // pass the test.
    const std::vector<std::pair<QString, std::function<bool()>>> steps = {
        {"Deshaciendo...", [&] { document.OnEditUndo(); return document.GetUndoManager().GetRedoCount() == 1; }},
        {"Rehaciendo...", [&] { document.OnEditRedo(); return document.GetUndoManager().GetRedoCount() == 0; }},
        {"Guardando el proyecto...",
         [&] { return document.SaveProjectFile(QDir(folder.path()).filePath(QStringLiteral("grande.kfx"))); }},
        {"Anotando el proyecto para poder deshacer...", [&] { return document.TakeSnapshot(snapshot); }},
        {"Restaurando el proyecto...", [&] { return document.RestoreSnapshot(snapshot); }},
    };
    for (const auto& [text, step] : steps) {
        SCOPED_TRACE(text.toStdString());
        // Emptied before each step, so the single entry expected afterwards belongs to that step
        // alone.
        shown.clear();
        ASSERT_TRUE(step());
        // Exactly one: work done inside a step must not put up an indicator of its own with
        // another text.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, text);
        EXPECT_FALSE(shown[0].alive);
    }
    dz::util::SetBusyIndicatorFactory(previousFactory);
    dz::util::SetBusyClock(previousClock);
}

} // namespace
