/*
 * Builds the record of a contour hit, keeping the contour in its own type beside the base class
 * data.
 */
#include "cad/vcCadContourHitInfo.h"

#include "cad/vcCadContour.h"

IMPLEMENT_DYNAMIC(vcCadContourHitInfo, vCursorHitInfo)

vcCadContourHitInfo::vcCadContourHitInfo(int kind, vcCadContour* contour, const gePoint2& hitPoint,
                                         const gePoint2& cursorPoint)
    : vCursorHitInfo(kind, contour, hitPoint, cursorPoint), contour_(contour)
{
}
