/*
 * Layer rules behind the panels: counting layers and switching their visibility, proposing and
 * checking names, and creating, deleting and renaming layers. Visibility changes pass through
 * SetLayerVisibility, the one place that keeps the selection in step with them, and name clashes
 * are all found by FindLayerNoCase. Nothing is remembered between calls: the state lives in the
 * document, its layer manager and its selection. Creation records its undo state once the layer is
 * in the manager, while deletion records each state before the change it describes.
 */
#include "forms/edit/LayerOperations.h"

#include "cad/umBatchUndoRedoState.h"
#include "cad/umLayerCreateState.h"
#include "cad/umLayerDeleteState.h"
#include "cad/umUndoBatch.h"
#include "cad/umVectorDeleteState.h"
#include "cad/umVectorLayerMoveState.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcSelectionList.h"
#include "resources/StringTable.h"

#include <optional>

using namespace dz::forms;

LayerCounts dz::forms::CountOrdinaryLayers(const vcCadLayerManager& layers)
{
    LayerCounts counts;
    for (const auto& layer : layers.GetLayers()) {
        if (layer->IsSystemLayer())
            continue;
        ++counts.ordinary;
        if (layer->IsVisible())
            ++counts.visible;
    }
    return counts;
}

// Zero is tested first, so a drawing without ordinary layers gives 0 although its two counts are
// equal.
int dz::forms::AllVisibleState(const LayerCounts& counts)
{
    if (counts.visible == 0)
        return 0;
    return counts.visible == counts.ordinary ? 2 : 1;
}

bool dz::forms::AllVisibleClickHides(const LayerCounts& counts)
{
    // A single layer simply toggles. The general rule would not do here: 1 / 2 is 0 in integers,
    // so even a hidden layer would be hidden again.
    if (counts.ordinary == 1)
        return counts.visible == 1;
    // The halving rounds down: of 5 layers, 2 visible ones are enough for the click to hide, with
    // 1 it shows all.
    return counts.visible >= counts.ordinary / 2;
}

int dz::forms::SetAllOrdinaryVisible(vcDrawingDocument& document, bool visible)
{
    int deselected = 0;
    for (const auto& layer : document.GetLayerManager().GetLayers()) {
        if (!layer->IsSystemLayer())
            deselected += SetLayerVisibility(document, *layer, visible);
    }
    return deselected;
}

vcCadLayer* dz::forms::FindLayerNoCase(const vcCadLayerManager& layers, const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    // System layers are searched too, so their names also count as taken. The manager still owns
    // the layer returned.
    for (const auto& layer : layers.GetLayers()) {
        if (layer->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return layer.get();
    }
    return nullptr;
}

QString dz::forms::ProposeLayerName(const vcCadLayerManager* layers)
{
    if (layers == nullptr)
        return {};
    const QString format = dz::resources::ResourceString(kLayerNameFormat);
    for (int i = 1; i <= kMostProposedLayers; ++i) {
        // Each pass starts from the untouched format, because replace works in place and would
        // leave no %d for the next number.
        QString name = format;
        name.replace(QStringLiteral("%d"), QString::number(i));
        if (FindLayerNoCase(*layers, name) == nullptr)
            return name;
    }
    return {};
}

int dz::forms::SetLayerVisibility(vcDrawingDocument& document, vcCadLayer& layer, bool visible)
{
    const bool wasVisible = layer.IsVisible();
    layer.SetVisible(visible);
    int deselected = 0;
    // Only the change from visible to hidden touches the selection; hiding an already hidden layer
    // returns 0.
    if (wasVisible && !visible && document.GetSelection().Count() > 0) {
        deselected = document.GetSelection().RemoveOnLayer(layer.GetId());
        if (deselected > 0)
            document.UpdateSelectionStatus();
    }
    return deselected;
}

// The first failed check is the one reported. The name must arrive trimmed, since blanks alone
// would not count as empty here.
int dz::forms::CheckNewLayer(const vcCadLayerManager& layers, const QString& trimmedName, utColourRef colour)
{
    if (trimmedName.isEmpty())
        return kMessageNoLayerName;
    if (FindLayerNoCase(layers, trimmedName) != nullptr)
        return kMessageLayerNameTaken;
    // Only exact white is refused: 255, 255, 254 passes.
    if (RedOf(colour) == 255 && GreenOf(colour) == 255 && BlueOf(colour) == 255)
        return kMessageWhiteLayer;
    return 0;
}

vcCadLayer* dz::forms::CreateLayer(vcDrawingDocument& document, const QString& name, utColourRef colour)
{
    vcCadLayerManager& layers = document.GetLayerManager();
    const QString trimmed = name.trimmed();
    if (CheckNewLayer(layers, trimmed, colour) != 0)
        return nullptr;
    auto layer = std::make_unique<vcCadLayer>(trimmed);
    layer->SetColour(colour);
    // Taken before the move empties the unique_ptr; the undo state and the caller both need it.
    vcCadLayer* added = layer.get();
    if (!layers.AddLayer(std::move(layer), -1))
        return nullptr;
    document.AddUndoState(std::make_unique<umLayerCreateState>(kUndoCreateLayer, *added));
    return added;
}

bool dz::forms::CanDeleteLayer(const vcCadLayerManager& layers)
{
    return layers.LayerCount() > 1;
}

bool dz::forms::DeleteLayer(vcDrawingDocument& document, vcCadLayer& layer, vcCadLayer* target)
{
    vcCadLayerManager& layers = document.GetLayerManager();
    if (!CanDeleteLayer(layers) || layers.GetLayerIndex(layer.GetId()) < 0 || target == &layer)
        return false;
    const auto push = [&document](std::unique_ptr<umUndoRedoState> state) {
        return document.AddUndoState(std::move(state));
    };
    // A batch is opened only for a layer with objects, where two states must undo as one step. An
    // empty layer needs just its delete state.
    std::optional<umUndoBatch> batch;
    if (!layer.IsEmpty()) {
        batch.emplace(push, kUndoDeleteLayer);
        if (target != nullptr) {
            // The state is given the layer's object list, so it has to be made before
            // MoveObjectsTo takes the objects out.
            push(std::make_unique<umVectorLayerMoveState>(kUndoDeleteLayer, layer.Objects(), layer, *target));
            layer.MoveObjectsTo(target);
        } else {
            push(std::make_unique<umVectorDeleteState>(kUndoDeleteLayer, layer.Objects()));
            if (document.GetSelection().RemoveOnLayer(layer.GetId()) > 0)
                document.UpdateSelectionStatus();
            layer.DeleteAllObjects();
        }
    }
    push(std::make_unique<umLayerDeleteState>(kUndoDeleteLayer, layer, layers));
    if (batch)
        batch->Close();
    // The removed layer is destroyed when this pointer goes out of scope, so the caller must not
    // use its reference after a true result.
    std::unique_ptr<vcCadLayer> removed = layers.RemoveLayer(&layer);
    return removed != nullptr;
}

LayerRename dz::forms::RenameLayer(const vcCadLayerManager& layers, vcCadLayer& layer, const QString& text)
{
    const QString wanted = text.trimmed();
    const QString current = layer.GetName().trimmed();
    if (wanted.isEmpty())
        return LayerRename::refused;
    // Tested before the lookup, which would find this very layer and turn an unchanged name into a
    // refusal.
    if (wanted == current)
        return LayerRename::unchanged;
    if (FindLayerNoCase(layers, wanted) != nullptr)
        return LayerRename::refused;
    layer.SetName(wanted);
    return LayerRename::renamed;
}
