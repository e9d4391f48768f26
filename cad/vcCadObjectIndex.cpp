/*
 * Flattens the objects of every layer into one array of GUID key and pointer, sorts it once, and
 * answers lookups by halving, so Build must run again after the drawing changes before Find can be
 * relied on.
 */
#include "cad/vcCadObjectIndex.h"

#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObject.h"
#include "util/GuidFunctions.h"

#include <algorithm>

vcCadObjectIndex::vcCadObjectIndex(const vcCadLayerManager& layers)
{
    Build(layers);
}

bool vcCadObjectIndex::Build(const vcCadLayerManager& layers)
{
    entries_.clear();
    entries_.reserve(static_cast<std::size_t>(layers.GetObjectCount()));
    for (const auto& layer : layers.GetLayers()) {
        for (vcCadObject* object : layer->Objects())
            entries_.push_back({dz::util::GuidOrderKey(object->GetId()), object});
    }
    // The sort leaves objects that share a GUID side by side in no fixed order, so Find returns
    // whichever of them the halving meets first, not necessarily the first in layer order.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return true;
}

vcCadObject* vcCadObjectIndex::Find(const GUID& id) const
{
    if (entries_.empty())
        return nullptr;
    const std::array<std::uint32_t, 4> key = dz::util::GuidOrderKey(id);
    int low = 0;
    int high = static_cast<int>(entries_.size()) - 1;
    for (int probe = 0; probe < kMaxProbes && low <= high; ++probe) {
        const int middle = low + (high - low) / 2;
        const Entry& entry = entries_[static_cast<std::size_t>(middle)];
        if (key == entry.key)
            return entry.object;
        if (key < entry.key)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}

void vcCadObjectIndex::Clear()
{
    entries_.clear();
    entries_.shrink_to_fit();
}
