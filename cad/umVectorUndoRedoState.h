#pragma once
// The base of the object states: the GUIDs of the objects of a change, in
// the order given, and up to two stored copies of objects (snapshots A and
// B) kept while they are needed. Every kind finds its objects again through
// the document's layer manager and puts objects back into the layers they
// name, so a state stays valid however objects are re-made between undo and
// redo.
//
// CONTRACT
// - Each read consumes its snapshot; the opposite step writes it again.
// - A step checks what it needs (the objects, the snapshot it reads) before
//   it takes anything out of the drawing: a failing step leaves the drawing
//   as it was.
// - Objects put back are not selected and go to the end of their layer.

#include "cad/umUndoRedoState.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

class vcCadObject;
class vcCadObjectList;
class veEntityGroup;

class DZ_EXPORT umVectorUndoRedoState : public umUndoRedoState {
    DECLARE_DYNAMIC(umVectorUndoRedoState)
public:
    // The base size, 16 bytes per GUID and the snapshots held.
    std::int64_t MemorySize() const override;

    const std::vector<GUID>& GetObjectIds() const { return ids_; }
    bool HasSnapshotA() const { return snapshotA_.has_value(); }
    bool HasSnapshotB() const { return snapshotB_.has_value(); }

    // Takes the objects with the ids (its own when none are given) out of
    // their layers, in id order; ids that find nothing are skipped. Null
    // for a null document or when nothing was found.
    std::unique_ptr<vcCadObjectList> ExtractObjects(vcDrawingDocument* document) const;
    std::unique_ptr<vcCadObjectList> ExtractObjects(vcDrawingDocument* document, const std::vector<GUID>& ids) const;
    // The same search, leaving the objects where they are (a borrowing
    // list).
    std::unique_ptr<vcCadObjectList> FindObjects(vcDrawingDocument* document) const;
    std::unique_ptr<vcCadObjectList> FindObjects(vcDrawingDocument* document, const std::vector<GUID>& ids) const;
    // Empties the owning list into the layers its objects name (bitmaps to
    // the bitmap layer, others to the active layer when that layer is
    // gone), not selected. False for a null document.
    static bool RestoreObjects(vcCadObjectList* list, vcDrawingDocument* document);

protected:
    umVectorUndoRedoState(int descriptionId, const vcCadObject& object);
    umVectorUndoRedoState(int descriptionId, const vcCadObjectList& objects);
    // An entity group held by index gives nil GUIDs, which find nothing.
    umVectorUndoRedoState(int descriptionId, const veEntityGroup& group);

    // Reads the snapshot into a list and empties the slot; null when it is
    // missing or cannot be read.
    static std::unique_ptr<vcCadObjectList> ConsumeSnapshot(std::optional<QByteArray>& slot);
    // The snapshot of one object.
    static std::optional<QByteArray> WriteOne(const vcCadObject& object);
    // Replaces the current objects of the ids by those of the `from`
    // snapshot, keeping the current ones in `to`: the step of a
    // modification both ways.
    bool Exchange(vcDrawingDocument* document, std::optional<QByteArray>& from, std::optional<QByteArray>& to);

    std::vector<GUID> ids_;
    std::optional<QByteArray> snapshotA_;
    std::optional<QByteArray> snapshotB_;
};
