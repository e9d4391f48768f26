/*
 * Builds the two layer states, which differ in when the snapshot is made: a creation starts
 * without one and gets it in its first undo, a deletion makes it in the constructor.
 */
#include "cad/umLayerCreateState.h"

#include "cad/umLayerDeleteState.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"

IMPLEMENT_DYNAMIC(umLayerCreateState, umLayerUndoRedoState)
IMPLEMENT_DYNAMIC(umLayerDeleteState, umLayerUndoRedoState)

umLayerCreateState::umLayerCreateState(int descriptionId, const vcCadLayer& layer)
    : umLayerUndoRedoState(descriptionId, layer.GetId())
{
}

umLayerDeleteState::umLayerDeleteState(int descriptionId, const vcCadLayer& layer, const vcCadLayerManager& layers)
    : umLayerUndoRedoState(descriptionId, layer.GetId())
{
    // The layer must still be in the manager here, because its index is stored with it.
    SetSnapshot(WriteSnapshot(&layer, layers.GetLayerIndex(layer.GetId())));
}
