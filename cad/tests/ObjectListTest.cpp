// Object lists: ownership rules, moving between lists, common layers, and
// copies made through the stored form.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcCadObjectList.h"
#include "cad/vcObjectSnapshot.h"
#include "cad/vcSelectionList.h"

#include <gtest/gtest.h>

using namespace dz::cad;

namespace {

using Ownership = vcCadObjectList::Ownership;

// Checks the list type that is fixed at construction as owning or borrowing, and the layer query,
// copying and snapshots built on it. Owning lists take and give up objects as unique_ptr through
// AdoptTail and the Take calls, borrowing ones as raw pointers through AddTail and RemoveHead. A
// call of the wrong kind is refused and leaves list and argument as they were. Copies and
// snapshots come back as new lists, and a null result stands for failure or for nothing to copy.
TEST(ObjectList, EachKindRefusesTheOthersCalls)
{
    vcCadObjectList owning(Ownership::owning);
    vcCadObjectList borrowing(Ownership::borrowing);
    vcCadObject plain;

    EXPECT_FALSE(owning.AddTail(&plain));
    auto object = std::make_unique<vcCadObject>();
    EXPECT_FALSE(borrowing.AdoptTail(std::move(object)));
    ASSERT_TRUE(object);  // refused: still the caller's
    EXPECT_TRUE(owning.AdoptTail(std::move(object)));
    EXPECT_FALSE(object);
    EXPECT_TRUE(borrowing.AddTail(&plain));

    // The count beside each null result shows that the refused call took nothing out of the list.
    EXPECT_EQ(owning.RemoveHead(), nullptr);
    EXPECT_EQ(owning.Count(), 1);
    EXPECT_EQ(borrowing.TakeHead(), nullptr);
    EXPECT_EQ(borrowing.Count(), 1);
    EXPECT_TRUE(owning.TakeHead());
    EXPECT_EQ(borrowing.RemoveHead(), &plain);
}

TEST(ObjectList, AppendListMovesOnlyBetweenListsOfOneKind)
{
    vcCadObject a, b;
    vcCadObjectList source(Ownership::borrowing);
    source.AddTail(&a);
    source.AddTail(&b);

    vcCadObjectList copy(Ownership::borrowing);
    // With false the source keeps its two entries and both lists point at the same objects; with
    // true, below, the source is emptied.
    EXPECT_TRUE(copy.AppendList(&source, false));
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(source.Count(), 2);
    vcCadObjectList moved(Ownership::borrowing);
    EXPECT_TRUE(moved.AppendList(&source, true));
    EXPECT_TRUE(source.IsEmpty());
    EXPECT_EQ(moved.GetHead(), &a);

    vcCadObjectList owned(Ownership::owning);
    owned.AdoptTail(std::make_unique<vcCadObject>());
    vcCadObjectList other(Ownership::owning);
    EXPECT_FALSE(other.AppendList(&moved, true));  // would own what a layer owns
    EXPECT_FALSE(other.AppendList(&owned, false));  // would be a second owner
    EXPECT_FALSE(moved.AppendList(&owned, true));  // would be left without owner
    EXPECT_EQ(owned.Count(), 1);
    EXPECT_TRUE(other.AppendList(&owned, true));
    EXPECT_EQ(other.Count(), 1);
    EXPECT_TRUE(owned.IsEmpty());
    EXPECT_FALSE(other.AppendList(&other, true));
    EXPECT_FALSE(other.AppendList(nullptr, true));
}

TEST(ObjectList, CommonLayer)
{
    vcCadObjectList list(Ownership::owning);
    GUID layer;
    EXPECT_FALSE(list.GetCommonLayerId(layer));
    // An empty list has no common layer, and the out parameter then holds the zero id.
    EXPECT_EQ(layer, GUID{});
    // Layers 1, 1, 2: the third object alone breaks the agreement, so taking the tail off later
    // leaves 1, 1 and the answer turns true.
    for (int n : {1, 1, 2}) {
        auto object = std::make_unique<vcCadObject>();
        object->SetLayerId(FixedGuid(static_cast<std::uint8_t>(n)));
        list.AdoptTail(std::move(object));
    }
    EXPECT_FALSE(list.GetCommonLayerId(layer));
    // Even when the answer is false, the out parameter carries the layer of the first object.
    EXPECT_EQ(layer, FixedGuid(1));
    list.TakeTail();
    EXPECT_TRUE(list.GetCommonLayerId(layer));
}

TEST(ObjectList, CopiesWithNewIdsKeepEverythingElse)
{
    vcCadObjectList source(Ownership::owning);
    auto square = SquareObject(0, 0, 5);
    square->SetLayerId(FixedGuid(7));
    square->AddTabAt({2, 0});
    auto group = std::make_unique<vcCadObjectGroup>();
    group->AddObject(SquareObject(10, 0, 1));
    group->SetLayerId(FixedGuid(7));
    const GUID memberId = group->GetMembers().front()->GetId();
    source.AdoptTail(std::move(square));
    source.AdoptTail(std::move(group));
    vcSelectionList selection;
    // Selects the original, so that the check on the copy below shows that selection is not
    // carried over.
    selection.Add(source.GetHead());

    auto copies = CopyObjectsWithNewIds(&source);
    ASSERT_TRUE(copies);
    ASSERT_EQ(copies->Count(), 2);
    EXPECT_TRUE(copies->OwnsObjects());
    // The cast relies on the copies keeping the source's order: the contour first, the group last.
    const auto* squareCopy = static_cast<const vcCadContour*>(copies->GetHead());
    EXPECT_FALSE(squareCopy->GetId() == source.GetHead()->GetId());
    EXPECT_EQ(squareCopy->GetLayerId(), FixedGuid(7));
    EXPECT_EQ(squareCopy->GetTabCount(), 1);
    EXPECT_FALSE(squareCopy->IsSelected());
    const auto* groupCopy = static_cast<const vcCadObjectGroup*>(copies->GetTail());
    // New ids reach into groups: a member must not share its id with the member it was copied
    // from.
    EXPECT_FALSE(groupCopy->GetMembers().front()->GetId() == memberId);

    vcCadObjectList empty(Ownership::owning);
    // Nothing to copy gives null, not an empty list, so callers have to test the result before
    // using it.
    EXPECT_EQ(CopyObjectsWithNewIds(&empty), nullptr);
    EXPECT_EQ(CopyObjectsWithNewIds(nullptr), nullptr);
    selection.Clear();
}

TEST(ObjectList, SnapshotsRefuseOtherVersionsAndDamage)
{
    vcCadObjectList list(Ownership::owning);
    list.AdoptTail(SquareObject(0, 0, 1));
    const std::optional<QByteArray> snapshot = WriteObjectSnapshot(&list);
    ASSERT_TRUE(snapshot);
    // The intact snapshot reads, so the two refusals below come from the altered bytes alone.
    EXPECT_TRUE(ReadObjectSnapshot(*snapshot));
    QByteArray otherVersion = *snapshot;
    otherVersion[0] = 2;
    EXPECT_EQ(ReadObjectSnapshot(otherVersion), nullptr);
    // With the last three bytes cut off, the read gives null and not a list of the objects read so
    // far.
    EXPECT_EQ(ReadObjectSnapshot(snapshot->left(snapshot->size() - 3)), nullptr);
}

} // namespace
