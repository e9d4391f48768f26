/*
 * Keeps a multimap from GUID to object and layer, plus one revision stamp per layer that tells
 * whether the map still matches the document. Questions go through Refresh, which rereads the
 * layers when a stamp, the layer set or the manager differs. The follow-ups first ask OnlyChanged
 * whether theirs is the sole difference; if so they patch the map and restamp the layers involved,
 * otherwise they call Forget and leave the rebuild to the next question. A follow-up therefore has
 * to come straight after its change, before a second one is made.
 */
#include "scripting/binding/luaDocumentIdIndex.h"

#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObject.h"
#include "cad/vcCadObjectGroup.h"
#include "util/GuidFunctions.h"

#include <algorithm>

namespace {

// The key is four 32-bit words because std::array compares them in order, which gives the multimap
// the ordering a GUID struct lacks.
std::array<std::uint32_t, 4> KeyOf(const GUID& id)
{
    return dz::util::GuidOrderKey(id);
}

} // namespace

// Several holders may share the key, so the whole range is checked. With a null `except` any
// holder counts, as no entry stores a null object.
bool luaDocumentIdIndex::HeldByOther(const vcCadLayerManager& layers, const GUID& id, const vcCadObject* except)
{
    Refresh(layers);
    const auto [first, last] = ids_.equal_range(KeyOf(id));
    return std::any_of(first, last, [except](const auto& entry) { return entry.second.object != except; });
}

vcCadLayer* luaDocumentIdIndex::LayerOf(const vcCadLayerManager& layers, const vcCadObject& object)
{
    Refresh(layers);
    const auto [first, last] = ids_.equal_range(KeyOf(object.GetId()));
    // Matching by address, not by GUID alone, picks the right entry when two objects share an id.
    // A group's member is found too, but its stored layer is null, so the answer is null as well.
    for (auto entry = first; entry != last; ++entry)
        if (entry->second.object == &object)
            return const_cast<vcCadLayer*>(entry->second.layer);
    return nullptr;
}

void luaDocumentIdIndex::Refresh(const vcCadLayerManager& layers)
{
    if (layers_ == &layers && IsCurrent(layers))
        return;
    Forget();
    layers_ = &layers;
    for (const auto& layer : layers.GetLayers()) {
        for (const vcCadObject* object : layer->Objects())
            Insert(*object, layer.get());
        Restamp(*layer);
    }
}

void luaDocumentIdIndex::Added(const vcCadLayerManager& layers, const vcCadLayer& layer, const vcCadObject& object)
{
    // An object that is not last on its layer was not simply appended, so the change is not the
    // one described and the index is dropped.
    if (layer.GetLastObject() != &object || !OnlyChanged(layers, &layer)) {
        Forget();
        return;
    }
    Insert(object, &layer);
    Restamp(layer);
}

void luaDocumentIdIndex::Removed(const vcCadLayerManager& layers, const vcCadLayer& layer, const vcCadObject& object)
{
    if (!OnlyChanged(layers, &layer)) {
        Forget();
        return;
    }
    // Erase looks the entry up by the object's present GUID, so the object must still be alive and
    // carry the id it was indexed under.
    Erase(object);
    Restamp(layer);
}

void luaDocumentIdIndex::Moved(const vcCadLayerManager& layers, const vcCadLayer& from, const vcCadLayer& to,
                               const vcCadObject& object)
{
    if (to.GetLastObject() != &object || !OnlyChanged(layers, &from, &to)) {
        Forget();
        return;
    }
    const auto [first, last] = ids_.equal_range(KeyOf(object.GetId()));
    // Only the object's own entry names a layer; entries of a group's members hold null and need
    // no change.
    for (auto entry = first; entry != last; ++entry)
        if (entry->second.object == &object)
            entry->second.layer = &to;
    Restamp(from);
    Restamp(to);
}

void luaDocumentIdIndex::LayerAdded(const vcCadLayerManager& layers, const vcCadLayer& layer)
{
    if (!OnlyChanged(layers, &layer)) {
        Forget();
        return;
    }
    for (const vcCadObject* object : layer.Objects())
        Insert(*object, &layer);
    Restamp(layer);
}

void luaDocumentIdIndex::LayerRemoved(const vcCadLayerManager& layers, const vcCadLayer& layer)
{
    if (!OnlyChanged(layers, &layer)) {
        Forget();
        return;
    }
    for (const vcCadObject* object : layer.Objects())
        Erase(*object);
    // The stamp must go with the layer: left behind, it would make the stamp count differ from the
    // layer count and force a full reread.
    stamps_.erase(std::remove_if(stamps_.begin(), stamps_.end(), [&layer](const Stamp& s) { return s.layer == &layer; }),
                  stamps_.end());
}

// Call this after the object has its new GUID: the entry is found under `old` and filed again
// under what GetId returns now. The stamps stay as they are.
void luaDocumentIdIndex::IdChanged(const GUID& old, const vcCadObject& object)
{
    const auto [first, last] = ids_.equal_range(KeyOf(old));
    for (auto entry = first; entry != last; ++entry) {
        if (entry->second.object != &object)
            continue;
        // Copied first, because erasing the entry ends the life of what the iterator points to.
        const Holder holder = entry->second;
        ids_.erase(entry);
        ids_.emplace(KeyOf(object.GetId()), holder);
        return;
    }
}

bool luaDocumentIdIndex::IsCurrent(const vcCadLayerManager& layers) const
{
    // With equal counts, finding a stamp for each layer also proves that no stamp belongs to a
    // layer that has left.
    if (stamps_.size() != layers.GetLayers().size())
        return false;
    for (const auto& layer : layers.GetLayers()) {
        const auto stamp = std::find_if(stamps_.begin(), stamps_.end(),
                                        [&layer](const Stamp& s) { return s.layer == layer.get(); });
        if (stamp == stamps_.end() || stamp->revision != layer->Objects().Revision())
            return false;
    }
    return true;
}

// The layers as last read, but for what `changed` and `other` hold; a layer
// among those two may have come (no stamp yet) or gone (a stamp left).
bool luaDocumentIdIndex::OnlyChanged(const vcCadLayerManager& layers, const vcCadLayer* changed,
                                     const vcCadLayer* other)
{
    if (layers_ != &layers)
        return false;
    // Counts layers that have a stamp. With stamps for A, B and C and layers A and C now, stamped
    // is 2 and gone is 1, which is accepted only if B is `changed` or `other`.
    std::size_t stamped = 0;
    for (const auto& layer : layers.GetLayers()) {
        const auto stamp = std::find_if(stamps_.begin(), stamps_.end(),
                                        [&layer](const Stamp& s) { return s.layer == layer.get(); });
        const bool exempt = layer.get() == changed || layer.get() == other;
        if (stamp == stamps_.end()) {
            if (!exempt)
                return false;
            continue;
        }
        ++stamped;
        if (!exempt && stamp->revision != layer->Objects().Revision())
            return false;
    }
    // Stamps of layers that left: only an exempt one may have.
    const std::size_t gone = stamps_.size() - stamped;
    if (gone == 0)
        return true;
    return gone == 1 && std::any_of(stamps_.begin(), stamps_.end(), [&](const Stamp& s) {
               return (s.layer == changed || s.layer == other) &&
                      std::none_of(layers.GetLayers().begin(), layers.GetLayers().end(),
                                   [&s](const auto& layer) { return layer.get() == s.layer; });
           });
}

void luaDocumentIdIndex::Restamp(const vcCadLayer& layer)
{
    const std::uint64_t revision = layer.Objects().Revision();
    for (Stamp& stamp : stamps_) {
        if (stamp.layer == &layer) {
            stamp.revision = revision;
            return;
        }
    }
    stamps_.push_back({&layer, revision});
}

void luaDocumentIdIndex::Insert(const vcCadObject& object, const vcCadLayer* layer)
{
    // Emplacing into a multimap keeps duplicates, so a second object with the same GUID gets an
    // entry of its own.
    ids_.emplace(KeyOf(object.GetId()), Holder{&object, layer});
    // Members are indexed with a null layer, at any depth of nesting, so their ids count as taken
    // while LayerOf finds no layer for them.
    if (const auto* group = dynamic_cast<const vcCadObjectGroup*>(&object))
        for (const auto& member : group->GetMembers())
            Insert(*member, nullptr);
}

void luaDocumentIdIndex::Erase(const vcCadObject& object)
{
    const auto [first, last] = ids_.equal_range(KeyOf(object.GetId()));
    for (auto entry = first; entry != last; ++entry) {
        if (entry->second.object == &object) {
            // The loop has to stop here, since the erased iterator can no longer be advanced.
            ids_.erase(entry);
            break;
        }
    }
    if (const auto* group = dynamic_cast<const vcCadObjectGroup*>(&object))
        for (const auto& member : group->GetMembers())
            Erase(*member);
}

// A null layers_ makes both Refresh and OnlyChanged treat the index as unread, so follow-ups do
// nothing useful until the next full read.
void luaDocumentIdIndex::Forget()
{
    ids_.clear();
    stamps_.clear();
    layers_ = nullptr;
}
