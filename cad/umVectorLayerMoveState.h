#pragma once
// A move of objects between layers, made before the move: either all from
// one source layer (a layer being deleted hands its objects on), or each
// from the layer it lies on now (the select tool's change of layer). Undo
// moves each object back to its source layer, Redo to the target; a walk
// stops at the first object or layer that is missing.

#include "cad/umVectorUndoRedoState.h"

class vcCadLayer;

class DZ_EXPORT umVectorLayerMoveState : public umVectorUndoRedoState {
    DECLARE_DYNAMIC(umVectorLayerMoveState)
public:
    umVectorLayerMoveState(int descriptionId, const vcCadObjectList& objects, const vcCadLayer& source,
                           const vcCadLayer& target);
    umVectorLayerMoveState(int descriptionId, const vcCadObjectList& objects, const vcCadLayer& target);

    bool Undo(vcDrawingDocument* document) override { return Move(document, true); }
    bool Redo(vcDrawingDocument* document) override { return Move(document, false); }

private:
    bool Move(vcDrawingDocument* document, bool back);

    bool singleSource_;
    GUID sourceLayerId_;
    GUID targetLayerId_;
    std::vector<GUID> sourceLayerIds_;
};
