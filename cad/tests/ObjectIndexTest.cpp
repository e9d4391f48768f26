// The GUID index of the drawing's objects.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcCadObjectIndex.h"
#include "util/GuidFunctions.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Checks that an index built from a layer manager finds by id each object lying directly on a
// layer, and nothing else. The drawing is filled completely before the index is built from it, and
// plain pointers kept on the side serve as the expected answers.
TEST(ObjectIndex, FindsEveryObjectOfEveryLayer)
{
    vcCadLayerManager layers;
    std::vector<vcCadObject*> objects;
    // The fixed seed gives the same ids on every run, so a failure can be repeated.
    std::mt19937 random(17);
    for (int l = 0; l < 3; ++l) {
        vcCadLayer* layer = layers.GetLayerWithName(QString("L%1").arg(l));
        for (int i = 0; i < 40; ++i) {
            auto object = std::make_unique<vcCadObject>();
            // Words on both sides of the sign bit: the order is unsigned.
            GUID id;
            id.Data1 = static_cast<std::uint32_t>(random());
            id.Data2 = static_cast<std::uint16_t>(random());
            id.Data3 = static_cast<std::uint16_t>(random());
            for (auto& byte : id.Data4)
                byte = static_cast<std::uint8_t>(random());
            object->SetId(id);
            objects.push_back(object.get());
            layer->AddObject(std::move(object));
        }
    }
    auto group = std::make_unique<vcCadObjectGroup>();
    group->AddObject(std::make_unique<vcCadObject>());
    const GUID memberId = group->GetMembers().front()->GetId();
    objects.push_back(group.get());
    layers.GetLayerWithName("L0")->AddObject(std::move(group));

    vcCadObjectIndex index(layers);
    // Three layers of 40 objects plus the group itself; its member is not counted.
    EXPECT_EQ(index.Count(), 121);
    for (vcCadObject* object : objects)
        EXPECT_EQ(index.Find(object->GetId()), object);
    EXPECT_EQ(index.Find(memberId), nullptr);  // objects inside groups are not indexed
    EXPECT_EQ(index.Find(FixedGuid(0xEE)), nullptr);
    index.Clear();
    // This id was found before, so the null shows that Clear emptied the index, while the object
    // itself still exists.
    EXPECT_EQ(index.Find(objects.front()->GetId()), nullptr);
}

TEST(ObjectIndex, EmptyOrUnbuiltFindsNothing)
{
    // Never given a manager, so a lookup has to cope with no entries at all. The second index is
    // built, but from a manager without layers.
    const vcCadObjectIndex unbuilt;
    EXPECT_EQ(unbuilt.Find(FixedGuid(1)), nullptr);
    vcCadLayerManager empty;
    const vcCadObjectIndex index(empty);
    EXPECT_EQ(index.Find(FixedGuid(1)), nullptr);
}

} // namespace
