// Layers find their objects by id, and the selection its members, without
// walking the list; after every kind of change they must answer exactly as
// a walk would, the first in list order when an id is held twice.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcSelectionList.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The object's own fields, without the archive's class record.
QByteArray Fields(CObject& object)
{
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        object.Serialize(ar);
    }
    return file.Data();
}

void ReadFields(CObject& object, const QByteArray& bytes)
{
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    object.Serialize(ar);
}

// Layer "L" with six objects, the fourth carrying the second's id (as a
// damaged project may), and layer "M" with one; objects taken out are kept
// so that their addresses stay theirs.
class LayerLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        layer = layers.GetLayerWithName("L");
        other = layers.GetLayerWithName("M");
        for (int i = 0; i < 6; ++i)
            Add(*layer, std::make_unique<vcCadObject>());
        objects[3]->SetId(objects[1]->GetId());
        Add(*other, std::make_unique<vcCadObject>());
    }

    vcCadObject* Add(vcCadLayer& to, std::unique_ptr<vcCadObject> object)
    {
        vcCadObject* added = object.get();
        objects.push_back(added);
        to.AddObject(std::move(object));
        return added;
    }

    void Keep(std::unique_ptr<vcCadObject> object) { taken.push_back(std::move(object)); }

    // The layer's objects are about to be deleted: their ids are still
    // asked, their addresses no more.
    void ForgetObjectsOf(const vcCadLayer& on)
    {
        for (const vcCadObject* object : on.Objects()) {
            ids.push_back(object->GetId());
            std::erase(objects, object);
        }
    }

    // Every id any object carried so far, and every object.
    std::string Mismatches()
    {
        std::vector<const vcCadObject*> asked(objects.begin(), objects.end());
        for (const vcCadObject* object : objects)
            ids.push_back(object->GetId());
        return LookupMismatches(layers, ids, asked);
    }

    vcCadLayerManager layers;
    vcCadLayer* layer = nullptr;
    vcCadLayer* other = nullptr;
    std::vector<vcCadObject*> objects;
    std::vector<GUID> ids;
    std::vector<std::unique_ptr<vcCadObject>> taken;
};

TEST_F(LayerLookupTest, AnswersAsAWalkAfterEveryChange)
{
    // Each step runs on what the steps before left; the lookups are asked
    // between steps, so each step changes a lookup that is already made.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"an object added", [&] { Add(*layer, std::make_unique<vcCadObject>()); }},
        {"the middle one taken out", [&] { Keep(layer->RemoveObject(objects[2])); }},
        {"the first of two holders of an id taken out", [&] { Keep(layer->RemoveObject(objects[1])); }},
        {"a third holder of that id added",
         [&] {
             auto object = std::make_unique<vcCadObject>();
             object->SetId(objects[3]->GetId());
             Add(*layer, std::move(object));
         }},
        {"the head taken out by position",
         [&] { Keep(layer->RemoveAt(layer->FindObjectPos(layer->Objects().GetHead()->GetId()))); }},
        {"an id changed on the layer",
         [&] {
             ids.push_back(objects[4]->GetId());
             objects[4]->AssignNewId();
         }},
        {"an id changed into one the layer holds",
         [&] {
             ids.push_back(objects[5]->GetId());
             objects[5]->SetId(objects[4]->GetId());
         }},
        {"the second holder of an id given a new one", [&] { objects[5]->AssignNewId(); }},
        {"an id changed by reading a stored object into it",
         [&] {
             vcCadObject stored;
             stored.SetLayer(layer);
             ids.push_back(objects[4]->GetId());
             ReadFields(*objects[4], Fields(stored));
         }},
        {"an object moved to another layer and one moved back",
         [&] {
             ASSERT_TRUE(layer->MoveObject(objects[4]->GetId(), other));
             ASSERT_TRUE(other->MoveObject(objects[6]->GetId(), layer));
         }},
        {"an id changed on the layer it moved to", [&] { objects[4]->AssignNewId(); }},
        {"every object moved away and back",
         [&] {
             ASSERT_TRUE(layer->MoveObjectsTo(other));
             ASSERT_TRUE(other->MoveObjectsTo(layer));
         }},
        {"the layer read again from its stored form",
         [&] {
             const QByteArray bytes = Fields(*layer);
             ForgetObjectsOf(*layer);
             ReadFields(*layer, bytes);
             for (vcCadObject* object : layer->Objects())
                 objects.push_back(object);
         }},
        {"all deleted",
         [&] {
             ForgetObjectsOf(*layer);
             layer->DeleteAllObjects();
         }},
        {"objects added to the emptied layer", [&] { Add(*layer, std::make_unique<vcCadObject>()); }},
    };
    ASSERT_EQ(Mismatches(), "");
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        EXPECT_EQ(Mismatches(), "");
    }
}

// The stale-lookup case the layer must not fall into: once asked, an id
// that changes on the layer is found under its new value only.
TEST_F(LayerLookupTest, AnIdChangedAfterTheLayerWasAskedIsFoundByItsNewValue)
{
    vcCadObject* object = objects[0];
    const GUID old = object->GetId();
    ASSERT_EQ(layer->FindObjectById(old), object);
    const GUID fresh = FixedGuid(0x42);
    object->SetId(fresh);
    EXPECT_EQ(layer->FindObjectById(fresh), object);
    EXPECT_EQ(layers.FindObjectById(fresh), object);
    EXPECT_EQ(layer->FindObjectById(old), nullptr);
    EXPECT_EQ(layers.RemoveObjectById(fresh).get(), object);
    EXPECT_EQ(layer->FindObjectById(fresh), nullptr);
}

// Taken out, an object no longer tells the layer: its id may change freely
// and the layer still knows only what it holds.
TEST_F(LayerLookupTest, AnObjectTakenOutNoLongerTellsTheLayer)
{
    ASSERT_EQ(layer->FindObjectById(objects[0]->GetId()), objects[0]);
    std::unique_ptr<vcCadObject> out = layer->RemoveObject(objects[0]);
    out->SetId(objects[5]->GetId());
    EXPECT_EQ(layer->FindObjectById(objects[5]->GetId()), objects[5]);
    EXPECT_FALSE(layer->Objects().Contains(out.get()));
    Keep(std::move(out));
    EXPECT_EQ(Mismatches(), "");
}

TEST(SelectionLookup, AnswersAsAWalkAfterEveryChange)
{
    vcCadLayerManager layers;
    vcCadLayer* a = layers.GetLayerWithName("A");
    vcCadLayer* b = layers.GetLayerWithName("B");
    std::vector<vcCadObject*> objects;
    for (int i = 0; i < 8; ++i) {
        auto object = i == 6 ? std::unique_ptr<vcCadObject>(std::make_unique<tsBitmapObject>())
                             : std::make_unique<vcCadObject>();
        objects.push_back(object.get());
        (i % 2 == 0 ? a : b)->AddObject(std::move(object));
    }
    vcSelectionList selection;
    const auto mismatches = [&] {
        std::string found;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const auto walked = std::find(selection.begin(), selection.end(), objects[i]);
            if (selection.Find(objects[i]) != walked || selection.Contains(objects[i]) != (walked != selection.end()))
                found += "object " + std::to_string(i) + "\n";
        }
        return found;
    };
    vcCadObjectList borrowed(vcCadObjectList::Ownership::borrowing);
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"added at the tail and the head",
         [&] {
             for (int i = 0; i < 6; ++i)
                 selection.Add(objects[i], {.atTail = i % 3 != 0});
         }},
        {"removed from the middle", [&] { EXPECT_TRUE(selection.Remove(objects[2], false)); }},
        {"removed at the head and the tail",
         [&] {
             selection.RemoveHead();
             selection.RemoveTail();
         }},
        {"removed by position", [&] { selection.RemoveAt(std::next(selection.begin())); }},
        {"added again", [&] { selection.Add(objects[2]); }},
        {"moved in from a list",
         [&] {
             borrowed.AddTail(objects[6]);
             borrowed.AddTail(objects[7]);
             borrowed.AddTail(objects[0]);
             EXPECT_TRUE(selection.AppendList(&borrowed, true));
         }},
        {"a layer's objects removed", [&] { EXPECT_EQ(selection.RemoveOnLayer(b->GetId()), 1); }},
        {"bitmaps removed", [&] { EXPECT_EQ(selection.RemoveOfKind(RUNTIME_CLASS(tsBitmapObject)), 1); }},
        {"cleared", [&] { selection.Clear(); }},
        {"added after clearing", [&] { selection.Add(objects[4]); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        EXPECT_EQ(mismatches(), "");
    }
    selection.Clear();
}

} // namespace
