// What the layer panels do to the layers: the all-visible rule, visibility
// and the selection, names without case, new layers, deletions as one undo
// step with the layer back in its place.

#include "forms/edit/LayerOperations.h"

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/ToolTestDocument.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcSelectionList.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace dz::forms;

namespace {

// Each test gets a fresh document that already holds one ordinary layer, "Capa 1", which
// doc.Layer() returns.
struct LayerFixture : ::testing::Test {
    ToolTestDocument doc;

    // Asking the manager for a name that no layer has yet makes the layer, and the tests rely on
    // that to add layers without an undo state.
    vcCadLayer* Add(const char* name) { return doc.layers.GetLayerWithName(QString::fromLatin1(name)); }
    // Names in the manager's own order, so that a test can check a layer's place as well as its
    // presence.
    std::vector<QString> Names() const
    {
        std::vector<QString> names;
        for (const auto& layer : doc.layers.GetLayers())
            names.push_back(layer->GetName());
        return names;
    }
};

} // namespace

// State 0 means no layer visible, 2 all of them and 1 something between. The click hides from half
// the layers upwards, with the half rounded down: 2 of 4 and 1 of 3 hide, 1 of 4 does not. With
// none visible it does not hide, even for a single layer, whose half rounds down to 0.
TEST_F(LayerFixture, TheAllVisibleBoxAndItsClick)
{
    struct Case {
        int layers;
        int visible;
        int state;
        bool hides;
    };
    const Case cases[] = {
        {4, 1, 1, false}, {4, 2, 1, true}, {3, 1, 1, true}, {1, 1, 2, true}, {1, 0, 0, false}, {4, 4, 2, true},
        {4, 0, 0, false},
    };
    for (const Case& c : cases) {
        const LayerCounts counts{c.layers, c.visible};
        EXPECT_EQ(AllVisibleState(counts), c.state) << c.layers << "/" << c.visible;
        EXPECT_EQ(AllVisibleClickHides(counts), c.hides) << c.layers << "/" << c.visible;
    }
    // The system layer is not counted, the bitmap layer is.
    doc.layers.GetToolpathPreviewLayer(true);
    doc.layers.GetBitmapLayer();
    // The starting layer and the bitmap layer make 2; a counted preview layer would make 3.
    const LayerCounts counts = CountOrdinaryLayers(doc.layers);
    EXPECT_EQ(counts.ordinary, 2);
}

// SetLayerVisibility returns how many objects left the selection, here the one on the hidden
// layer.
TEST_F(LayerFixture, HidingALayerDeselectsExactlyItsObjects)
{
    vcCadLayer& first = doc.Layer();
    vcCadLayer* second = Add("B");
    first.AddObject(SquareObject(0, 0, 5));
    second->AddObject(SquareObject(10, 0, 5));
    doc.selection.Add(first.GetLastObject());
    doc.selection.Add(second->GetLastObject());

    // Locking alone leaves both objects selected, and the lock does not keep the later hiding from
    // deselecting.
    second->SetLocked(true);
    EXPECT_EQ(doc.selection.Count(), 2);
    EXPECT_EQ(SetLayerVisibility(doc, *second, false), 1);
    EXPECT_EQ(doc.selection.Count(), 1);
    EXPECT_EQ(doc.selection.GetHead(), first.GetLastObject());
    EXPECT_EQ(SetLayerVisibility(doc, *second, true), 0);
}

// The result counts deselected objects, as it does for a single layer.
TEST_F(LayerFixture, HidingAllLayersDeselectsTheirObjects)
{
    vcCadLayer& first = doc.Layer();
    first.AddObject(SquareObject(0, 0, 5));
    doc.selection.Add(first.GetLastObject());
    EXPECT_EQ(SetAllOrdinaryVisible(doc, false), 1);
    EXPECT_EQ(doc.selection.Count(), 0);
    EXPECT_FALSE(first.IsVisible());
    SetAllOrdinaryVisible(doc, true);
    EXPECT_TRUE(first.IsVisible());
}

// Names are trimmed before they are compared. The exact same name is then unchanged, while the
// layer's own name in another case is refused like a name taken by another layer, so a rename
// cannot change the case alone.
TEST_F(LayerFixture, NamesAreComparedWithoutCase)
{
    vcCadLayer* second = Add("Capa 2");
    EXPECT_EQ(RenameLayer(doc.layers, *second, QStringLiteral(" capa 2 ")), LayerRename::refused);
    EXPECT_EQ(RenameLayer(doc.layers, *second, QStringLiteral("CAPA 1")), LayerRename::refused);
    EXPECT_EQ(RenameLayer(doc.layers, *second, QStringLiteral("  ")), LayerRename::refused);
    EXPECT_EQ(RenameLayer(doc.layers, *second, QStringLiteral("Capa 2 ")), LayerRename::unchanged);
    EXPECT_EQ(RenameLayer(doc.layers, *second, QStringLiteral(" Fondo")), LayerRename::renamed);
    EXPECT_EQ(second->GetName(), QStringLiteral("Fondo"));
    EXPECT_EQ(FindLayerNoCase(doc.layers, QStringLiteral("fONDO")), second);
}

// CheckNewLayer returns the id of the message to show, or 0 when the layer may be made. Pure white
// is refused, but one step less in a single channel passes.
TEST_F(LayerFixture, NewLayersAreCheckedProposedAndAddedAtTheEndActive)
{
    EXPECT_EQ(CheckNewLayer(doc.layers, QString(), 0), kMessageNoLayerName);
    EXPECT_EQ(CheckNewLayer(doc.layers, QStringLiteral("capa 1"), 0), kMessageLayerNameTaken);
    EXPECT_EQ(CheckNewLayer(doc.layers, QStringLiteral("Nueva"), MakeColourRef(255, 255, 255)), kMessageWhiteLayer);
    EXPECT_EQ(CheckNewLayer(doc.layers, QStringLiteral("Nueva"), MakeColourRef(255, 255, 254)), 0);

    EXPECT_EQ(ProposeLayerName(&doc.layers), QStringLiteral("Capa 2"));
    vcCadLayer* made = CreateLayer(doc, QStringLiteral(" Capa 2 "), MakeColourRef(0, 0, 255));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), QStringLiteral("Capa 2"));
    EXPECT_EQ(doc.layers.ActiveLayer(), made);
    EXPECT_EQ(Names().back(), QStringLiteral("Capa 2"));
    EXPECT_EQ(doc.undo.GetUndoCount(), 1);
    // CreateLayer makes the name check itself and gives null for a name that is taken in another
    // case.
    EXPECT_EQ(CreateLayer(doc, QStringLiteral("CAPA 2"), 0), nullptr);

    // With "Capa 1" and "Capa 2" already there, this takes the names up to "Capa 100", after which
    // the proposal is empty.
    for (int i = 3; i <= 100; ++i)
        Add(QStringLiteral("Capa %1").arg(i).toLatin1().constData());
    EXPECT_TRUE(ProposeLayerName(&doc.layers).isEmpty());
    EXPECT_TRUE(ProposeLayerName(nullptr).isEmpty());
}

// With a target layer the objects move there; with null they are deleted along with their layer.
// Either way one undo must restore both the layer and its objects.
TEST_F(LayerFixture, ADeletionWithObjectsIsOneUndoStepAndTheLayerComesBackInPlace)
{
    vcCadLayer& first = doc.Layer();
    vcCadLayer* middle = Add("B");
    vcCadLayer* last = Add("C");
    middle->AddObject(SquareObject(0, 0, 5));
    middle->AddObject(SquareObject(10, 0, 5));
    last->AddObject(SquareObject(20, 0, 5));
    // The layer is looked up by id after the undo, because the pointer to it cannot be relied on
    // once the layer has been deleted.
    const GUID middleId = middle->GetId();
    // The bytes of the whole drawing show differences after the undo that layer names and object
    // counts would miss.
    const auto before = DrawingBytes(doc.layers);

    // Moving the objects to the first layer.
    ASSERT_TRUE(DeleteLayer(doc, *middle, &first));
    EXPECT_EQ(Names(), (std::vector<QString>{QStringLiteral("Capa 1"), QStringLiteral("C")}));
    // The first layer was empty, so both objects come from "B".
    EXPECT_EQ(first.Count(), 2);
    EXPECT_EQ(doc.undo.GetUndoCount(), 1);
    ASSERT_TRUE(doc.undo.Undo(&doc));
    EXPECT_EQ(Names(), (std::vector<QString>{QStringLiteral("Capa 1"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(doc.layers.GetLayerWithId(middleId)->Count(), 2);
    EXPECT_EQ(DrawingBytes(doc.layers), before);

    // Deleting the objects with the layer, one of them selected.
    vcCadLayer* restored = doc.layers.GetLayerWithId(middleId);
    doc.selection.Add(restored->GetLastObject());
    ASSERT_TRUE(DeleteLayer(doc, *restored, nullptr));
    EXPECT_EQ(doc.selection.Count(), 0);
    EXPECT_EQ(doc.layers.LayerCount(), 2);
    ASSERT_TRUE(doc.undo.Undo(&doc));
    EXPECT_EQ(doc.layers.GetLayerWithId(middleId)->Count(), 2);

    // A layer without objects goes without a batch.
    vcCadLayer* empty = Add("D");
    // Read here instead of assumed, since the deletions and undos above have already changed the
    // undo list; the empty layer must add exactly one state.
    const int states = doc.undo.GetUndoCount();
    ASSERT_TRUE(DeleteLayer(doc, *empty, nullptr));
    EXPECT_EQ(doc.undo.GetUndoCount(), states + 1);
}

// The limit is on the total number of layers: the preview layer brings it to 2, so the last
// ordinary layer may then go.
TEST_F(LayerFixture, TheLastLayerStaysButTheSystemLayerCounts)
{
    EXPECT_FALSE(CanDeleteLayer(doc.layers));
    EXPECT_FALSE(DeleteLayer(doc, doc.Layer(), nullptr));
    EXPECT_EQ(doc.layers.LayerCount(), 1);

    doc.layers.GetToolpathPreviewLayer(true);
    ASSERT_TRUE(CanDeleteLayer(doc.layers));
    EXPECT_TRUE(DeleteLayer(doc, doc.Layer(), nullptr));
    // The preview layer never becomes the active layer: new shapes would
    // land on it. The manager chooses or makes the next active layer.
    const vcCadLayer* after = doc.layers.ActiveLayer();
    EXPECT_TRUE(after == nullptr || !after->IsSystemLayer());
    // ActiveLayer may give null after the deletion, but GetActiveLayer has to come back with an
    // ordinary layer.
    ASSERT_NE(doc.layers.GetActiveLayer(), nullptr);
    EXPECT_FALSE(doc.layers.GetActiveLayer()->IsSystemLayer());
}
