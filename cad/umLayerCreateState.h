#pragma once
// The creation of a layer, pushed after the layer was made and added. Undo
// takes the layer out (refused, the layer left in place, while it holds
// objects); Redo puts it back where it was.

#include "cad/umLayerUndoRedoState.h"

class DZ_EXPORT umLayerCreateState : public umLayerUndoRedoState {
    DECLARE_DYNAMIC(umLayerCreateState)
public:
    umLayerCreateState(int descriptionId, const vcCadLayer& layer);

    bool Undo(vcDrawingDocument* document) override { return TakeOut(document); }
    bool Redo(vcDrawingDocument* document) override { return PutBack(document); }
};
