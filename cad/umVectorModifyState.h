#pragma once
// A change of objects of any kind, made before the change: the
// before-image is written at once (snapshot A). Undo swaps the changed
// objects for the before-image, keeping them in snapshot B; Redo swaps
// back. A state built after the change records the changed objects.

#include "cad/umVectorUndoRedoState.h"

class DZ_EXPORT umVectorModifyState : public umVectorUndoRedoState {
    DECLARE_DYNAMIC(umVectorModifyState)
public:
    umVectorModifyState(int descriptionId, const vcCadObject& object);
    umVectorModifyState(int descriptionId, const vcCadObjectList& objects);

    bool Undo(vcDrawingDocument* document) override { return Exchange(document, snapshotA_, snapshotB_); }
    bool Redo(vcDrawingDocument* document) override { return Exchange(document, snapshotB_, snapshotA_); }
};
