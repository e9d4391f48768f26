// A new shape goes onto the active layer as one undo step; a replacement
// keeps the old shape's GUID and layer and is undone in one step.

#include "forms/edit/ShapeBuilders.h"
#include "forms/edit/ShapeEdit.h"

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/ToolTestDocument.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadPolyline.h"
#include "cad/vcCadLayer.h"
#include "cad/vcSelectionList.h"

#include <gtest/gtest.h>

using namespace dz::forms;

namespace {

// The front of the list is the newest step; 0 stands for an empty list, so a missing step fails
// the comparison instead of reading past the end.
int NewestUndoText(const umUndoManager& undo)
{
    return undo.GetUndoStates().empty() ? 0 : undo.GetUndoStates().front()->GetDescriptionId();
}

struct ShapeEditFixture : ::testing::Test {
    ToolTestDocument doc;

    vcCadLayer* AddLayer(const char* name)
    {
        return doc.layers.GetLayerWithName(QString::fromLatin1(name));
    }
};

} // namespace

TEST_F(ShapeEditFixture, ANewShapeGoesOntoTheActiveLayerShownAsOneStep)
{
    vcCadLayer& layer = doc.Layer();
    // Hidden beforehand, so that the visibility checked below can only come from adding the shape.
    layer.SetVisible(false);
    vcCadObject* circle = AddShapeToDrawing(doc, CreateCircleObject(10, {0, 0}, 0.001), kUndoCreateCircle, true);
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(layer.IsVisible());
    EXPECT_EQ(circle->GetLayerId(), layer.GetId());
    EXPECT_EQ(NewestUndoText(doc.undo), kUndoCreateCircle);
    EXPECT_EQ(doc.selection.GetHead(), circle);

    // The document's undo command empties the selection first.
    doc.selection.Clear();
    ASSERT_TRUE(doc.undo.Undo(&doc));
    EXPECT_TRUE(layer.IsEmpty());
    ASSERT_TRUE(doc.undo.Redo(&doc));
    EXPECT_EQ(layer.Count(), 1);

    // A builder that refuses its values returns null, and that may be passed straight on: nothing
    // is added and the count of pushed steps stays at 1 from the circle.
    EXPECT_EQ(AddShapeToDrawing(doc, nullptr, kUndoCreateCircle, false), nullptr);
    EXPECT_EQ(doc.pushed, 1);
}

TEST_F(ShapeEditFixture, AReplacementKeepsGuidLayerAndBaseDataAndIsOneUndoStep)
{
    vcCadLayer& active = doc.Layer();
    vcCadLayer* other = AddLayer("Otra");
    // The old shape lies on the other layer while this one is active, so a replacement put on the
    // active layer by mistake would show.
    doc.layers.SetActiveLayer(&active);
    auto old = CreateRectangleObject(30, 20, {0, 0}, 0, 0.001);
    // Locked here because the new rectangle is built without the lock; finding it locked later
    // proves that the base data was carried over.
    old->SetLocked(true);
    vcCadObject* oldRaw = old.get();
    other->AddObject(std::move(old));
    other->SetVisible(false);
    // The GUID and the stored bytes are taken before the replacement, so nothing needs to be read
    // through oldRaw afterwards.
    const GUID id = oldRaw->GetId();
    const QByteArray before = StoredBytes(*oldRaw);
    doc.selection.Add(oldRaw);

    vcCadObject* replaced = ReplaceShape(doc, *oldRaw, CreateRectangleObject(30, 20, {0, 0}, -5, 0.001));
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->GetId(), id);
    EXPECT_EQ(replaced->GetLayerId(), other->GetId());
    EXPECT_TRUE(replaced->IsLocked());
    EXPECT_TRUE(other->IsVisible());
    EXPECT_EQ(other->Count(), 1);
    EXPECT_TRUE(active.IsEmpty());
    EXPECT_EQ(doc.selection.Count(), 1);
    EXPECT_EQ(doc.selection.GetHead(), replaced);
    EXPECT_EQ(NewestUndoText(doc.undo), kUndoEditShape);
    EXPECT_EQ(doc.undo.GetUndoCount(), 1);

    doc.selection.Clear();
    ASSERT_TRUE(doc.undo.Undo(&doc));
    ASSERT_EQ(other->Count(), 1);
    // Comparing the stored bytes covers the whole object, including its square corners and lock,
    // not just the GUID.
    EXPECT_EQ(StoredBytes(*other->GetLastObject()), before);
    // A second undo finds nothing, so removing the old shape and adding the new one were a single
    // step.
    EXPECT_FALSE(doc.undo.Undo(&doc));
}

TEST_F(ShapeEditFixture, AnObjectOnNoLayerIsNotReplaced)
{
    // Never added to a layer, so there is no place to put the replacement: null comes back and no
    // step is pushed.
    auto loose = CreateCircleObject(10, {0, 0}, 0.001);
    EXPECT_EQ(ReplaceShape(doc, *loose, CreateCircleObject(20, {0, 0}, 0.001)), nullptr);
    EXPECT_EQ(doc.pushed, 0);
    EXPECT_TRUE(doc.Layer().IsEmpty());
}
