#pragma once
// The GUIDs of every object on the document's layers, group members
// included, with the layer each top-level object lies on: what the rules
// that keep the document whole ask while a script changes it (no two
// objects of one GUID, which layer holds an object). Asking the layers
// themselves walks every object, and a script that adds objects one by one
// asks once per object; the index answers in O(log n) and follows the
// script's own changes in O(log n) each.
//
// CONTRACT
// - Exact whenever it answers: it first compares the layers, and each
//   layer's revision (vcCadObjectList::Revision), with what it last read,
//   and reads them all again on any difference. A follow-up (Added,
//   Removed, Moved, LayerAdded, LayerRemoved) applies only when the change
//   it describes is the only one since the index was last exact; otherwise
//   the index is read again at the next question.
// - A group changes its members only off the layers, and an object's GUID
//   changes on a layer only through the script's Id, which calls IdChanged.
// - Borrows the objects and layers: a pointer it holds is compared, never
//   followed, until the layers have confirmed it.
//
// IMPLEMENTATION DETAILS
// A multimap from the GUID's order key (GuidOrderKey) to the holders of
// that GUID: a damaged project may hold one GUID twice.

#include "platform/Guid.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class vcCadLayer;
class vcCadLayerManager;
class vcCadObject;

class luaDocumentIdIndex {
public:
    // Whether an object of the layers other than `except` carries the id.
    bool HeldByOther(const vcCadLayerManager& layers, const GUID& id, const vcCadObject* except);
    // The layer whose own list holds the object (not a group's member), or
    // null.
    vcCadLayer* LayerOf(const vcCadLayerManager& layers, const vcCadObject& object);
    // Reads the layers again unless they are as last read.
    void Refresh(const vcCadLayerManager& layers);

    // Follow-ups of one change each, made right after a Refresh or an
    // answer.
    void Added(const vcCadLayerManager& layers, const vcCadLayer& layer, const vcCadObject& object);
    void Removed(const vcCadLayerManager& layers, const vcCadLayer& layer, const vcCadObject& object);
    void Moved(const vcCadLayerManager& layers, const vcCadLayer& from, const vcCadLayer& to,
               const vcCadObject& object);
    void LayerAdded(const vcCadLayerManager& layers, const vcCadLayer& layer);
    // `layer` has left the manager and still holds its objects.
    void LayerRemoved(const vcCadLayerManager& layers, const vcCadLayer& layer);
    // The object now carries a new GUID (nothing when it is not indexed).
    void IdChanged(const GUID& old, const vcCadObject& object);

private:
    using Key = std::array<std::uint32_t, 4>;
    struct Holder {
        const vcCadObject* object;
        // The layer of a top-level object; null for a group's member.
        const vcCadLayer* layer;
    };
    struct Stamp {
        const vcCadLayer* layer;
        std::uint64_t revision;
    };

    bool IsCurrent(const vcCadLayerManager& layers) const;
    // Whether the layers are as last read but for `changed` (whose stamps
    // are then taken anew) and the layer that came or went.
    bool OnlyChanged(const vcCadLayerManager& layers, const vcCadLayer* changed, const vcCadLayer* other = nullptr);
    void Restamp(const vcCadLayer& layer);
    void Insert(const vcCadObject& object, const vcCadLayer* layer);
    void Erase(const vcCadObject& object);
    void Forget();

    std::multimap<Key, Holder> ids_;
    std::vector<Stamp> stamps_;
    const vcCadLayerManager* layers_ = nullptr;
};
