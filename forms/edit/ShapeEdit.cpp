/*
 * Puts a finished shape into the drawing, either as a new object or in the place of an old one.
 * Both functions settle the null shape and the target layer before they touch the layer's objects,
 * the selection or the undo list. After that the layer owns the shape, and a raw pointer to it
 * serves the undo state, the selection and the return value.
 */
#include "forms/edit/ShapeEdit.h"

#include "cad/umUndoBatch.h"
#include "cad/umVectorCreateState.h"
#include "cad/umVectorDeleteState.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObject.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcSelectionList.h"

namespace {

void ShowLayer(vcCadLayer& layer)
{
    if (!layer.IsVisible()) {
        layer.SetVisible(true);
        layer.NotifyChanged();
    }
}

} // namespace

vcCadObject* dz::forms::AddShapeToDrawing(vcDrawingDocument& document, std::unique_ptr<vcCadObject> shape, int undoTextId,
                               bool select)
{
    vcCadLayer* layer = shape ? document.GetLayerManager().GetActiveLayer() : nullptr;
    if (layer == nullptr)
        return nullptr;
    ShowLayer(*layer);
    // Taken before the move, which leaves shape null.
    vcCadObject* added = shape.get();
    layer->AddObject(std::move(shape));
    document.AddUndoState(std::make_unique<umVectorCreateState>(undoTextId, *added));
    if (select) {
        vcSelectionList& selection = document.GetSelection();
        selection.Clear();
        selection.Add(added);
    }
    document.UpdateSelectionStatus();
    return added;
}

vcCadObject* dz::forms::ReplaceShape(vcDrawingDocument& document, vcCadObject& old, std::unique_ptr<vcCadObject> shape)
{
    if (!shape)
        return nullptr;
    vcCadLayerManager& layers = document.GetLayerManager();
    // The old object must lie on a layer, or the drawing would end up with
    // two objects of one GUID.
    if (layers.FindObjectById(old.GetId()) != &old)
        return nullptr;
    vcCadLayer* target = layers.GetLayerWithId(old.GetLayerId());
    if (target == nullptr)
        target = layers.GetActiveLayer();
    if (target == nullptr)
        return nullptr;
    vcSelectionList& selection = document.GetSelection();
    // The old object is destroyed further down, so it leaves the selection while the reference is
    // still good.
    if (old.IsSelected())
        selection.Remove(&old, false);
    shape->CopyAttributes(&old);
    shape->SetId(old.GetId());
    ShowLayer(*target);

    vcCadObject* added = shape.get();
    {
        umUndoBatch batch([&document](std::unique_ptr<umUndoRedoState> state) {
            return document.AddUndoState(std::move(state));
        }, kUndoEditShape);
        // The deletion state is built from the old object and so must come before the removal.
        // From removed.reset() on, old refers to a destroyed object and must not be used.
        document.AddUndoState(std::make_unique<umVectorDeleteState>(kUndoEditShape, old));
        std::unique_ptr<vcCadObject> removed = layers.RemoveObject(&old);
        removed.reset();
        target->AddObject(std::move(shape));
        document.AddUndoState(std::make_unique<umVectorCreateState>(kUndoEditShape, *added));
    }
    selection.Add(added);
    document.UpdateSelectionStatus();
    return added;
}
