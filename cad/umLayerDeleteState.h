#pragma once
// The deletion of a layer, made before the layer is removed, when it no
// longer holds objects: the snapshot is taken at once. Undo puts the layer
// back where it was; Redo takes it out again.

#include "cad/umLayerUndoRedoState.h"

class vcCadLayerManager;

class DZ_EXPORT umLayerDeleteState : public umLayerUndoRedoState {
    DECLARE_DYNAMIC(umLayerDeleteState)
public:
    // No snapshot (and so no undo) for a layer that still holds objects.
    umLayerDeleteState(int descriptionId, const vcCadLayer& layer, const vcCadLayerManager& layers);

    bool Undo(vcDrawingDocument* document) override { return PutBack(document); }
    bool Redo(vcDrawingDocument* document) override { return TakeOut(document); }
};
