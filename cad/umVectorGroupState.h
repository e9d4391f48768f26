#pragma once
// The grouping of objects, made before the members are moved into the new
// group: the members are written at once (snapshot A). Undo replaces the
// group by its members; Redo replaces the members by the group, which keeps
// the GUID it was made with.

#include "cad/umVectorUndoRedoState.h"

class DZ_EXPORT umVectorGroupState : public umVectorUndoRedoState {
    DECLARE_DYNAMIC(umVectorGroupState)
public:
    umVectorGroupState(int descriptionId, const GUID& groupId, const vcCadObjectList& members);

    bool Undo(vcDrawingDocument* document) override;
    bool Redo(vcDrawingDocument* document) override;
    const GUID& GetGroupId() const { return groupId_; }

private:
    GUID groupId_;
};
