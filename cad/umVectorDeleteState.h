#pragma once
// The deletion of objects, made before they are removed: snapshot A is
// written at once. Undo puts them back; Redo takes them out again.

#include "cad/umVectorUndoRedoState.h"

class DZ_EXPORT umVectorDeleteState : public umVectorUndoRedoState {
    DECLARE_DYNAMIC(umVectorDeleteState)
public:
    umVectorDeleteState(int descriptionId, const vcCadObject& object);
    umVectorDeleteState(int descriptionId, const vcCadObjectList& objects);

    bool Undo(vcDrawingDocument* document) override;
    bool Redo(vcDrawingDocument* document) override;
};
