#pragma once
// What a hit test found under the cursor: the kind of hit (chosen by the
// object kind that was hit), the object, the point of the object that was
// hit and its squared distance to the cursor. Kinds add their own fields
// (vcCadContourHitInfo); tools tell them apart by run-time class.

#include "geometry/gePoint2.h"
#include "platform/CObject.h"
#include "platform/Export.h"

class vcCadObject;

class DZ_EXPORT vCursorHitInfo : public CObject {
    DECLARE_DYNAMIC(vCursorHitInfo)
public:
    // Squared distance = |cursor - hit|^2.
    vCursorHitInfo(int kind, vcCadObject* object, const gePoint2& hitPoint, const gePoint2& cursorPoint);

    int Kind() const { return kind_; }
    vcCadObject* Object() const { return object_; }
    // Groups report themselves in place of the member that was hit.
    void SetObject(vcCadObject* object) { object_ = object; }
    const gePoint2& HitPoint() const { return hitPoint_; }
    double DistanceSq() const { return distanceSq_; }

private:
    int kind_;
    vcCadObject* object_;  // not owned
    gePoint2 hitPoint_;
    double distanceSq_;
};
