/*
 * Finds, takes out, stores and puts back the objects of a change by GUID, so that no object
 * pointers are held between steps. The constructors reduce their input to ids, and the searches
 * hand those ids to the layer manager. Exchange joins the parts into one step: read one slot, take
 * the live objects out, fill the other slot, restore.
 */
#include "cad/umVectorUndoRedoState.h"

#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObject.h"
#include "cad/vcCadObjectList.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcObjectSnapshot.h"
#include "cad/veEntityGroup.h"

using namespace dz::cad;

IMPLEMENT_DYNAMIC(umVectorUndoRedoState, umUndoRedoState)

namespace {
constexpr std::int64_t kGuidBytes = 16;
} // namespace

umVectorUndoRedoState::umVectorUndoRedoState(int descriptionId, const vcCadObject& object)
    : umUndoRedoState(descriptionId), ids_{object.GetId()}
{
}

umVectorUndoRedoState::umVectorUndoRedoState(int descriptionId, const vcCadObjectList& objects)
    : umUndoRedoState(descriptionId)
{
    for (const vcCadObject* object : objects)
        ids_.push_back(object->GetId());
}

umVectorUndoRedoState::umVectorUndoRedoState(int descriptionId, const veEntityGroup& group)
    : umUndoRedoState(descriptionId)
{
    for (int i = 0; i < group.GetCount(); ++i)
        ids_.push_back(group.GetGuid(i));
}

std::int64_t umVectorUndoRedoState::MemorySize() const
{
    // With three ids and one snapshot of 1000 bytes this gives the base size plus 48 plus 1000.
    // The parentheses are needed because ?: binds more loosely than +.
    return kBaseMemorySize + kGuidBytes * static_cast<std::int64_t>(ids_.size()) +
           (snapshotA_ ? snapshotA_->size() : 0) + (snapshotB_ ? snapshotB_->size() : 0);
}

std::unique_ptr<vcCadObjectList> umVectorUndoRedoState::ExtractObjects(vcDrawingDocument* document) const
{
    return ExtractObjects(document, ids_);
}

std::unique_ptr<vcCadObjectList> umVectorUndoRedoState::ExtractObjects(vcDrawingDocument* document,
                                                                       const std::vector<GUID>& ids) const
{
    if (!document)
        return nullptr;
    return document->GetLayerManager().ExtractObjectsByIds(ids);
}

std::unique_ptr<vcCadObjectList> umVectorUndoRedoState::FindObjects(vcDrawingDocument* document) const
{
    return FindObjects(document, ids_);
}

std::unique_ptr<vcCadObjectList> umVectorUndoRedoState::FindObjects(vcDrawingDocument* document,
                                                                    const std::vector<GUID>& ids) const
{
    if (!document)
        return nullptr;
    return document->GetLayerManager().FindObjectsByIds(ids);
}

bool umVectorUndoRedoState::RestoreObjects(vcCadObjectList* list, vcDrawingDocument* document)
{
    if (!document || !list)
        return false;
    for (vcCadObject* object : *list)
        object->SetFlag(vcFlagSelected, false);
    return document->GetLayerManager().AddObjects(list, true);
}

std::unique_ptr<vcCadObjectList> umVectorUndoRedoState::ConsumeSnapshot(std::optional<QByteArray>& slot)
{
    if (!slot)
        return nullptr;
    std::unique_ptr<vcCadObjectList> list = ReadObjectSnapshot(*slot);
    // Emptied even when the read failed, so a later call returns null at once and does not try the
    // same bytes again.
    slot.reset();
    return list;
}

std::optional<QByteArray> umVectorUndoRedoState::WriteOne(const vcCadObject& object)
{
    // Borrowing leaves the object with its owner when this list goes out of scope.
    vcCadObjectList one(vcCadObjectList::Ownership::borrowing);
    // Written only: the list never changes the object.
    one.AddTail(const_cast<vcCadObject*>(&object));
    return WriteObjectSnapshot(&one);
}

bool umVectorUndoRedoState::Exchange(vcDrawingDocument* document, std::optional<QByteArray>& from,
                                     std::optional<QByteArray>& to)
{
    if (!document || !from)
        return false;
    // Read before anything is taken out: a snapshot that does not read
    // leaves the drawing as it is.
    std::unique_ptr<vcCadObjectList> replacement = ReadObjectSnapshot(*from);
    if (!replacement) {
        from.reset();
        return false;
    }
    std::unique_ptr<vcCadObjectList> current = ExtractObjects(document);
    // The `from` slot is still filled here, so the step can be tried again.
    if (!current)
        return false;
    to = WriteObjectSnapshot(current.get());
    current.reset();
    // Emptied after `to` was written, so the two must be different slots. After the Undo of a
    // modification, A is empty, B holds the changed objects and the drawing holds the
    // before-image.
    from.reset();
    RestoreObjects(replacement.get(), document);
    return true;
}
