// The object state kinds: creation, deletion, modification, grouping and
// ungrouping, layer moves and transforms.

#include "cad/umVectorCreateState.h"
#include "cad/umVectorDeleteState.h"
#include "cad/umVectorGroupState.h"
#include "cad/umVectorLayerMoveState.h"
#include "cad/umVectorModifyState.h"
#include "cad/umVectorTransformState.h"
#include "cad/umVectorUnGroupState.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObject.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcCadObjectList.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcObjectSnapshot.h"
#include "util/utBusyIndicator.h"

using namespace dz::cad;

// Carries out undo and redo for object changes by swapping stored copies with live objects, moving
// objects between layers, or applying a matrix. Steps that replace some objects by others follow
// one order: check the ids and read the stored copy, take the live objects out, write them into a
// slot, then put the copies back. The base's two slots carry data between Undo and Redo, so calls
// have to alternate: a step that takes objects out fills the slot that its opposite reads. Layer
// moves and transforms store no object copies, just layer ids or matrices.
IMPLEMENT_DYNAMIC(umVectorCreateState, umVectorUndoRedoState)
IMPLEMENT_DYNAMIC(umVectorDeleteState, umVectorUndoRedoState)
IMPLEMENT_DYNAMIC(umVectorModifyState, umVectorUndoRedoState)
IMPLEMENT_DYNAMIC(umVectorGroupState, umVectorUndoRedoState)
IMPLEMENT_DYNAMIC(umVectorUnGroupState, umVectorUndoRedoState)
IMPLEMENT_DYNAMIC(umVectorLayerMoveState, umVectorUndoRedoState)
IMPLEMENT_DYNAMIC(umVectorTransformState, umVectorUndoRedoState)

// Creation.

bool umVectorCreateState::Undo(vcDrawingDocument* document)
{
    std::unique_ptr<vcCadObjectList> objects = ExtractObjects(document);
    // A null list stands for a null document as well as for ids that find nothing; snapshot B is
    // left as it was in both cases.
    if (!objects)
        return false;
    snapshotB_ = WriteObjectSnapshot(objects.get());
    return true;
}

bool umVectorCreateState::Redo(vcDrawingDocument* document)
{
    // Tested before the snapshot is consumed: consuming empties the slot, so a call with a null
    // document would otherwise lose the stored objects.
    if (!document)
        return false;
    std::unique_ptr<vcCadObjectList> objects = ConsumeSnapshot(snapshotB_);
    if (!objects)
        return false;
    RestoreObjects(objects.get(), document);
    return true;
}

// Deletion.

umVectorDeleteState::umVectorDeleteState(int descriptionId, const vcCadObject& object)
    : umVectorUndoRedoState(descriptionId, object)
{
    snapshotA_ = WriteOne(object);
}

umVectorDeleteState::umVectorDeleteState(int descriptionId, const vcCadObjectList& objects)
    : umVectorUndoRedoState(descriptionId, objects)
{
    snapshotA_ = WriteObjectSnapshot(&objects);
}

// Puts back what the constructor or the last Redo wrote. The slot is empty afterwards, so a second
// Undo without a Redo in between returns false.
bool umVectorDeleteState::Undo(vcDrawingDocument* document)
{
    if (!document)
        return false;
    std::unique_ptr<vcCadObjectList> objects = ConsumeSnapshot(snapshotA_);
    if (!objects)
        return false;
    RestoreObjects(objects.get(), document);
    return true;
}

bool umVectorDeleteState::Redo(vcDrawingDocument* document)
{
    std::unique_ptr<vcCadObjectList> objects = ExtractObjects(document);
    if (!objects)
        return false;
    // Written afresh from the objects as they are now, so the next Undo brings back this state and
    // not the one of the first deletion.
    snapshotA_ = WriteObjectSnapshot(objects.get());
    return true;
}

// Modification.

umVectorModifyState::umVectorModifyState(int descriptionId, const vcCadObject& object)
    : umVectorUndoRedoState(descriptionId, object)
{
    snapshotA_ = WriteOne(object);
}

umVectorModifyState::umVectorModifyState(int descriptionId, const vcCadObjectList& objects)
    : umVectorUndoRedoState(descriptionId, objects)
{
    snapshotA_ = WriteObjectSnapshot(&objects);
}

// Grouping.

umVectorGroupState::umVectorGroupState(int descriptionId, const GUID& groupId, const vcCadObjectList& members)
    : umVectorUndoRedoState(descriptionId, members), groupId_(groupId)
{
    // The base ids name the members and groupId_ names the group, so Redo searches with its own
    // ids while Undo passes the group's id.
    snapshotA_ = WriteObjectSnapshot(&members);
}

bool umVectorGroupState::Undo(vcDrawingDocument* document)
{
    if (!document || !snapshotA_)
        return false;
    const std::vector<GUID> groupIds{groupId_};
    // Searched before anything is taken out: if the group is no longer in the drawing, the step
    // ends with snapshot A still held.
    std::unique_ptr<vcCadObjectList> group = FindObjects(document, groupIds);
    if (!group || group->Count() != 1)
        return false;
    // Read without emptying the slot, because the group has yet to be taken out. Only a copy that
    // cannot be read is dropped here, with the drawing untouched.
    std::unique_ptr<vcCadObjectList> members = ReadObjectSnapshot(*snapshotA_);
    if (!members) {
        snapshotA_.reset();
        return false;
    }
    std::unique_ptr<vcCadObjectList> extracted = ExtractObjects(document, groupIds);
    snapshotB_ = WriteObjectSnapshot(extracted.get());
    // The old group is let go before its members return, since the stored copies carry the same
    // GUIDs as the members inside it.
    extracted.reset();
    snapshotA_.reset();
    RestoreObjects(members.get(), document);
    return true;
}

bool umVectorGroupState::Redo(vcDrawingDocument* document)
{
    if (!document || !snapshotB_)
        return false;
    // One member found is enough, as missing ids are skipped: with members 1, 2 and 3, and 2
    // deleted since, objects 1 and 3 are taken out and written to snapshot A.
    if (!FindObjects(document))
        return false;
    std::unique_ptr<vcCadObjectList> group = ReadObjectSnapshot(*snapshotB_);
    if (!group || group->Count() != 1) {
        snapshotB_.reset();
        return false;
    }
    std::unique_ptr<vcCadObjectList> members = ExtractObjects(document);
    snapshotA_ = WriteObjectSnapshot(members.get());
    members.reset();
    snapshotB_.reset();
    RestoreObjects(group.get(), document);
    return true;
}

// Ungrouping.

umVectorUnGroupState::umVectorUnGroupState(int descriptionId, const vcCadObjectGroup& group, bool allLevels)
    : umVectorUndoRedoState(descriptionId, group), allLevels_(allLevels)
{
    // The base ids hold just the group. The members' ids are not kept; Undo collects them from
    // this copy.
    snapshotA_ = WriteOne(group);
}

bool umVectorUnGroupState::Undo(vcDrawingDocument* document)
{
    if (!document || !snapshotA_)
        return false;
    std::unique_ptr<vcCadObjectList> read = ReadObjectSnapshot(*snapshotA_);
    // The order of the tests matters: the count shows that there is a head before its class is
    // asked, and the class has to be right for the static_cast below.
    if (!read || read->Count() != 1 || !read->GetHead()->IsKindOf(RUNTIME_CLASS(vcCadObjectGroup))) {
        snapshotA_.reset();
        return false;
    }
    std::vector<GUID> memberIds;
    static_cast<const vcCadObjectGroup*>(read->GetHead())->CollectMemberIds(memberIds, allLevels_);
    // Found before anything is taken out: with fewer than two members
    // the drawing stays as it is.
    std::unique_ptr<vcCadObjectList> found = FindObjects(document, memberIds);
    // If one member of a group of four is left, the step fails and keeps snapshot A; with two left
    // it goes on and puts the stored group back.
    if (!found || found->Count() < 2)
        return false;
    std::unique_ptr<vcCadObjectList> members = ExtractObjects(document, memberIds);
    snapshotB_ = WriteObjectSnapshot(members.get());
    members.reset();
    snapshotA_.reset();
    RestoreObjects(read.get(), document);
    return true;
}

bool umVectorUnGroupState::Redo(vcDrawingDocument* document)
{
    if (!document || !snapshotB_)
        return false;
    if (!FindObjects(document))
        return false;
    std::unique_ptr<vcCadObjectList> members = ReadObjectSnapshot(*snapshotB_);
    // The same limit of two as in Undo, which wrote this snapshot.
    if (!members || members->Count() < 2) {
        snapshotB_.reset();
        return false;
    }
    std::unique_ptr<vcCadObjectList> group = ExtractObjects(document);
    snapshotA_ = WriteObjectSnapshot(group.get());
    group.reset();
    snapshotB_.reset();
    RestoreObjects(members.get(), document);
    return true;
}

// Layer moves.

umVectorLayerMoveState::umVectorLayerMoveState(int descriptionId, const vcCadObjectList& objects,
                                               const vcCadLayer& source, const vcCadLayer& target)
    : umVectorUndoRedoState(descriptionId, objects), singleSource_(true), sourceLayerId_(source.GetId()),
      targetLayerId_(target.GetId())
{
}

umVectorLayerMoveState::umVectorLayerMoveState(int descriptionId, const vcCadObjectList& objects,
                                               const vcCadLayer& target)
    : umVectorUndoRedoState(descriptionId, objects), singleSource_(false), targetLayerId_(target.GetId())
{
    // Runs parallel to ids_, which the base filled by walking the same list in the same order;
    // Move relies on equal indices.
    for (const vcCadObject* object : objects)
        sourceLayerIds_.push_back(object->GetLayerId());
}

bool umVectorLayerMoveState::Move(vcDrawingDocument* document, bool back)
{
    if (!document)
        return false;
    vcCadLayerManager& layers = document->GetLayerManager();
    vcCadLayer* target = layers.GetLayerWithId(targetLayerId_);
    // The single id is read only when the flag is set. Otherwise the source stays null until the
    // loop looks up the layer of the first object.
    vcCadLayer* source = singleSource_ ? layers.GetLayerWithId(sourceLayerId_) : nullptr;
    if (!target || (singleSource_ && !source))
        return false;
    const GUID* sourceId = nullptr;
    for (std::size_t i = 0; i < ids_.size(); ++i) {
        if (!singleSource_) {
            // Consecutive objects mostly come from one layer.
            if (!sourceId || !(*sourceId == sourceLayerIds_[i])) {
                // Points into sourceLayerIds_, which does not change during the walk. For source
                // layers A, A, B the manager is asked twice, at indices 0 and 2.
                sourceId = &sourceLayerIds_[i];
                source = layers.GetLayerWithId(*sourceId);
            }
            if (!source)
                return false;
        }
        // The call goes to the layer the object should lie on now: the target on the way back, the
        // source on the way forward.
        const bool moved = back ? target->MoveObject(ids_[i], source) : source->MoveObject(ids_[i], target);
        if (!moved)
            return false;
        dz::util::BusyTick();
    }
    return true;
}

// Transforms.

umVectorTransformState::umVectorTransformState(int descriptionId, const vcCadObjectList& objects,
                                               const geMatrix3& forward, const geMatrix3& inverse)
    : umVectorUndoRedoState(descriptionId, objects), inverse_(inverse), forward_(forward)
{
}

std::unique_ptr<umVectorTransformState> umVectorTransformState::Create(int descriptionId,
                                                                       const vcCadObjectList& objects,
                                                                       const geMatrix3& forward)
{
    // Worked out once and kept: a scale by 2 is undone by a scale by 0.5.
    const std::optional<geMatrix3> inverse = forward.Inverse();
    if (!inverse)
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<umVectorTransformState>(
        new umVectorTransformState(descriptionId, objects, forward, *inverse));
}

bool umVectorTransformState::Apply(vcDrawingDocument* document, const geMatrix3& m)
{
    std::unique_ptr<vcCadObjectList> objects = FindObjects(document);
    if (!objects)
        return false;
    // The list borrows its objects, so they change in place within their layers.
    objects->Transform(m);
    return true;
}
