#pragma once
// The base of the layer creation and deletion states: the layer's GUID and
// the stored copy (snapshot) of the layer while it is out of the drawing.
// A snapshot can only be made of a layer without objects; a command that
// deletes a layer first moves or deletes its objects with object states in
// the same batch.
//
// IMPLEMENTATION DETAILS
// Snapshot bytes: int32 version 1, the vcCadLayer through the archive's
// object writer, int32 position of the layer in the manager's list.

#include "cad/umUndoRedoState.h"

#include <QByteArray>

#include <memory>
#include <optional>

class vcCadLayer;

class DZ_EXPORT umLayerUndoRedoState : public umUndoRedoState {
    DECLARE_DYNAMIC(umLayerUndoRedoState)
public:
    std::int64_t MemorySize() const override;

    const GUID& GetLayerId() const { return layerId_; }
    bool HasSnapshot() const { return snapshot_.has_value(); }

    // Nothing for a null layer, a layer with objects or an archive error.
    static std::optional<QByteArray> WriteSnapshot(const vcCadLayer* layer, int position);
    // Null for another version or an archive error.
    static std::unique_ptr<vcCadLayer> ReadSnapshot(const QByteArray& snapshot, int& position);

protected:
    umLayerUndoRedoState(int descriptionId, const GUID& layerId);

    // Takes the layer out of the document into the snapshot: false, with
    // the drawing unchanged, when the layer is missing or cannot be stored.
    bool TakeOut(vcDrawingDocument* document);
    // Puts the layer of the snapshot back where it was; consumes the
    // snapshot.
    bool PutBack(vcDrawingDocument* document);
    void SetSnapshot(std::optional<QByteArray> snapshot) { snapshot_ = std::move(snapshot); }

private:
    GUID layerId_;
    // The layer while it is out of the drawing.
    std::optional<QByteArray> snapshot_;
};
