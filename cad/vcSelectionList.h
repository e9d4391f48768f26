#pragma once
// The drawing objects the user has selected, in selection order. The
// selection borrows its objects; it keeps each object's selected flag in
// step with membership, caches the union of the selected boxes, counts
// changes, and lets monitors veto a selection and hear about every change.
//
// CONTRACT
// - An object is a member exactly when its selected flag is set; every
//   adding and removing path keeps both in step (Reset alone forgets
//   objects without touching them, for objects already deleted).
// - An object is selected at most once: adding a member again is refused.
// - AppendList never takes an object out of its source unless it is
//   selected, and never takes objects from an owning list (they would be
//   left without owner): that is refused with nothing changed.
// - The class query answers vcCadObjectList.

#include "cad/vcCadObjectList.h"
#include "geometry/geBox2.h"
#include "platform/Export.h"

#include <functional>
#include <list>

class vcSelectionMonitor;
struct CRuntimeClass;
struct vCursorHitRequest;

class DZ_EXPORT vcSelectionList : public vcCadObjectList {
public:
    vcSelectionList();
    // Clears (monitors hear it), then unregisters the remaining monitors.
    ~vcSelectionList() override;

    // All monitors accept the object.
    bool CanSelect(vcCadObject* object) const;
    // Where a new member goes, and whether the caller adds several objects
    // as one change and finishes it with GroupSelectionFinished.
    struct AddOptions {
        bool atTail = true;
        bool grouping = false;
    };
    // False when refused by a monitor, already selected, or null. Unless
    // grouping, the change is finished (count raised, monitors told).
    bool Add(vcCadObject* object, const AddOptions& options);
    bool Add(vcCadObject* object) { return Add(object, AddOptions{}); }
    // Clears the object's selected flag first; false when it is not a
    // member.
    bool Remove(vcCadObject* object, bool grouping);
    void Clear();
    // Forgets every object without touching it.
    void Reset();
    void GroupSelectionFinished();
    int RemoveOnLayer(const GUID& layerId);
    int RemoveOfKind(const CRuntimeClass* kind);
    bool HasObjectsOfKind(const CRuntimeClass* kind, bool only) const;
    const geBox2& GetBoundingBox() const;
    // A member changed its shape in place (node editing): the box is
    // measured again on its next use.
    void InvalidateBounds() { boundsValid_ = false; }
    // The first visible member, in selection order, that reports a hit.
    bool HitTest(vCursorHitRequest& request);
    int GetChangeCount() const { return changeCount_; }

    // Registered at the head, so later monitors hear first. False for null
    // or a monitor already registered.
    bool AddMonitor(vcSelectionMonitor* monitor);
    bool RemoveMonitor(vcSelectionMonitor* monitor);

    bool AddHead(vcCadObject* object) override;
    bool AddTail(vcCadObject* object) override;
    vcCadObject* RemoveHead() override;
    vcCadObject* RemoveTail() override;
    vcCadObject* RemoveAt(Position position) override;
    bool AppendList(vcCadObjectList* source, bool remove) override;
    void Transform(const geMatrix3& m) override;

private:
    void TellSelected(vcCadObject* object);
    void TellDeselected(vcCadObject* object);
    // Removes after the base removal: flag, bounds, monitors, count.
    vcCadObject* FinishRemoval(vcCadObject* object);
    int RemoveWhere(const std::function<bool(const vcCadObject&)>& matches);

    mutable geBox2 bounds_;
    mutable bool boundsValid_ = false;
    std::list<vcSelectionMonitor*> monitors_;
    int changeCount_ = 0;
};

namespace dz::cad {

// The select tool's corner handles are kinds 4 to 7.
DZ_EXPORT bool IsCornerHandleKind(int kind);

} // namespace dz::cad
