/*
 * Squares the tolerance once, ready for comparison with squared distances.
 */
#include "cad/vCursorHitRequest.h"

vCursorHitRequest::vCursorHitRequest(vcCanvas* canvasIn, const gePoint2& pointIn, double toleranceIn, int maskIn)
    : canvas(canvasIn), point(pointIn), tolerance(toleranceIn), toleranceSq(toleranceIn * toleranceIn), mask(maskIn)
{
}
