/*
 * Switches a layer between its recorded visibility and the opposite. The layer is looked up by
 * GUID at each step, since undoing a deletion in between puts a new object in its place.
 */
#include "cad/umLayerVisibilityState.h"

#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcDrawingDocument.h"

IMPLEMENT_DYNAMIC(umLayerVisibilityState, umUndoRedoState)

umLayerVisibilityState::umLayerVisibilityState(int descriptionId, const vcCadLayer& layer)
    : umUndoRedoState(descriptionId), layerId_(layer.GetId()), wasVisible_(layer.IsVisible())
{
}

bool umLayerVisibilityState::Apply(vcDrawingDocument* document, bool visible)
{
    if (!document)
        return false;
    vcCadLayer* layer = document->GetLayerManager().GetLayerWithId(layerId_);
    if (!layer)
        return false;
    layer->SetVisible(visible);
    return true;
}
