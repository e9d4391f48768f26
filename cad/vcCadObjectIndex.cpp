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
    objects_.clear();
    objects_.reserve(static_cast<std::size_t>(layers.GetObjectCount()));
    for (const auto& layer : layers.GetLayers()) {
        for (vcCadObject* object : layer->Objects())
            objects_.push_back(object);
    }
    std::sort(objects_.begin(), objects_.end(), [](const vcCadObject* a, const vcCadObject* b) {
        return CompareGuid(a->GetId(), b->GetId()) < 0;
    });
    return true;
}

vcCadObject* vcCadObjectIndex::Find(const GUID& id) const
{
    if (objects_.empty())
        return nullptr;
    int low = 0;
    int high = static_cast<int>(objects_.size()) - 1;
    for (int probe = 0; probe < kMaxProbes && low <= high; ++probe) {
        const int middle = low + (high - low) / 2;
        const int order = CompareGuid(id, objects_[middle]->GetId());
        if (order == 0)
            return objects_[middle];
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}

void vcCadObjectIndex::Clear()
{
    objects_.clear();
    objects_.shrink_to_fit();
}
