// Object, layer and toolpath undo states on a test document: each step
// brings back exactly the stored bytes of every object, and a step that
// cannot be made leaves the drawing as it was.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/TestDrawingDocument.h"
#include "cad/umLayerCreateState.h"
#include "cad/umLayerDeleteState.h"
#include "cad/umLayerVisibilityState.h"
#include "cad/umToolpathCreateState.h"
#include "cad/umToolpathStore.h"
#include "cad/umUndoBatch.h"
#include "cad/umUndoManager.h"
#include "cad/umVectorCreateState.h"
#include "cad/umVectorDeleteState.h"
#include "cad/umVectorGroupState.h"
#include "cad/umVectorLayerMoveState.h"
#include "cad/umVectorModifyState.h"
#include "cad/umVectorTransformState.h"
#include "cad/umVectorUnGroupState.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcCadObjectList.h"
#include "cad/veEntityGroup.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace dz::geometry;

namespace {

// Writes like any object but cannot be read back.
class tsUnreadableObject : public vcCadObject {
    // The serial macros register the class with the archive, so loading can create the object by
    // its class name and gets as far as Serialize before it fails.
    DECLARE_SERIAL(tsUnreadableObject)
public:
    void Serialize(CArchive& ar) override
    {
        // Storing ends normally, so an undo state can take its snapshot; the failure shows only
        // when undo reads that snapshot back.
        vcCadObject::Serialize(ar);
        if (ar.IsLoading())
            throw ArchiveException(ArchiveException::Cause::badValue, "unreadable");
    }
};
IMPLEMENT_SERIAL(tsUnreadableObject, vcCadObject, 1)

using Bytes = std::map<QByteArray, QByteArray>;

// Three squares of side 5 with corners at x = 0, 10 and 20, the first two on layer A and the third
// on B. Layers own the objects, and the fixture keeps plain pointers. A step that rebuilds objects
// from a snapshot leaves the pointers in squares stale, so tests that go on after such a step look
// objects up by id.
class UndoStatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        a = doc.layers.GetLayerWithName("A");
        b = doc.layers.GetLayerWithName("B");
        for (int i = 0; i < 3; ++i) {
            auto square = SquareObject(10 * i, 0, 5);
            // The tab sits on the bottom edge, 2 to the right of the corner: for the second square
            // at (12, 0). It gives the stored bytes something beyond the outline to lose.
            square->AddTabAt({10 * i + 2.0, 0});
            // The address has to be noted before the move on the next line hands the square to its
            // layer.
            squares.push_back(square.get());
            (i < 2 ? a : b)->AddObject(std::move(square));
        }
    }

    // The map sorts its entries by key, so it does not itself record the order of objects in a
    // layer; where order matters, a test compares IdsInOrder.
    Bytes Now() const { return DrawingBytes(doc.layers); }

    // Runs the change and pushes the state, then checks undo and redo
    // against the drawing before and after.
    void CheckDoUndoRedo(const std::function<std::unique_ptr<umUndoRedoState>()>& change)
    {
        const Bytes before = Now();
        // The callback both alters the drawing and returns the state for it, so the bytes before
        // must be taken ahead of this call.
        ASSERT_TRUE(manager.Push(change()));
        const Bytes after = Now();
        // A change that altered nothing would let every comparison below pass without testing
        // anything.
        ASSERT_NE(before, after);
        ASSERT_TRUE(manager.Undo(&doc));
        EXPECT_EQ(Now(), before);
        ASSERT_TRUE(manager.Redo(&doc));
        EXPECT_EQ(Now(), after);
        // The second undo shows that redo left the state able to undo again. It also ends the
        // helper with the change undone and ready to redo, which several callers use by calling
        // Redo next.
        ASSERT_TRUE(manager.Undo(&doc));
        EXPECT_EQ(Now(), before);
    }

    // Builds a list of plain pointers to objects that the layers go on owning. Callers often pass
    // it as a temporary that dies at the end of the statement, so a state must take what it needs
    // from the list in its constructor.
    static std::unique_ptr<vcCadObjectList> Borrow(std::initializer_list<vcCadObject*> objects)
    {
        auto list = std::make_unique<vcCadObjectList>(vcCadObjectList::Ownership::borrowing);
        for (vcCadObject* object : objects)
            list->AddTail(object);
        return list;
    }

    TestDrawingDocument doc;
    umUndoManager manager;
    vcCadLayer* a = nullptr;
    vcCadLayer* b = nullptr;
    std::vector<vcCadContour*> squares;
};

TEST_F(UndoStatesTest, Create)
{
    CheckDoUndoRedo([&] {
        auto made = SquareObject(50, 50, 1);
        vcCadObject* object = made.get();
        b->AddObject(std::move(made));
        // A creation state starts with ids only, as MemorySizes shows; the bytes that redo needs
        // are taken when undo removes the object.
        return std::make_unique<umVectorCreateState>(1, *object);
    });
}

TEST_F(UndoStatesTest, DeleteReturnsObjectsToTheirLayersWhereverTheyMoved)
{
    CheckDoUndoRedo([&] {
        // Made while the objects are still on their layers, since the state has to record their
        // bytes and the layer each one is on.
        auto state = std::make_unique<umVectorDeleteState>(1, *Borrow({squares[0], squares[2]}));
        // The returned list is dropped, which deletes the extracted objects. Undo therefore has to
        // build new ones from the snapshot.
        doc.layers.ExtractObjectsByIds(state->GetObjectIds());
        return state;
    });
    // The layers change places and one goes: its objects go to the active
    // layer.
    auto bLayer = doc.layers.RemoveLayer(b);
    // Layer B goes back in at index 0, ahead of A. The layer object is the same one, so the
    // pointer b stays good.
    doc.layers.AddLayer(std::move(bLayer), 0);
    ASSERT_TRUE(manager.Redo(&doc));
    // Redo has just deleted squares 0 and 2, so B is empty here. Holding the removed layer leaves
    // it out of the document when undo looks for it.
    auto removed = doc.layers.RemoveLayer(b);
    vcCadLayer* c = doc.layers.GetLayerWithName("C");
    ASSERT_TRUE(manager.Undo(&doc));
    // A still had the second square and gets the first one back, which makes 2. The third finds no
    // layer B and lands on C, the active layer.
    EXPECT_EQ(a->Count(), 2);
    EXPECT_EQ(c->Count(), 1);
}

TEST_F(UndoStatesTest, Modify)
{
    CheckDoUndoRedo([&] {
        auto state = std::make_unique<umVectorModifyState>(1, *Borrow({squares[0], squares[1]}));
        squares[0]->Transform(TranslationMatrix2D({0.5, 0.25}));
        // Loses only the tab given in SetUp, so this half of the change is in the tab data while
        // the first square changes its geometry.
        squares[1]->RemoveAllTabs();
        return state;
    });
}

TEST_F(UndoStatesTest, ModifyStateTakesItsBeforeImageWhenMade)
{
    squares[0]->Transform(TranslationMatrix2D({1, 1}));
    const Bytes changed = Now();
    // The square was moved before the state was made and is not touched after it, so undo restores
    // the moved position and not the one from SetUp.
    manager.Push(std::make_unique<umVectorModifyState>(1, *squares[0]));
    ASSERT_TRUE(manager.Undo(&doc));
    EXPECT_EQ(Now(), changed);
}

TEST_F(UndoStatesTest, GroupKeepsItsGuid)
{
    // Kept outside the callback because the id is compared again after redo has built the group
    // anew.
    GUID groupId;
    CheckDoUndoRedo([&] {
        auto group = std::make_unique<vcCadObjectGroup>();
        groupId = group->GetId();
        // Takes the id the group will have and records the squares while they are still loose on
        // layers A and B, so that undo can return each to its own layer.
        auto state = std::make_unique<umVectorGroupState>(1, groupId, *Borrow({squares[0], squares[1], squares[2]}));
        auto extracted = doc.layers.ExtractObjectsByIds(state->GetObjectIds());
        // Each TakeHead passes ownership of one object to the group, in the order of the extracted
        // list, until the list is empty.
        while (!extracted->IsEmpty())
            group->AddObject(extracted->TakeHead());
        a->AddObject(std::move(group));
        return state;
    });
    EXPECT_EQ(doc.layers.GetObjectCount(), 3);
    ASSERT_TRUE(manager.Redo(&doc));
    // A group counts as one object of the drawing; its members are not counted.
    ASSERT_EQ(doc.layers.GetObjectCount(), 1);
    EXPECT_EQ(a->GetLastObject()->GetId(), groupId);
}

// A group of squares[0] and a group of squares[1] and [2], on layer A.
vcCadObjectGroup* NestGroups(vcCadLayerManager& layers, vcCadLayer* a,
                             std::vector<vcCadContour*>& squares)
{
    auto inner = std::make_unique<vcCadObjectGroup>();
    auto outer = std::make_unique<vcCadObjectGroup>();
    // RemoveObject returns the owning pointer, which goes straight into the group, so the square
    // is never without an owner and its address stays the same.
    inner->AddObject(layers.RemoveObject(squares[1]));
    inner->AddObject(layers.RemoveObject(squares[2]));
    outer->AddObject(layers.RemoveObject(squares[0]));
    outer->AddObject(std::move(inner));
    vcCadObjectGroup* group = outer.get();
    a->AddObject(std::move(outer));
    return group;
}

TEST_F(UndoStatesTest, UngroupAllLevels)
{
    vcCadObjectGroup* group = NestGroups(doc.layers, a, squares);
    CheckDoUndoRedo([&] {
        // The last argument stands for all levels and must match the one given to Ungroup below.
        // The state is made while the group is still whole.
        auto state = std::make_unique<umVectorUnGroupState>(1, *group, true);
        // The group leaves its layer first but must outlive the Ungroup call, so it is held here
        // while its members move to layer B.
        auto owned = doc.layers.RemoveObject(group);
        static_cast<vcCadObjectGroup&>(*owned).Ungroup(b, true, nullptr);
        return state;
    });
    // The helper ends on an undo, so the drawing holds just the outer group again, with the inner
    // one nested in it.
    EXPECT_EQ(doc.layers.GetObjectCount(), 1);
}

TEST_F(UndoStatesTest, UngroupUndoWithOneMemberLeftKeepsIt)
{
    auto group = std::make_unique<vcCadObjectGroup>();
    group->AddObject(doc.layers.RemoveObject(squares[0]));
    group->AddObject(doc.layers.RemoveObject(squares[1]));
    manager.Push(std::make_unique<umVectorUnGroupState>(1, *group, false));
    group->Ungroup(a, false, nullptr);
    doc.layers.RemoveObject(squares[1]);  // deleted by a later step
    const Bytes before = Now();
    // One of the two members is gone, so the group cannot be rebuilt. The step fails, and the
    // square that is left must stay on the layer.
    EXPECT_FALSE(manager.Undo(&doc));
    EXPECT_EQ(Now(), before);
    // A step that failed to undo does not stay on the undo stack.
    EXPECT_EQ(manager.GetUndoCount(), 0);
}

// Undo of a modification, grouping or ungrouping used to take the current
// objects out before it knew that its snapshot reads.
TEST_F(UndoStatesTest, UndoLeavesTheDrawingWhenItsSnapshotDoesNotRead)
{
    struct Case {
        const char* what;
        // Makes the change with the given object among those recorded and returns the state for
        // it, as the callbacks of CheckDoUndoRedo do.
        std::function<std::unique_ptr<umUndoRedoState>(vcCadObject* unreadable)> change;
    };
    const Case cases[] = {
        {"modify",
         [&](vcCadObject* unreadable) -> std::unique_ptr<umUndoRedoState> {
             auto state = std::make_unique<umVectorModifyState>(1, *Borrow({squares[0], unreadable}));
             // Moves the readable square, so that an undo which restored only part of the snapshot
             // would show in the bytes.
             squares[0]->Transform(TranslationMatrix2D({1, 0}));
             return state;
         }},
        {"group",
         [&](vcCadObject* unreadable) -> std::unique_ptr<umUndoRedoState> {
             auto group = std::make_unique<vcCadObjectGroup>();
             // Both objects are still on their layers here; the state must be made before the next
             // lines take them into the group.
             auto state = std::make_unique<umVectorGroupState>(1, group->GetId(), *Borrow({squares[0], unreadable}));
             group->AddObject(doc.layers.RemoveObject(squares[0]));
             group->AddObject(doc.layers.RemoveObject(unreadable));
             a->AddObject(std::move(group));
             return state;
         }},
        {"ungroup",
         [&](vcCadObject* unreadable) -> std::unique_ptr<umUndoRedoState> {
             auto group = std::make_unique<vcCadObjectGroup>();
             group->AddObject(doc.layers.RemoveObject(squares[0]));
             group->AddObject(doc.layers.RemoveObject(unreadable));
             // The group itself is never put on a layer in this case: the state is made from the
             // filled group, and Ungroup then puts both members on A.
             auto state = std::make_unique<umVectorUnGroupState>(1, *group, false);
             group->Ungroup(a, false, nullptr);
             return state;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto unreadable = std::make_unique<tsUnreadableObject>();
        vcCadObject* u = unreadable.get();
        b->AddObject(std::move(unreadable));
        ASSERT_TRUE(manager.Push(c.change(u)));
        const Bytes after = Now();
        EXPECT_FALSE(manager.Undo(&doc));
        // The bytes must match those after the change, not those before it: a refused undo takes
        // nothing out and puts nothing back.
        EXPECT_EQ(Now(), after);
        // Clean up for the next case: everything back on the layers, loose.
        for (const auto& layer : doc.layers.GetLayers())
            layer->DeleteAllObjects();
        // The deletion above left these pointers stale, and the next case uses squares[0] again,
        // so the list is filled anew.
        squares.clear();
        for (int i = 0; i < 3; ++i) {
            auto square = SquareObject(10 * i, 0, 5);
            squares.push_back(square.get());
            a->AddObject(std::move(square));
        }
    }
}

TEST_F(UndoStatesTest, LayerMoveFromEachObjectsOwnLayer)
{
    vcCadLayer* c = doc.layers.GetLayerWithName("C");
    CheckDoUndoRedo([&] {
        // The list mixes the layers as A, B, A. This constructor is given only the target, so the
        // state has to note the source layer of each object.
        auto state = std::make_unique<umVectorLayerMoveState>(1, *Borrow({squares[0], squares[2], squares[1]}), *c);
        for (vcCadContour* square : squares)
            doc.layers.GetLayerWithId(square->GetLayerId())->MoveObject(square->GetId(), c);
        return state;
    });
    // The counts confirm the split: two squares back on A and one on B, none left on C.
    EXPECT_EQ(a->Count(), 2);
    EXPECT_EQ(b->Count(), 1);
}

TEST_F(UndoStatesTest, LayerMoveFromOneLayerFailsWithoutIt)
{
    CheckDoUndoRedo([&] {
        // This constructor names a single source layer, A, for all the objects.
        auto state = std::make_unique<umVectorLayerMoveState>(1, *Borrow({squares[0], squares[1]}), *a, *b);
        a->MoveObjectsTo(b);
        return state;
    });
    ASSERT_TRUE(manager.Redo(&doc));
    doc.layers.RemoveLayer(a);
    // A was removed after redo, and the step has nowhere to return the squares. Unlike undo of a
    // deletion, it does not fall back to the active layer.
    EXPECT_FALSE(manager.Undo(&doc));
}

// Stored bytes without the modification count, which every transform
// raises, the undoing one too.
Bytes WithoutCounts(Bytes bytes)
{
    // The terms add up to 70, so bytes 70 to 73 are blanked. The offset fits contour records
    // alone; a class with a name of another length would put the count elsewhere.
    const int countOffset = 2 + 2 + 2 + 12 + 4 + 32 + 12 + 4;  // "vcCadContour" records
    for (auto& [id, stored] : bytes)
        stored.replace(countOffset, 4, QByteArray(4, '\0'));
    // The map was passed by value, so the caller's copy keeps its counts.
    return bytes;
}

TEST_F(UndoStatesTest, TransformByTheInverseAndBack)
{
    const Bytes before = WithoutCounts(Now());
    const auto moving = Borrow({squares[0], squares[1]});
    // Both factors are powers of two, so neither the scaling nor its inverse rounds these
    // coordinates, and the bytes can be compared exactly.
    const geMatrix3 m = ScalingMatrix2D({2, 0.5});
    moving->Transform(m);
    // The state is created after the transform was applied and records the matrix; creating it
    // does not move the objects again.
    ASSERT_TRUE(manager.Push(umVectorTransformState::Create(1, *moving, m)));
    const Bytes after = WithoutCounts(Now());
    ASSERT_TRUE(manager.Undo(&doc));
    EXPECT_EQ(WithoutCounts(Now()), before);
    ASSERT_TRUE(manager.Redo(&doc));
    EXPECT_EQ(WithoutCounts(Now()), after);

    // Objects deleted meanwhile are skipped.
    doc.layers.RemoveObject(squares[0]);
    EXPECT_TRUE(manager.Undo(&doc));
    // Redo had stretched this square to x 20 to 30 and y 0 to 2.5; the inverse brings it back to
    // 10 to 15 and 0 to 5. The pointer is still good because a transform changes objects in place.
    EXPECT_EQ(squares[1]->GetBoundingBox(), geBox2(10, 0, 15, 5));
}

// A zero scale used to end the program when the inverse was taken.
TEST_F(UndoStatesTest, TransformStateRefusesASingularMatrix)
{
    const auto moving = Borrow({squares[0]});
    // A zero factor flattens x and has no inverse, so there is nothing undo could apply, and
    // Create returns null.
    EXPECT_EQ(umVectorTransformState::Create(1, *moving, ScalingMatrix2D({0, 1})), nullptr);
    EXPECT_TRUE(umVectorTransformState::Create(1, *moving, ScalingMatrix2D({1, 1})));
}

// Undo and redo take objects out of their layers by id and put them back:
// after every step each layer must find every object by id as a walk of it
// would, and the layers keep their order.
TEST_F(UndoStatesTest, LayersFindEveryObjectByIdThroughUndoAndRedo)
{
    vcCadLayer* c = doc.layers.GetLayerWithName("C");
    std::vector<GUID> ids;
    // Adds the ids now in the drawing to those gathered before and never drops one, so objects
    // that a step took away are asked for as well. Repeated ids do no harm.
    const auto mismatches = [&] {
        std::vector<const vcCadObject*> objects;
        for (const auto& layer : doc.layers.GetLayers()) {
            for (const vcCadObject* object : layer->Objects()) {
                objects.push_back(object);
                ids.push_back(object->GetId());
            }
        }
        return LookupMismatches(doc.layers, ids, objects);
    };
    // Looks the square up by id each time, because undo and redo may have replaced the object
    // since the last call.
    const auto current = [&](int i) { return doc.layers.FindObjectById(ids[static_cast<std::size_t>(i)]); };
    // The three square ids must be the first entries of ids, ahead of the first call of
    // mismatches, since current(i) uses the position as the number of the square.
    for (vcCadContour* square : squares)
        ids.push_back(square->GetId());
    ASSERT_EQ(mismatches(), "");
    const std::vector<std::pair<std::string, std::function<std::unique_ptr<umUndoRedoState>()>>> changes = {
        {"group",
         [&] {
             auto group = std::make_unique<vcCadObjectGroup>();
             // Recorded before the group reaches a layer, so its id is also asked for after undo
             // has taken the group away.
             ids.push_back(group->GetId());
             auto state = std::make_unique<umVectorGroupState>(1, group->GetId(),
                                                                *Borrow({current(0), current(2), current(1)}));
             auto extracted = doc.layers.ExtractObjectsByIds(state->GetObjectIds());
             while (!extracted->IsEmpty())
                 group->AddObject(extracted->TakeHead());
             b->AddObject(std::move(group));
             return state;
         }},
        {"layer move",
         [&] {
             auto state = std::make_unique<umVectorLayerMoveState>(1, *Borrow({current(1), current(2)}), *c);
             for (int i : {1, 2})
                 doc.layers.GetLayerWithId(current(i)->GetLayerId())->MoveObject(ids[i], c);
             return state;
         }},
        {"transform",
         [&] {
             const auto moving = Borrow({current(0), current(1), current(2)});
             moving->Transform(TranslationMatrix2D({3, 4}));
             // Given the same matrix that was just applied; undo derives the inverse from it.
             return umVectorTransformState::Create(1, *moving, TranslationMatrix2D({3, 4}));
         }},
        {"delete",
         [&] {
             auto state = std::make_unique<umVectorDeleteState>(1, *Borrow({current(0), current(1)}));
             // Removed in the reverse of the order in the state. The order check after the loop
             // still expects the first square ahead of the second on layer A.
             doc.layers.RemoveObject(current(1));
             doc.layers.RemoveObject(current(0));
             return state;
         }},
        {"modify",
         [&] {
             auto state = std::make_unique<umVectorModifyState>(1, *Borrow({current(2), current(1)}));
             current(2)->Transform(ScalingMatrix2D({2, 2}));
             return state;
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // The inner loop ends on an undo, so every change starts with the squares loose on their
        // first layers, and these orders are what it must come back to.
        const std::vector<GUID> aBefore = IdsInOrder(*a);
        const std::vector<GUID> bBefore = IdsInOrder(*b);
        ASSERT_TRUE(manager.Push(change()));
        EXPECT_EQ(mismatches(), "");
        for (const bool undo : {true, false, true}) {
            ASSERT_TRUE(undo ? manager.Undo(&doc) : manager.Redo(&doc));
            EXPECT_EQ(mismatches(), "");
        }
        // Each change here takes objects of A before any of B, and puts
        // them back at the ends of their layers in the same order.
        EXPECT_EQ(IdsInOrder(*a), aBefore);
        EXPECT_EQ(IdsInOrder(*b), bBefore);
    }

    // Undo and redo made the squares anew.
    for (int i = 0; i < 3; ++i)
        squares[static_cast<std::size_t>(i)] = static_cast<vcCadContour*>(current(i));
    // NestGroups removes objects by pointer, which is why the pointers had to be refreshed just
    // above.
    vcCadObjectGroup* group = NestGroups(doc.layers, a, squares);
    ids.push_back(group->GetId());
    manager.Push(std::make_unique<umVectorUnGroupState>(1, *group, true));
    // The removed group is a temporary that lives until the end of this statement, long enough for
    // Ungroup to empty it. The state before it had to be made while the group was whole.
    static_cast<vcCadObjectGroup&>(*doc.layers.RemoveObject(group)).Ungroup(c, true, nullptr);
    EXPECT_EQ(mismatches(), "");
    for (const bool undo : {true, false, true}) {
        ASSERT_TRUE(undo ? manager.Undo(&doc) : manager.Redo(&doc));
        EXPECT_EQ(mismatches(), "");
    }
}

TEST_F(UndoStatesTest, MemorySizes)
{
    vcCadObjectList list(vcCadObjectList::Ownership::borrowing);
    for (int i = 0; i < 10; ++i) {
        auto object = SquareObject(0, 0, 1);
        // The borrowing list gets the address before the next line moves ownership to the layer;
        // the list stays valid as long as the layer keeps the objects.
        list.AddTail(object.get());
        a->AddObject(std::move(object));
    }
    const umVectorDeleteState deletion(1, list);
    ASSERT_TRUE(deletion.HasSnapshotA());
    // Ten ids of 16 bytes make 160, on top of a fixed 28. A deletion has its snapshot from the
    // start, so it must be larger than that.
    EXPECT_GT(deletion.MemorySize(), 28 + 160);
    auto transform = umVectorTransformState::Create(1, list, TranslationMatrix2D({1, 1}));
    // Adds a fixed 144 to the ids and holds no snapshot, so its size grows by 16 for each object
    // whatever the object contains.
    EXPECT_EQ(transform->MemorySize(), 28 + 160 + 144);
    const umVectorCreateState creation(1, list);
    EXPECT_EQ(creation.MemorySize(), 28 + 160);
}

TEST_F(UndoStatesTest, IndexEntityGroupsFindNothing)
{
    const veEntityGroup byIndex;
    umVectorCreateState state(1, byIndex);
    // The group holds no guids, so the state has no object to look for, and undo reports failure
    // without touching the drawing.
    EXPECT_FALSE(state.Undo(&doc));
    veEntityGroup byGuid;
    byGuid.AddGuid(squares[2]->GetId());
    umVectorCreateState found(1, byGuid);
    EXPECT_TRUE(found.Undo(&doc));
    // The third square was the only object on B, so removing it by its guid empties the layer.
    EXPECT_EQ(b->Count(), 0);
}

TEST_F(UndoStatesTest, LayerCreateDeleteAndVisibility)
{
    vcCadLayer* c = doc.layers.GetLayerWithName("C");
    // Makes A the active layer, so the layer that undo takes away is not the active one.
    doc.layers.SetActiveLayer(a);
    manager.Push(std::make_unique<umLayerCreateState>(1, *c));
    ASSERT_TRUE(manager.Undo(&doc));
    EXPECT_EQ(doc.layers.FindLayerWithName("C"), nullptr);
    ASSERT_TRUE(manager.Redo(&doc));
    // Undo removed the layer and redo put one back, so the pointer from before is not relied on
    // and C is looked up again.
    c = doc.layers.FindLayerWithName("C");
    ASSERT_TRUE(c);
    EXPECT_EQ(doc.layers.GetLayerIndex(c->GetId()), 2);

    // Delete B after its objects went to A, as one command.
    {
        // The batch lasts until the end of this block and joins both pushes into one step, so the
        // single Undo below reverts the layer deletion and the move together.
        umUndoBatch batch(manager, 2);
        const vcCadObjectList moving(&b->Objects());
        manager.Push(std::make_unique<umVectorLayerMoveState>(2, moving, *b, *a));
        b->MoveObjectsTo(a);
        // Made after B was emptied, because a layer that still holds objects gets no snapshot, as
        // the end of this test shows, and before B is removed.
        manager.Push(std::make_unique<umLayerDeleteState>(2, *b, doc.layers));
        doc.layers.RemoveLayer(b);
    }
    EXPECT_EQ(doc.layers.LayerCount(), 2);
    ASSERT_TRUE(manager.Undo(&doc));
    b = doc.layers.FindLayerWithName("B");
    ASSERT_TRUE(b);
    EXPECT_EQ(doc.layers.GetLayerIndex(b->GetId()), 1);
    // Undo runs the batch backwards: layer B has to exist again at index 1 before its square can
    // move back to it.
    EXPECT_EQ(b->Count(), 1);
    ASSERT_TRUE(manager.Redo(&doc));
    EXPECT_EQ(doc.layers.FindLayerWithName("B"), nullptr);
    ASSERT_TRUE(manager.Undo(&doc));
    b = doc.layers.FindLayerWithName("B");

    // Pushed before the flag changes, so the state records the layer as visible.
    manager.Push(std::make_unique<umLayerVisibilityState>(3, *b));
    b->SetVisible(false);
    ASSERT_TRUE(manager.Undo(&doc));
    EXPECT_TRUE(b->IsVisible());
    ASSERT_TRUE(manager.Redo(&doc));
    EXPECT_FALSE(b->IsVisible());

    const umLayerDeleteState withObjects(1, *a, doc.layers);
    // A holds squares at this point, so the state refuses to take a snapshot of it.
    EXPECT_FALSE(withObjects.HasSnapshot());
}

// Undoing a layer's creation used to take the layer out before its
// snapshot was refused, losing the layer and its objects.
TEST_F(UndoStatesTest, LayerCreateUndoKeepsALayerThatHoldsObjects)
{
    manager.Push(std::make_unique<umLayerCreateState>(1, *b));
    const Bytes before = Now();
    EXPECT_FALSE(manager.Undo(&doc));
    // The same layer object must still be there, not a copy built from stored bytes, so pointers
    // to it stay good.
    EXPECT_EQ(doc.layers.GetLayerWithId(b->GetId()), b);
    EXPECT_EQ(Now(), before);
}

// A store in memory that hands each toolpath over whole: taking removes the entry and returns its
// bytes, restoring puts those bytes back. At any time the toolpath is held by the store or by the
// undo state.
class MapToolpathStore : public umToolpathStore {
public:
    std::optional<QByteArray> TakeToolpath(const GUID& id) override
    {
        const auto found = toolpaths.find(GuidKey(id));
        if (found == toolpaths.end())
            return std::nullopt;
        // Copied out before the erase, which destroys the entry that found points to.
        QByteArray stored = found->second;
        toolpaths.erase(found);
        return stored;
    }
    bool RestoreToolpath(const QByteArray& stored) override
    {
        // The key is read from the first 16 bytes, so stored data must begin with the toolpath's
        // id. An entry with the same id is replaced.
        toolpaths[stored.left(16)] = stored;
        return true;
    }
    std::map<QByteArray, QByteArray> toolpaths;
};

// The redo of a toolpath's creation used to report success and change
// nothing.
TEST(ToolpathCreateState, RedoRestoresTheToolpath)
{
    MapToolpathStore store;
    // The store is set for the whole program. The earlier one is kept and put back below, before
    // the local store goes out of scope.
    umToolpathStore* previous = dz::cad::SetToolpathStore(&store);
    // Starts with the id, so that RestoreToolpath finds the same key again in the leading bytes.
    const QByteArray stored = GuidKey(FixedGuid(5)) + QByteArray("rest of the toolpath");
    store.toolpaths[GuidKey(FixedGuid(5))] = stored;

    umToolpathCreateState state(471, FixedGuid(5));
    ASSERT_TRUE(state.Undo(nullptr));
    EXPECT_TRUE(store.toolpaths.empty());
    // Undo moved the bytes from the store into the state: 16 for the id and 20 for the text, so 28
    // + 36 = 64.
    EXPECT_EQ(state.MemorySize(), 28 + stored.size());
    ASSERT_TRUE(state.Redo(nullptr));
    ASSERT_EQ(store.toolpaths.size(), 1u);
    EXPECT_EQ(store.toolpaths.begin()->second, stored);
    // Redo handed the bytes back to the store, and the state is down to its fixed size again.
    EXPECT_EQ(state.MemorySize(), 28);

    umToolpathCreateState gone(471, FixedGuid(6));
    // A toolpath the store does not know counts as already gone: undo succeeds, and redo then has
    // nothing to restore and leaves the store's one entry alone.
    EXPECT_TRUE(gone.Undo(nullptr));
    EXPECT_TRUE(gone.Redo(nullptr));
    EXPECT_EQ(store.toolpaths.size(), 1u);
    dz::cad::SetToolpathStore(previous);

    umToolpathCreateState withoutStore(471, FixedGuid(5));
    // With the earlier store back in place, both steps still report success for an id that was
    // held only by the test's own store.
    EXPECT_TRUE(withoutStore.Undo(nullptr));
    EXPECT_TRUE(withoutStore.Redo(nullptr));
}

} // namespace
