#pragma once
// A change of a layer's visibility, made before the change: Undo sets the
// recorded visibility again, Redo its opposite; the layer's monitors hear
// both.

#include "cad/umUndoRedoState.h"

class vcCadLayer;

class DZ_EXPORT umLayerVisibilityState : public umUndoRedoState {
    DECLARE_DYNAMIC(umLayerVisibilityState)
public:
    umLayerVisibilityState(int descriptionId, const vcCadLayer& layer);

    bool Undo(vcDrawingDocument* document) override { return Apply(document, wasVisible_); }
    bool Redo(vcDrawingDocument* document) override { return Apply(document, !wasVisible_); }

private:
    bool Apply(vcDrawingDocument* document, bool visible);

    GUID layerId_;
    bool wasVisible_;
};
