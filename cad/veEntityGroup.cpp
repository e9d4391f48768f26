/*
 * Keeps a list of drawing objects by entity index or by GUID and finds them again in a document on
 * request. byIndex_ decides which of the two arrays holds the members, so code that reads members
 * must test it first. A group is filled from the selection, by AddGuid or by loading;
 * SelectObjects and AddContourCopies then look up each member through the layers. No object
 * pointer is kept between calls, so an object deleted in the meantime is simply not found.
 */
#include "cad/veEntityGroup.h"

#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObject.h"
#include "cad/vcCadObjectIndex.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcSelectionList.h"
#include "platform/CArchive.h"
#include "util/utBusyIndicator.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

IMPLEMENT_SERIAL(veEntityGroup, CObject, 1)

namespace {
constexpr std::int32_t kGroupVersion = 2;
constexpr std::int32_t kFirstVersionWithFlag = 2;
// Stored size of one member in each mode, which lets CheckCount judge a count before the members
// are read.
constexpr std::int64_t kIndexBytes = 4;
constexpr std::int64_t kGuidBytes = 16;
} // namespace

// GUID mode is set even when nothing is selected, so an empty selection differs from a
// default-made group.
veEntityGroup::veEntityGroup(vcDrawingDocument& document) : byIndex_(false)
{
    for (const vcCadObject* object : document.GetSelection())
        ids_.push_back(object->GetId());
}

void veEntityGroup::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kGroupVersion << byIndex_;
        if (byIndex_) {
            ar << static_cast<std::int32_t>(indices_.size());
            for (std::uint32_t index : indices_)
                ar << index;
        } else {
            ar << static_cast<std::int32_t>(ids_.size());
            for (const GUID& id : ids_)
                ar << id;
        }
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version > kGroupVersion)
        throw StringException("veEntityGroup::Serialize - wrong version");
    // Version 1 has no flag in its record, so this starting value is what makes such a group load
    // in index mode.
    bool byIndex = true;
    if (version >= kFirstVersionWithFlag)
        ar >> byIndex;
    std::int32_t count = 0;
    ar >> count;
    ar.CheckCount(count, byIndex ? kIndexBytes : kGuidBytes);
    byIndex_ = byIndex;
    for (std::int32_t i = 0; i < count; ++i) {
        if (byIndex) {
            std::uint32_t index = 0;
            ar >> index;
            indices_.push_back(index);
        } else {
            GUID id;
            ar >> id;
            ids_.push_back(id);
        }
    }
}

int veEntityGroup::GetCount() const
{
    return static_cast<int>(byIndex_ ? indices_.size() : ids_.size());
}

GUID veEntityGroup::GetGuid(int i) const
{
    if (byIndex_ || i < 0 || i >= static_cast<int>(ids_.size()))
        return GUID{};
    return ids_[static_cast<std::size_t>(i)];
}

bool veEntityGroup::AddGuid(const GUID& guid)
{
    byIndex_ = false;
    ids_.push_back(guid);
    return true;
}

bool veEntityGroup::ContainsGuid(const GUID& guid) const
{
    // A query of an index-mode group must not switch it: a switched group
    // would be stored with its GUIDs, losing its indices.
    if (byIndex_)
        return false;
    return std::any_of(ids_.begin(), ids_.end(),
                       [&guid](const GUID& id) { return std::memcmp(&id, &guid, sizeof(GUID)) == 0; });
}

bool veEntityGroup::ContainsIndex(int index) const
{
    if (!byIndex_)
        return false;
    // A negative index wraps in the cast, -1 to 4294967295, so it matches only a stored index of
    // that same value.
    return std::find(indices_.begin(), indices_.end(), static_cast<std::uint32_t>(index)) != indices_.end();
}

std::unique_ptr<veEntityGroup> veEntityGroup::Clone() const
{
    auto copy = std::make_unique<veEntityGroup>();
    copy->byIndex_ = byIndex_;
    if (byIndex_) {
        // The set drops repeats while the vector keeps the order of first appearance: 5, 3, 5 is
        // copied as 5, 3. GUID members are copied with their repeats.
        std::unordered_set<std::uint32_t> seen;
        for (std::uint32_t index : indices_) {
            if (seen.insert(index).second)
                copy->indices_.push_back(index);
        }
    } else {
        copy->ids_ = ids_;
    }
    return copy;
}

int veEntityGroup::SelectObjects(vcDrawingDocument* document, bool select) const
{
    if (!document)
        return 0;
    vcCadLayerManager& layers = document->GetLayerManager();
    vcSelectionList& selection = document->GetSelection();
    // The built index is searched by GUID, so index mode does without it. In GUID mode, 100
    // members in a drawing of 100 objects are still searched directly, while 101 of either builds
    // the index once for the whole loop.
    const bool linear =
        byIndex_ || (GetCount() <= kLinearSearchLimit && layers.GetObjectCount() <= kLinearSearchLimit);
    vcCadObjectIndex index;
    if (!linear)
        index.Build(layers);
    int changed = 0;
    for (int i = 0; i < GetCount(); ++i) {
        vcCadObject* object = nullptr;
        if (byIndex_)
            object = layers.FindObjectByEntityIndex(static_cast<int>(indices_[static_cast<std::size_t>(i)]));
        else if (linear)
            object = layers.FindObjectById(ids_[static_cast<std::size_t>(i)]);
        else
            object = index.Find(ids_[static_cast<std::size_t>(i)]);
        // Objects already in the wanted state are not counted, so a member listed twice adds one
        // to the result once its first change has taken effect.
        if (!object || object->IsSelected() == select)
            continue;
        // One change for the whole group: monitors that measure the
        // selection at each change would make a large group quadratic.
        const bool done = select ? selection.Add(object, {.grouping = true}) : selection.Remove(object, true);
        if (done)
            ++changed;
        dz::util::BusyTick();
    }
    // Closes the grouped changes made above; it is left out when nothing changed, so monitors are
    // not told of a change that did not happen.
    if (changed > 0)
        selection.GroupSelectionFinished();
    return changed;
}

bool veEntityGroup::AddContourCopies(vcDrawingDocument* document, vdContourGroup* group, double tolerance,
                                     bool* flag20) const
{
    // A null group is refused like a null document or flag. Past this test the answer is true even
    // when no member is found, so true does not mean that contours were added.
    if (!document || !group || !flag20)
        return false;
    vcCadLayerManager& layers = document->GetLayerManager();
    for (int i = 0; i < GetCount(); ++i) {
        vcCadObject* object = byIndex_
                                  ? layers.FindObjectByEntityIndex(static_cast<int>(indices_[static_cast<std::size_t>(i)]))
                                  : layers.FindObjectById(ids_[static_cast<std::size_t>(i)]);
        if (object)
            object->AddContourCopy(*group, tolerance, flag20);
    }
    return true;
}
