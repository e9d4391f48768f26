/*
 * Changes membership together with what depends on it: the object's selected flag, the cached box
 * and what the monitors know. A new object has to pass the monitors' veto before it is linked. A
 * finished change ends in GroupSelectionFinished, the one place that raises the count, so a caller
 * that groups several calls has to call it once at the end. Changes only mark the box stale; it is
 * measured when next asked for. Clear and Reset report the selection as cleared and name no single
 * object.
 */
#include "cad/vcSelectionList.h"

#include "cad/vCursorHitRequest.h"
#include "cad/vcCadObject.h"
#include "cad/vcSelectionMonitor.h"

#include <algorithm>

namespace {
constexpr int kFirstCornerHandle = 4;
constexpr int kLastCornerHandle = 7;
} // namespace

// Both ends belong to the range: 4 and 7 pass, 3 and 8 do not.
bool dz::cad::IsCornerHandleKind(int kind)
{
    return kind >= kFirstCornerHandle && kind <= kLastCornerHandle;
}

// Found by object: removing each of many members from a large selection
// must not walk it each time.
vcSelectionList::vcSelectionList() : vcCadObjectList(Ownership::borrowing, Lookup::byObject) {}

// ForgetList empties each monitor's back pointer, so a monitor that outlives the list does not
// call RemoveMonitor on it from its own destructor.
vcSelectionList::~vcSelectionList()
{
    Clear();
    for (vcSelectionMonitor* monitor : monitors_)
        monitor->ForgetList();
    monitors_.clear();
}

// One refusal is enough, and monitors after it are not asked. Without monitors the answer is true.
bool vcSelectionList::CanSelect(vcCadObject* object) const
{
    return std::all_of(monitors_.begin(), monitors_.end(),
                       [object](vcSelectionMonitor* monitor) { return monitor->CanSelect(object); });
}

// The loop holds an iterator into monitors_, so a monitor must not detach itself during the call;
// the same goes for the other notifications.
void vcSelectionList::TellSelected(vcCadObject* object)
{
    for (vcSelectionMonitor* monitor : monitors_)
        monitor->OnObjectSelected(object);
}

void vcSelectionList::TellDeselected(vcCadObject* object)
{
    for (vcSelectionMonitor* monitor : monitors_)
        monitor->OnObjectDeselected(object);
}

// Three objects added with grouping set and finished by one call here raise the count by 1, not by
// 3.
void vcSelectionList::GroupSelectionFinished()
{
    ++changeCount_;
    for (vcSelectionMonitor* monitor : monitors_)
        monitor->OnSelectionChanged();
}

bool vcSelectionList::Add(vcCadObject* object, const AddOptions& options)
{
    if (!object)
        return false;
    // The flag says whether the object is a member; the list is searched
    // only to confirm it, so a selection of n objects stays linear to make.
    if (object->IsSelected() && Contains(object))
        return false;
    // The veto comes before the first change, so a refused object keeps its flag and the list
    // stays as it was.
    if (!CanSelect(object))
        return false;
    Link(object, options.atTail);
    object->SetFlag(vcFlagSelected, true);
    boundsValid_ = false;
    TellSelected(object);
    if (!options.grouping)
        GroupSelectionFinished();
    return true;
}

// With grouping set the caller owes a GroupSelectionFinished, or the count and OnSelectionChanged
// miss the removal.
bool vcSelectionList::Remove(vcCadObject* object, bool grouping)
{
    if (!object)
        return false;
    object->SetFlag(vcFlagSelected, false);
    const Position position = Find(object);
    if (position == end())
        return false;
    Unlink(position);
    boundsValid_ = false;
    TellDeselected(object);
    if (!grouping)
        GroupSelectionFinished();
    return true;
}

bool vcSelectionList::AddHead(vcCadObject* object)
{
    return Add(object, {.atTail = false});
}

bool vcSelectionList::AddTail(vcCadObject* object)
{
    return Add(object);
}

// Shared end of RemoveHead, RemoveTail and RemoveAt, which pass in what Unlink returned. The
// object is already out of the list when monitors hear of it, and each call counts as a change of
// its own.
vcCadObject* vcSelectionList::FinishRemoval(vcCadObject* object)
{
    if (!object)
        return nullptr;
    object->SetFlag(vcFlagSelected, false);
    boundsValid_ = false;
    TellDeselected(object);
    GroupSelectionFinished();
    return object;
}

vcCadObject* vcSelectionList::RemoveHead()
{
    if (IsEmpty())
        return nullptr;
    return FinishRemoval(Unlink(begin()));
}

vcCadObject* vcSelectionList::RemoveTail()
{
    if (IsEmpty())
        return nullptr;
    return FinishRemoval(Unlink(std::prev(end())));
}

// The position must be that of a member of this list; only the empty list is checked for.
vcCadObject* vcSelectionList::RemoveAt(Position position)
{
    if (IsEmpty())
        return nullptr;
    return FinishRemoval(Unlink(position));
}

// True means the list was walked, not that something was added: a source whose objects are all
// refused still raises the count and tells the monitors.
bool vcSelectionList::AppendList(vcCadObjectList* source, bool remove)
{
    if (!source || source == this)
        return false;
    // Unlinked from an owning list, the objects would be left without owner.
    if (remove && source->OwnsObjects())
        return false;
    for (Position p = source->begin(); p != source->end();) {
        vcCadObject* object = *p;
        // The flag alone does not prove membership here, since the source may itself be a
        // selection whose members carry it.
        const bool member = object->IsSelected() && Contains(object);
        if (member || !CanSelect(object)) {
            ++p;  // refused: it stays in its source
            continue;
        }
        // Removal has to come before the flag is set below: if the source is another selection,
        // its RemoveAt lowers the flag of the object. The successor is taken first because p
        // leaves the source with the object.
        if (remove) {
            const Position next = std::next(p);
            source->RemoveAt(p);
            p = next;
        } else {
            ++p;
        }
        Link(object, true);
        object->SetFlag(vcFlagSelected, true);
        TellSelected(object);
    }
    boundsValid_ = false;
    GroupSelectionFinished();
    return true;
}

// Flags are lowered while the objects can still be reached; Reset then unlinks them. An empty
// selection is reported as cleared and counted too.
void vcSelectionList::Clear()
{
    for (vcCadObject* object : *this)
        object->SetFlag(vcFlagSelected, false);
    Reset();
}

// No object is dereferenced here, so members may already be deleted; calling Clear in that case
// would write to them.
void vcSelectionList::Reset()
{
    UnlinkAll();
    boundsValid_ = false;
    for (vcSelectionMonitor* monitor : monitors_)
        monitor->OnSelectionCleared();
    GroupSelectionFinished();
}

// Removes all matches as one change, so the count rises once however many go, and not at all when
// nothing matches.
int vcSelectionList::RemoveWhere(const std::function<bool(const vcCadObject&)>& matches)
{
    int removed = 0;
    for (Position p = begin(); p != end();) {
        vcCadObject* object = *p;
        if (!matches(*object)) {
            ++p;
            continue;
        }
        object->SetFlag(vcFlagSelected, false);
        TellDeselected(object);
        // The successor is fetched while p is still linked.
        const Position next = std::next(p);
        Unlink(p);
        p = next;
        ++removed;
    }
    if (removed > 0) {
        boundsValid_ = false;
        GroupSelectionFinished();
    }
    return removed;
}

int vcSelectionList::RemoveOnLayer(const GUID& layerId)
{
    return RemoveWhere([&layerId](const vcCadObject& object) { return object.GetLayerId() == layerId; });
}

int vcSelectionList::RemoveOfKind(const CRuntimeClass* kind)
{
    if (!kind)
        return 0;
    return RemoveWhere([kind](const vcCadObject& object) { return object.IsKindOf(kind); });
}

bool vcSelectionList::HasObjectsOfKind(const CRuntimeClass* kind, bool only) const
{
    // Tested first because all_of over an empty list would answer true.
    if (IsEmpty() || !kind)
        return false;
    const auto isKind = [kind](const vcCadObject* object) { return object->IsKindOf(kind); };
    if (only)
        return std::all_of(begin(), end(), isKind);
    return std::any_of(begin(), end(), isKind);
}

// The reference is to the cached box, whose content changes when a later call measures again. An
// empty selection leaves it invalid.
const geBox2& vcSelectionList::GetBoundingBox() const
{
    if (!boundsValid_) {
        bounds_.SetInvalid();
        for (const vcCadObject* object : *this)
            bounds_.Merge(object->GetBoundingBox());
        boundsValid_ = true;
    }
    return bounds_;
}

bool vcSelectionList::HitTest(vCursorHitRequest& request)
{
    for (vcCadObject* object : *this) {
        if (object->IsVisible() && object->HitTest(request))
            return true;
    }
    return false;
}

// Monitors hear of it after the base class has run and get OnSelectionTransformed only; membership
// is unchanged, so the count is too.
void vcSelectionList::Transform(const geMatrix3& m)
{
    boundsValid_ = false;
    vcCadObjectList::Transform(m);
    for (vcSelectionMonitor* monitor : monitors_)
        monitor->OnSelectionTransformed();
}

// Does not set the monitor's own list pointer; Attach does that once this has returned true.
bool vcSelectionList::AddMonitor(vcSelectionMonitor* monitor)
{
    if (!monitor || std::find(monitors_.begin(), monitors_.end(), monitor) != monitors_.end())
        return false;
    monitors_.push_front(monitor);
    return true;
}

bool vcSelectionList::RemoveMonitor(vcSelectionMonitor* monitor)
{
    const auto found = std::find(monitors_.begin(), monitors_.end(), monitor);
    if (found == monitors_.end())
        return false;
    monitors_.erase(found);
    monitor->ForgetList();
    return true;
}
