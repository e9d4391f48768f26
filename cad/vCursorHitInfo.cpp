/*
 * Works out the squared distance once, at construction, without a square root: offsets of 3 and 4
 * give 25.
 */
#include "cad/vCursorHitInfo.h"

IMPLEMENT_DYNAMIC(vCursorHitInfo, CObject)

vCursorHitInfo::vCursorHitInfo(int kind, vcCadObject* object, const gePoint2& hitPoint, const gePoint2& cursorPoint)
    : kind_(kind), object_(object), hitPoint_(hitPoint),
      distanceSq_((cursorPoint.x - hitPoint.x) * (cursorPoint.x - hitPoint.x) +
                  (cursorPoint.y - hitPoint.y) * (cursorPoint.y - hitPoint.y))
{
}
