#pragma once
// Helpers the tool kinds share to build their outlines and check their own
// values.

#include "geometry/gePoint2.h"

#include <memory>
#include <vector>

class veContourData;
class vdContour;

namespace mcToolShapes {

// The tolerance of outlines built from arcs.
double ContourTolerance(bool inMM);
// An outline of straight lines through the points; null when it cannot be
// made.
std::unique_ptr<veContourData> FromPoints(const std::vector<gePoint2>& points);
// The record of an outline built as a contour.
std::unique_ptr<veContourData> FromContour(const vdContour& contour);
// An included angle that gives a slope that is neither 0 nor endless:
// finite, above 0 and below 180 degrees.
bool IsUsableConeAngle(double degrees);
// tan(degrees), degrees given as degrees.
double TanDegrees(double degrees);

} // namespace mcToolShapes
