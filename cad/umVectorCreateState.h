#pragma once
// The creation of objects, pushed after they were added to their layers.
// Undo takes them out into snapshot B; Redo puts them back.

#include "cad/umVectorUndoRedoState.h"

class DZ_EXPORT umVectorCreateState : public umVectorUndoRedoState {
    DECLARE_DYNAMIC(umVectorCreateState)
public:
    umVectorCreateState(int descriptionId, const vcCadObject& object) : umVectorUndoRedoState(descriptionId, object) {}
    umVectorCreateState(int descriptionId, const vcCadObjectList& objects)
        : umVectorUndoRedoState(descriptionId, objects)
    {
    }
    umVectorCreateState(int descriptionId, const veEntityGroup& group) : umVectorUndoRedoState(descriptionId, group) {}

    bool Undo(vcDrawingDocument* document) override;
    bool Redo(vcDrawingDocument* document) override;
};
