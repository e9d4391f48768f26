// The entity group: stored forms in both modes and older versions, modes
// that queries leave alone, copies, and selecting members through the
// sorted index or one by one.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/TestDrawingDocument.h"
#include "geometry/vdContourGroup.h"
#include "cad/veEntityGroup.h"
#include "platform/CArchive.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Version 2, mode byte 1 for an index group, a count of 2, then the members 7 and 9 as 32-bit
// numbers. Several tests below load these bytes and compare against them, so a change here changes
// what they all expect.
QByteArray IndexGroupBytes()
{
    return ByteBuilder().newClass("veEntityGroup").i32(2).u8(1).i32(2).i32(7).i32(9);
}

TEST(EntityGroupArchive, BothModesAndOlderVersions)
{
    // The first AddGuid turns the group to GUID mode, which is stored as mode byte 0. After the
    // count each member takes 16 raw bytes, with no prefix of its own.
    veEntityGroup byGuid;
    byGuid.AddGuid(FixedGuid(1));
    byGuid.AddGuid(FixedGuid(2));
    const QByteArray guidBytes = ByteBuilder()
                                     .newClass("veEntityGroup")
                                     .i32(2)
                                     .u8(0)
                                     .i32(2)
                                     .raw(QByteArray(16, 1))
                                     .raw(QByteArray(16, 2));
    EXPECT_EQ(StoreObject(byGuid), guidBytes);
    auto readGuids = LoadObject<veEntityGroup>(guidBytes);
    ASSERT_TRUE(readGuids);
    EXPECT_EQ(readGuids->GetGuid(1), FixedGuid(2));

    // A group nobody has added to is stored with mode byte 1: a new group starts in index mode.
    EXPECT_EQ(StoreObject(veEntityGroup()), ByteBuilder().newClass("veEntityGroup").i32(2).u8(1).i32(0).bytes());
    auto byIndex = LoadObject<veEntityGroup>(IndexGroupBytes());
    ASSERT_TRUE(byIndex);
    EXPECT_TRUE(byIndex->IsByIndex());
    EXPECT_EQ(StoreObject(*byIndex), IndexGroupBytes());

    // Version 1 has no mode byte: the count follows the version directly, and the members are read
    // as indices. A reader expecting the byte here would take part of the count for it. Asking
    // such a group for a GUID gives the null GUID.
    auto version1 = LoadObject<veEntityGroup>(ByteBuilder().newClass("veEntityGroup").i32(1).i32(2).i32(7).i32(9));
    ASSERT_TRUE(version1);
    EXPECT_TRUE(version1->IsByIndex());
    EXPECT_EQ(version1->GetCount(), 2);
    EXPECT_TRUE(version1->ContainsIndex(9));
    EXPECT_FALSE(version1->ContainsIndex(8));
    EXPECT_EQ(version1->GetGuid(0), GUID{});
}

TEST(EntityGroupArchive, WrongVersionAndBadCounts)
{
    // Caught by hand rather than with EXPECT_THROW, because the message is checked too.
    // ADD_FAILURE is reached only when loading version 3 goes through without an exception.
    try {
        LoadObject<veEntityGroup>(ByteBuilder().newClass("veEntityGroup").i32(3));
        ADD_FAILURE() << "no exception";
    } catch (const StringException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("veEntityGroup::Serialize - wrong version"));
    }
    // Two GUIDs need 32 bytes and only 20 follow, so the first is complete and the second breaks
    // off after 4. Loading must throw, not return a group with one member.
    EXPECT_THROW(LoadObject<veEntityGroup>(ByteBuilder().newClass("veEntityGroup").i32(2).u8(0).i32(2).raw(QByteArray(20, 0))),
                 ArchiveException);
    // A negative count is refused as an archive error, not taken as an empty group.
    EXPECT_THROW(LoadObject<veEntityGroup>(ByteBuilder().newClass("veEntityGroup").i32(2).u8(1).i32(-1)),
                 ArchiveException);
}

TEST(EntityGroup, ModesAndCopies)
{
    // An index past the end gives the null GUID, here on an empty group and below with index 1 in
    // a group of one.
    veEntityGroup group;
    EXPECT_EQ(group.GetCount(), 0);
    EXPECT_EQ(group.GetGuid(0), GUID{});

    auto indices = LoadObject<veEntityGroup>(IndexGroupBytes());
    // Adding a GUID drops the indices the group held: the count goes from 2 to 1, not to 3, since
    // a group holds one kind of member at a time.
    indices->AddGuid(FixedGuid(3));
    EXPECT_FALSE(indices->IsByIndex());
    EXPECT_EQ(indices->GetCount(), 1);
    EXPECT_EQ(indices->GetGuid(0), FixedGuid(3));
    EXPECT_EQ(indices->GetGuid(1), GUID{});

    // Cloning treats repeats differently by mode: the indices 7, 9, 7 come out as two members,
    // while the same GUID added twice stays twice.
    auto repeated = LoadObject<veEntityGroup>(ByteBuilder().newClass("veEntityGroup").i32(2).u8(1).i32(3).i32(7).i32(9).i32(7));
    auto distinct = repeated->Clone();
    EXPECT_TRUE(distinct->IsByIndex());
    EXPECT_EQ(distinct->GetCount(), 2);
    veEntityGroup guids;
    guids.AddGuid(FixedGuid(1));
    guids.AddGuid(FixedGuid(1));
    EXPECT_EQ(guids.Clone()->GetCount(), 2);
    EXPECT_TRUE(guids.ContainsGuid(FixedGuid(1)));
    EXPECT_FALSE(guids.ContainsGuid(FixedGuid(2)));
}

// Asking an index group for a GUID used to switch it to GUID mode, so an
// older project's group was then stored empty.
TEST(EntityGroup, ContainsGuidKeepsAnIndexGroupInIndexMode)
{
    auto group = LoadObject<veEntityGroup>(IndexGroupBytes());
    EXPECT_FALSE(group->ContainsGuid(FixedGuid(1)));
    EXPECT_TRUE(group->IsByIndex());
    EXPECT_EQ(group->GetCount(), 2);
    // The stored bytes are compared as well as the mode and the count, so that a query which
    // disturbed the members themselves would also show.
    EXPECT_EQ(StoreObject(*group), IndexGroupBytes());
}

// A document with `count` objects on two layers.
std::vector<vcCadObject*> Fill(TestDrawingDocument& doc, int count)
{
    // Object i gets the entity index 1000 + i and goes to layer A when i is even, to B when it is
    // odd. The plain pointers are taken before each object is moved into its layer, which owns it
    // from then on.
    std::vector<vcCadObject*> objects;
    vcCadLayer* layers[] = {doc.layers.GetLayerWithName("A"), doc.layers.GetLayerWithName("B")};
    for (int i = 0; i < count; ++i) {
        auto object = SquareObject(i, 0, 0.5);
        object->SetEntityIndex(1000 + i);
        objects.push_back(object.get());
        layers[i % 2]->AddObject(std::move(object));
    }
    return objects;
}

std::vector<GUID> SelectedIds(TestDrawingDocument& doc)
{
    // The ids keep the order of the selection, so comparing two of these lists checks the order of
    // selecting as well as the members.
    std::vector<GUID> ids;
    for (const vcCadObject* object : doc.selection)
        ids.push_back(object->GetId());
    return ids;
}

TEST(EntityGroup, SelectingManyThroughTheIndexMatchesOneByOne)
{
    TestDrawingDocument indexed, single;
    const std::vector<vcCadObject*> a = Fill(indexed, 100);
    const std::vector<vcCadObject*> b = Fill(single, 100);
    // Both documents get the same ids, so one list of GUIDs names matching objects in each and the
    // two selections can be compared by id.
    for (std::size_t i = 0; i < a.size(); ++i)
        b[i]->SetId(a[i]->GetId());
    // Already selected objects are not counted.
    indexed.selection.Add(a[5]);
    single.selection.Add(b[5]);

    // 101 members, in an order of their own: 99 objects, a repeat and a
    // GUID that names nothing.
    std::vector<GUID> members;
    // Runs from 99 down to 1, against the order in which the objects were made, and leaves out
    // object 0. Object 5 is among them although it is already selected.
    for (int i = 99; i >= 1; --i)
        members.push_back(a[static_cast<std::size_t>(i)]->GetId());
    members.push_back(a[7]->GetId());
    members.push_back(FixedGuid(0xEE));
    ASSERT_EQ(members.size(), 101u);

    veEntityGroup many;
    for (const GUID& id : members)
        many.AddGuid(id);
    const int manyCount = many.SelectObjects(&indexed, true);
    int singleCount = 0;
    // The reference result: one group for each member, applied in the same order, with the counts
    // summed.
    for (const GUID& id : members) {
        veEntityGroup one;
        one.AddGuid(id);
        singleCount += one.SelectObjects(&single, true);
    }
    // 99 different objects are named, less object 5, which was selected beforehand. The repeat of
    // object 7 and the unknown GUID add nothing.
    EXPECT_EQ(manyCount, 98);
    EXPECT_EQ(manyCount, singleCount);
    EXPECT_EQ(SelectedIds(indexed), SelectedIds(single));

    // Deselecting counts object 5 too, hence 99 and not 98, and the repeat again counts once.
    // Without a document nothing is selected and the count is 0.
    EXPECT_EQ(many.SelectObjects(&indexed, false), 99);
    EXPECT_EQ(indexed.selection.Count(), 0);
    EXPECT_EQ(many.SelectObjects(nullptr, true), 0);
}

TEST(EntityGroup, IndexGroupsSelectByEntityIndexAndTheSelectionMakesAGuidGroup)
{
    TestDrawingDocument doc;
    const std::vector<vcCadObject*> objects = Fill(doc, 12);
    // The objects carry the indices 1000 to 1011, so 1009 and 1002 are found and 5 names nothing.
    auto byIndex = LoadObject<veEntityGroup>(
        ByteBuilder().newClass("veEntityGroup").i32(2).u8(1).i32(3).i32(1009).i32(1002).i32(5));
    EXPECT_EQ(byIndex->SelectObjects(&doc, true), 2);
    ASSERT_EQ(doc.selection.Count(), 2);
    // The selection follows the order of the members, not that of the document: object 9 comes
    // before object 2.
    EXPECT_EQ(doc.selection.GetHead(), objects[9]);

    // Built from a document, a group takes the ids of its selection in selection order, and is in
    // GUID mode even though an index group made that selection.
    const veEntityGroup fromSelection(doc);
    EXPECT_FALSE(fromSelection.IsByIndex());
    ASSERT_EQ(fromSelection.GetCount(), 2);
    EXPECT_EQ(fromSelection.GetGuid(0), objects[9]->GetId());
    EXPECT_EQ(fromSelection.GetGuid(1), objects[2]->GetId());
}

TEST(EntityGroup, ContourCopiesInMemberOrder)
{
    TestDrawingDocument doc;
    const std::vector<vcCadObject*> objects = Fill(doc, 3);
    objects[0]->Set0x20(false);
    veEntityGroup group;
    group.AddGuid(objects[2]->GetId());
    group.AddGuid(FixedGuid(0xEE));
    group.AddGuid(objects[0]->GetId());
    vdContourGroup contours;
    // Starts true, so the false expected at the end must have been written by a call.
    bool flag20 = true;
    // A missing document or a missing flag pointer makes the call fail. The count of 2 further
    // down also shows that neither refused call left a contour behind.
    EXPECT_FALSE(group.AddContourCopies(nullptr, &contours, 0.01, &flag20));
    EXPECT_FALSE(group.AddContourCopies(&doc, &contours, 0.01, nullptr));
    ASSERT_TRUE(group.AddContourCopies(&doc, &contours, 0.01, &flag20));
    // The GUID that names nothing is passed over without failing the call. The copies stand in
    // member order, object 2 before object 0, and keep the ids of their objects.
    ASSERT_EQ(contours.Count(), 2);
    EXPECT_EQ(contours.GetHead()->Guid(), objects[2]->GetId());
    EXPECT_EQ(contours.GetTail()->Guid(), objects[0]->GetId());
    EXPECT_FALSE(flag20);
}

} // namespace
