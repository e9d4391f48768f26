// Layers and the layer manager: order, the active layer, monitors, the
// bitmap and preview layers, objects moving between layers, drawing and
// hit tests.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/RecordingCanvas.h"
#include "cad/vCursorHitRequest.h"
#include "cad/vcCadLayerMonitor.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcCadObjectList.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Exercises the layer manager and its layers by public calls alone, each test building its own
// objects so that no state passes between tests. RecordingMonitor turns each callback into a short
// string, which lets a test compare a whole sequence of notifications, order included, with one
// expected vector. Add hands a layer to a manager and returns the plain pointer that later checks
// use, while Names reads back the current order. Tests that watch events attach the monitor, or
// clear its list, after their set-up, so the set-up's own notifications don't count.
class RecordingMonitor : public vcCadLayerMonitor {
public:
    using vcCadLayerMonitor::vcCadLayerMonitor;
    void OnLayerAdded(vcCadLayer* layer) override { Note("added", layer); }
    void OnLayerRemoved(vcCadLayer* layer) override { Note("removed", layer); }
    void OnLayerChanged(vcCadLayer* layer) override { Note("changed", layer); }
    void OnActiveLayerChanged(vcCadLayer* layer) override { Note("active", layer); }
    void OnLayersChanged() override { events.push_back("layers"); }

    // A null layer is written as "-", so a callback without a layer is recorded rather than
    // dereferenced.
    void Note(const char* what, const vcCadLayer* layer)
    {
        events.push_back(std::string(what) + " " + (layer ? layer->GetName().toStdString() : "-"));
    }
    std::vector<std::string> events;
};

std::vector<QString> Names(const vcCadLayerManager& layers)
{
    std::vector<QString> names;
    for (const auto& layer : layers.GetLayers())
        names.push_back(layer->GetName());
    return names;
}

// The plain pointer is taken before the move, since the unique_ptr is empty afterwards; it stays
// usable for as long as the manager keeps the layer. The default position -1 appends.
vcCadLayer* Add(vcCadLayerManager& layers, const char* name, int position = -1)
{
    auto layer = std::make_unique<vcCadLayer>(name);
    vcCadLayer* added = layer.get();
    EXPECT_TRUE(layers.AddLayer(std::move(layer), position));
    return added;
}

TEST(LayerManager, AddAtPositions)
{
    vcCadLayerManager layers;
    Add(layers, "A");
    Add(layers, "B");
    Add(layers, "first", 0);
    Add(layers, "last", 99);
    Add(layers, "second", 1);
    // Traced: A, B; then "first" goes in at 0; 99 lies past the end and so appends "last";
    // position 1 puts "second" right behind "first". A has therefore moved from index 0 to 2,
    // which the index check below relies on.
    EXPECT_EQ(Names(layers), (std::vector<QString>{"first", "second", "A", "B", "last"}));
    EXPECT_FALSE(layers.AddLayer(nullptr, 0));
    EXPECT_EQ(layers.GetLayerIndex(layers.FindLayerWithName("A")->GetId()), 2);
    EXPECT_EQ(layers.GetLayerIndex(FixedGuid(9)), -1);
}

TEST(LayerManager, MonitorsHearAddsInOrder)
{
    vcCadLayerManager layers;
    RecordingMonitor first(&layers);
    RecordingMonitor second(&layers);
    Add(layers, "A");
    // The layer is reported as added before the list change, and the active layer moves last, so a
    // monitor already knows the layer when it hears that it is active.
    const std::vector<std::string> expected{"added A", "layers", "active A"};
    EXPECT_EQ(first.events, expected);
    EXPECT_EQ(second.events, expected);

    first.events.clear();
    vcCadLayer* hidden = Add(layers, "H");
    EXPECT_EQ(layers.ActiveLayer()->GetName(), QStringLiteral("H"));
    hidden->SetVisible(false);
    // Drops what adding and hiding H produced, leaving only the events of the next add to compare.
    first.events.clear();
    auto invisible = std::make_unique<vcCadLayer>("I");
    invisible->SetVisible(false);
    layers.AddLayer(std::move(invisible), -1);
    // There is no "active I": a layer that is invisible when added does not become the active one,
    // whereas A and H did.
    EXPECT_EQ(first.events, (std::vector<std::string>{"added I", "layers"}));
}

TEST(LayerManager, RemovingTheActiveLayerMovesItFirst)
{
    vcCadLayerManager layers;
    // With a preview layer present, the test also shows that the active role passes to the
    // ordinary layer A and not to the preview layer.
    layers.GetToolpathPreviewLayer(true);
    Add(layers, "A");
    vcCadLayer* b = Add(layers, "B");
    RecordingMonitor monitor(&layers);
    std::unique_ptr<vcCadLayer> removed = layers.RemoveLayer(b);
    ASSERT_EQ(removed.get(), b);
    // The removed layer now belongs to the caller but still reports its former manager.
    EXPECT_EQ(removed->GetManager(), &layers);
    // The active layer moves while B is still in the list, so no monitor sees an active layer that
    // has already been removed.
    EXPECT_EQ(monitor.events, (std::vector<std::string>{"active A", "removed B", "layers"}));
    // The pointer is still valid here because "removed" owns the layer; the manager no longer
    // holds it and answers null.
    EXPECT_EQ(layers.RemoveLayer(b), nullptr);
}

TEST(LayerManager, ChoosingTheActiveLayer)
{
    vcCadLayerManager onlyHidden;
    auto h1 = std::make_unique<vcCadLayer>("H1");
    auto h2 = std::make_unique<vcCadLayer>("H2");
    h1->SetVisible(false);
    h2->SetVisible(false);
    vcCadLayer* first = h1.get();
    onlyHidden.AddLayer(std::move(h1), -1);
    onlyHidden.AddLayer(std::move(h2), -1);
    // Attached only after both adds, so the list holds nothing but what GetActiveLayer causes.
    RecordingMonitor monitor(&onlyHidden);
    // With no visible layer to choose, the first hidden one is made visible and then active. This
    // getter can therefore change the drawing and notify monitors: "changed H1" comes from the
    // visibility, "active H1" from the choice.
    EXPECT_EQ(onlyHidden.GetActiveLayer(), first);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_EQ(monitor.events, (std::vector<std::string>{"changed H1", "active H1"}));

    vcCadLayerManager onlyPreview;
    onlyPreview.GetToolpathPreviewLayer(true);
    // ActiveLayer only reports and may be null; GetActiveLayer below creates an ordinary layer
    // when there is none. The count of 2 is the preview layer plus the new one.
    EXPECT_EQ(onlyPreview.ActiveLayer(), nullptr);
    vcCadLayer* made = onlyPreview.GetActiveLayer();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetName(), QStringLiteral("Capa 1"));
    EXPECT_EQ(onlyPreview.LayerCount(), 2);

    // Null picks the first visible ordinary layer past bitmap and system
    // layers.
    onlyPreview.GetBitmapLayer();
    onlyPreview.SetActiveLayer(nullptr);
    EXPECT_EQ(onlyPreview.ActiveLayer(), made);
}

TEST(LayerManager, NamesAndLookups)
{
    vcCadLayerManager layers;
    layers.GetToolpathPreviewLayer(true);
    vcCadLayer* a = Add(layers, "Capa A");
    // Names are compared with case, so "capa a" does not find "Capa A".
    EXPECT_EQ(layers.FindLayerWithName("capa a"), nullptr);
    EXPECT_EQ(layers.FindLayerWithName("Capa A"), a);
    EXPECT_EQ(layers.FindLayerWithName(""), nullptr);
    // An empty name creates nothing, although GetLayerWithName creates a layer for an unknown name
    // that isn't empty, as the next call shows.
    EXPECT_EQ(layers.GetLayerWithName(""), nullptr);
    vcCadLayer* made = layers.GetLayerWithName("Nueva");
    ASSERT_TRUE(made);
    EXPECT_EQ(layers.GetLayerWithName("Nueva"), made);
    // User positions skip the preview layer: three layers exist, yet only 0 and 1 are filled and 2
    // gives null.
    EXPECT_EQ(layers.GetUserLayerAt(0), a);
    EXPECT_EQ(layers.GetUserLayerAt(1), made);
    EXPECT_EQ(layers.GetUserLayerAt(2), nullptr);
    EXPECT_EQ(layers.GetToolpathPreviewLayer(false)->GetName(), QStringLiteral("Previsualiza Camino Herramienta"));
    EXPECT_TRUE(layers.GetToolpathPreviewLayer(false)->IsSystemLayer());
}

// Loading used to insert bitmap and system layers at the head, reversing
// them, and only the head was searched for a bitmap layer: every save and
// load added one.
TEST(LayerManager, SaveAndLoadKeepTheOrderAndAddNoBitmapLayer)
{
    vcCadLayerManager layers;
    Add(layers, "Capa 1");
    layers.GetToolpathPreviewLayer(true);
    layers.GetBitmapLayer();  // the bitmap layer before the preview layer
    // Taken from the manager itself, so the test depends on the order surviving and not on where
    // the special layers are placed.
    const std::vector<QString> order = Names(layers);

    QByteArray stored = StoreObject(layers);
    // Each round stores what the previous one loaded, so a layer gained or a pair swapped per
    // round trip would show up by the second or third round.
    for (int round = 0; round < 3; ++round) {
        auto loaded = LoadObject<vcCadLayerManager>(stored);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(Names(*loaded), order) << round;
        // Called before the count on purpose: if the loaded bitmap layer were not found, this call
        // would create another and the count would be 4.
        vcCadLayer* bitmap = loaded->GetBitmapLayer();
        EXPECT_TRUE(bitmap->IsBitmapLayer());
        EXPECT_EQ(loaded->LayerCount(), 3) << round;
        stored = StoreObject(*loaded);
    }
}

// A script's NaN used to be truncated after multiplying by 255.
TEST(Layer, SetColourCountsNaNAsZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double r, g, b;
        utColourRef colour;
    };
    // Components are limited to 0..1, multiplied by 255 and truncated, not rounded: 0.5 gives
    // 127.5 and so 127, 0.999 gives 254.7 and so 254, -1 gives 0 and 2 gives 255.
    const Case cases[] = {
        {1, 0.5, 0, MakeColourRef(255, 127, 0)},
        {-1, 2, 0.999, MakeColourRef(0, 255, 254)},
        {nan, 1, nan, MakeColourRef(0, 255, 0)},
    };
    vcCadLayerManager layers;
    vcCadLayer* layer = Add(layers, "L");
    RecordingMonitor monitor(&layers);
    for (const Case& c : cases) {
        layer->SetColour(c.r, c.g, c.b);
        EXPECT_EQ(layer->GetColour(), c.colour);
    }
    // One change event for each of the three colours set. The count must still be 3 after the
    // empty name below, which is refused without a notification.
    EXPECT_EQ(monitor.events.size(), 3u);
    layer->SetName("");
    EXPECT_EQ(layer->GetName(), QStringLiteral("L"));
    EXPECT_EQ(monitor.events.size(), 3u);
}

TEST(Layer, DrawsInTwoPasses)
{
    vcCadLayer layer("L");
    layer.SetColour(MakeColourRef(1, 1, 1));
    auto plain = SquareObject(0, 0, 1);
    auto chosen = SquareObject(5, 0, 1);
    auto bitmap = std::make_unique<tsBitmapObject>();
    chosen->SetFlag(vcFlagSelected, true);
    // Selected as well, yet it must be drawn in the unselected pass: bitmaps ignore the selection
    // when the pass is chosen, so they stay beneath the selected vectors.
    bitmap->SetFlag(vcFlagSelected, true);
    layer.AddObject(std::move(plain));
    layer.AddObject(std::move(chosen));
    layer.AddObject(std::move(bitmap));

    RecordingCanvas unselected;
    layer.DrawObjects(&unselected, false);
    const auto first = unselected.CallsOf(RecordingCanvas::Kind::polyline);
    ASSERT_EQ(first.size(), 2u);  // the plain square and the bitmap
    EXPECT_EQ(first[0].points.front(), gePoint2(0, 0));
    EXPECT_EQ(first[0].colour, MakeColourRef(1, 1, 1));

    RecordingCanvas selected;
    layer.DrawObjects(&selected, true);
    const auto second = selected.CallsOf(RecordingCanvas::Kind::polyline);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].points.front(), gePoint2(5, 0));
    // Selected objects leave the layer's colour for a dotted magenta pen.
    EXPECT_EQ(second[0].colour, kMagenta);
    EXPECT_TRUE(second[0].dotted);

    // The same pass drew two polylines above, so an empty canvas can only come from hiding the
    // layer.
    layer.SetVisible(false);
    RecordingCanvas hidden;
    layer.DrawObjects(&hidden, false);
    EXPECT_TRUE(hidden.Calls().empty());
}

TEST(LayerManager, VectorsWinOverABitmapUnderThem)
{
    vcCadLayerManager layers;
    // The bitmap layer is made before L and so lies under it.
    layers.GetBitmapLayer()->AddObject(std::make_unique<tsBitmapObject>());
    auto square = SquareObject(2, 2, 4);
    vcCadObject* vector = square.get();
    Add(layers, "L")->AddObject(std::move(square));

    // The square runs from (2, 2) to (6, 6), so (2, 3) is on its left edge. The point (8, 8) used
    // next is about 2.8 from the nearest corner, well outside the 0.5 tolerance, and only the
    // bitmap answers.
    vCursorHitRequest onVector(nullptr, {2, 3}, 0.5, kHitCurves);
    ASSERT_TRUE(layers.HitTest(onVector));
    EXPECT_EQ(onVector.result->Object(), vector);
    vCursorHitRequest onBitmap(nullptr, {8, 8}, 0.5, kHitCurves);
    ASSERT_TRUE(layers.HitTest(onBitmap));
    EXPECT_TRUE(onBitmap.result->Object()->IsBitmap());

    // The bitmap layer counts as user layer 0, which makes L number 1. Locking it takes its
    // objects out of the hit test, and the same point falls through to the bitmap.
    layers.GetUserLayerAt(1)->SetLocked(true);
    vCursorHitRequest locked(nullptr, {2, 3}, 0.5, kHitCurves);
    ASSERT_TRUE(layers.HitTest(locked));
    EXPECT_TRUE(locked.result->Object()->IsBitmap());
    vector->SetVisible(false);
    // Unlocked again so that the object's own visibility is the only reason left for the vector to
    // be missed.
    layers.GetUserLayerAt(1)->SetLocked(false);
    vCursorHitRequest invisible(nullptr, {2, 3}, 0.5, kHitCurves);
    ASSERT_TRUE(layers.HitTest(invisible));
    EXPECT_TRUE(invisible.result->Object()->IsBitmap());
}

TEST(LayerManager, ObjectsFoundMovedAndExtracted)
{
    vcCadLayerManager layers;
    vcCadLayer* a = Add(layers, "A");
    vcCadLayer* b = Add(layers, "B");
    auto first = SquareObject(0, 0, 1);
    auto second = SquareObject(0, 0, 1);
    second->SetEntityIndex(8);
    auto group = std::make_unique<vcCadObjectGroup>();
    auto member = SquareObject(0, 0, 1);
    const GUID memberId = member->GetId();
    group->AddObject(std::move(member));
    // Read before the moves below, which leave these three pointers empty.
    const GUID ids[] = {first->GetId(), second->GetId(), group->GetId()};
    a->AddObject(std::move(first));
    a->AddObject(std::move(second));
    b->AddObject(std::move(group));

    // The group counts as one object: two squares and the group make 3. Its member is invisible to
    // the plain lookup and is reached only by the deep one.
    EXPECT_EQ(layers.GetObjectCount(), 3);
    EXPECT_EQ(layers.FindObjectById(memberId), nullptr);
    EXPECT_EQ(layers.FindObjectByIdDeep(memberId)->GetId(), memberId);
    EXPECT_EQ(layers.FindObjectByEntityIndex(8)->GetId(), ids[1]);
    EXPECT_EQ(layers.FindObjectByEntityIndex(-1), nullptr);
    EXPECT_NE(a->FindPosByEntityIndex(8), a->Objects().end());

    // The unknown id is skipped without failing the call. The result only borrows its objects, so
    // they stay on their layers. An empty request gives null, not an empty list.
    auto found = layers.FindObjectsByIds({ids[2], FixedGuid(9), ids[0]});
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->OwnsObjects());
    EXPECT_EQ(found->Count(), 2);
    EXPECT_EQ(layers.FindObjectsByIds({}), nullptr);

    EXPECT_TRUE(a->MoveObject(ids[0], b));
    // The object has already left a, so the second move fails; a move works only from the layer
    // that holds the object.
    EXPECT_FALSE(a->MoveObject(ids[0], b));
    EXPECT_EQ(layers.FindObjectById(ids[0])->GetLayerId(), b->GetId());
    EXPECT_TRUE(b->MoveObjectsTo(a));
    // a kept one square, and b passed on the group and the square it had just received.
    EXPECT_EQ(a->Count(), 3);
    EXPECT_TRUE(b->IsEmpty());

    auto extracted = layers.ExtractObjectsByIds({ids[1], FixedGuid(9), ids[0]});
    ASSERT_TRUE(extracted);
    // Unlike the list from FindObjectsByIds, this one owns its objects: they have left their
    // layers, and only the group remains in the count below.
    EXPECT_TRUE(extracted->OwnsObjects());
    EXPECT_EQ(extracted->GetHead()->GetId(), ids[1]);
    EXPECT_EQ(layers.GetObjectCount(), 1);
    EXPECT_EQ(layers.ExtractObjectsByIds({FixedGuid(9)}), nullptr);

    auto removed = layers.RemoveObject(a->GetLastObject());
    ASSERT_TRUE(removed);
    // "removed" keeps the object alive, so its pointer can be passed in again; no layer holds it
    // and the result is null.
    EXPECT_EQ(layers.RemoveObject(removed.get()), nullptr);
}

TEST(LayerManager, AddObjectsGoToRecordedBitmapOrActiveLayers)
{
    vcCadLayerManager layers;
    vcCadLayer* a = Add(layers, "A");
    vcCadLayer* b = Add(layers, "B");
    vcCadObjectList source(vcCadObjectList::Ownership::owning);
    auto onA = SquareObject(0, 0, 1);
    onA->SetLayerId(a->GetId());
    auto lost = SquareObject(0, 0, 1);
    lost->SetLayerId(FixedGuid(9));
    auto picture = std::make_unique<tsBitmapObject>();
    picture->SetLayerId(FixedGuid(9));
    source.AdoptTail(std::move(onA));
    source.AdoptTail(std::move(lost));
    source.AdoptTail(std::move(picture));

    vcCadObjectList borrowed(&source);
    // A list that doesn't own its objects can't give them away and is refused. The source is left
    // intact, since the next call still moves all three.
    EXPECT_FALSE(layers.AddObjects(&borrowed, true));
    ASSERT_TRUE(layers.AddObjects(&source, true));
    EXPECT_TRUE(source.IsEmpty());
    // b is active, yet this square goes to a because its recorded layer exists. The other two
    // record an unknown layer: the square falls back to the active layer and the bitmap to the
    // bitmap layer.
    EXPECT_EQ(a->Count(), 1);
    EXPECT_EQ(b->Count(), 1);  // the active layer
    EXPECT_EQ(layers.GetBitmapLayer()->Count(), 1);
    // The call above emptied the source, and an empty list counts as failure.
    EXPECT_FALSE(layers.AddObjects(&source, true));
}

TEST(LayerMonitor, OutlivesItsManager)
{
    // Declared outside the inner block so that the manager is destroyed first. Its destruction
    // must clear the monitor's pointer, or Detach below would reach a dead manager; Detach still
    // succeeds with nothing attached.
    RecordingMonitor monitor;
    {
        vcCadLayerManager layers;
        monitor.Attach(&layers);
        EXPECT_EQ(monitor.GetManager(), &layers);
    }
    EXPECT_EQ(monitor.GetManager(), nullptr);
    EXPECT_TRUE(monitor.Detach());
}

} // namespace
