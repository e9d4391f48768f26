#pragma once
// A lookup of every drawing object lying on a layer by GUID, for commands
// that find many objects at once (selecting a toolpath's vectors, finding
// duplicates). Built, asked and cleared within one command: it borrows the
// objects and goes stale as soon as the drawing changes.
//
// IMPLEMENTATION DETAILS
// The objects with their GUIDs' order keys (GuidOrderKey, the order of
// CompareGuid), sorted ascending and found by halving the range. Keeping
// the keys beside the pointers makes every comparison a compare of four
// words in one array, without reading the objects.

#include "platform/Export.h"
#include "platform/Guid.h"

#include <array>
#include <cstdint>
#include <vector>

class vcCadLayerManager;
class vcCadObject;

class DZ_EXPORT vcCadObjectIndex {
public:
    // A halving search needs at most 32 probes for any count an int holds;
    // a search that has not ended after this many has met an unsorted
    // index and gives up.
    static constexpr int kMaxProbes = 100;

    vcCadObjectIndex() = default;
    // Builds at once.
    explicit vcCadObjectIndex(const vcCadLayerManager& layers);

    // The objects of all layers in layer and object order, then sorted.
    bool Build(const vcCadLayerManager& layers);
    // The object with the GUID, or null (also for an empty or unbuilt
    // index).
    vcCadObject* Find(const GUID& id) const;
    void Clear();
    int Count() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        std::array<std::uint32_t, 4> key;
        vcCadObject* object;
    };
    std::vector<Entry> entries_;
};
