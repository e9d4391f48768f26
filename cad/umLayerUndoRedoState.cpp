/*
 * Moves a layer between the drawing and a byte snapshot. TakeOut finds the layer by GUID, stores
 * it with its list position and then removes it; PutBack reads the bytes and adds the layer at
 * that position. The layer that comes back is a newly read object, so the state keeps the GUID and
 * no pointer.
 */
#include "cad/umLayerUndoRedoState.h"

#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcObjectSnapshot.h"
#include "platform/CArchive.h"

IMPLEMENT_DYNAMIC(umLayerUndoRedoState, umUndoRedoState)

umLayerUndoRedoState::umLayerUndoRedoState(int descriptionId, const GUID& layerId)
    : umUndoRedoState(descriptionId), layerId_(layerId)
{
}

std::int64_t umLayerUndoRedoState::MemorySize() const
{
    return kBaseMemorySize + (snapshot_ ? snapshot_->size() : 0);
}

std::optional<QByteArray> umLayerUndoRedoState::WriteSnapshot(const vcCadLayer* layer, int position)
{
    if (!layer || !layer->IsEmpty())
        return std::nullopt;
    // ReadSnapshot must read these fields in the same order and with the same 32-bit width.
    return StoreSnapshotBytes([&](CArchive& ar) {
        ar.WriteObject(layer);
        ar << static_cast<std::int32_t>(position);
    });
}

std::unique_ptr<vcCadLayer> umLayerUndoRedoState::ReadSnapshot(const QByteArray& snapshot, int& position)
{
    std::unique_ptr<vcCadLayer> layer;
    std::int32_t stored = 0;
    const bool read = LoadSnapshotBytes(snapshot, [&](CArchive& ar) {
        layer = ar.ReadOwned<vcCadLayer>();
        ar >> stored;
    });
    if (!read)
        return nullptr;
    // Written only after a complete read, so the caller's value survives a failed one.
    position = stored;
    return layer;
}

bool umLayerUndoRedoState::TakeOut(vcDrawingDocument* document)
{
    if (!document)
        return false;
    vcCadLayerManager& layers = document->GetLayerManager();
    vcCadLayer* layer = layers.GetLayerWithId(layerId_);
    if (!layer)
        return false;
    // The snapshot is made while the layer is still in place, so a layer
    // that cannot be stored (it holds objects) stays where it is.
    std::optional<QByteArray> snapshot = WriteSnapshot(layer, layers.GetLayerIndex(layerId_));
    if (!snapshot)
        return false;
    layers.RemoveLayer(layer);
    // Replaces any earlier snapshot, so the next PutBack gives the layer as it was at this
    // removal.
    snapshot_ = std::move(snapshot);
    return true;
}

bool umLayerUndoRedoState::PutBack(vcDrawingDocument* document)
{
    if (!document || !snapshot_)
        return false;
    int position = -1;
    std::unique_ptr<vcCadLayer> layer = ReadSnapshot(*snapshot_, position);
    // The bytes are used once: another PutBack needs a TakeOut before it.
    snapshot_.reset();
    if (!layer)
        return false;
    return document->GetLayerManager().AddLayer(std::move(layer), position);
}
