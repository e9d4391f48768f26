#pragma once
// The point functions the custom entities' geometric operations use.
// Angles are in radians, counter-clockwise; z goes along unchanged unless
// a function says otherwise.

#include "geometry/gePoint3.h"
#include "platform/Export.h"

#include <QString>

namespace dz::import {

// The point turned about the base point by the angle.
DZ_EXPORT gePoint3 vuRotatePoint(const gePoint3& point, const gePoint3& base, double angle);
// The point moved by the distance in the direction of the angle.
DZ_EXPORT gePoint3 vuPolarPoint(const gePoint3& point, double angle, double distance);
// The point scaled about the base point, per axis.
DZ_EXPORT gePoint3 vuScalePoint(const gePoint3& point, const gePoint3& base, double factorX, double factorY,
                                double factorZ);
// The point mirrored in the line through a and b (in x and y); the point
// itself when a and b coincide.
DZ_EXPORT gePoint3 vuMirrorPoint(const gePoint3& point, const gePoint3& a, const gePoint3& b);
// The direction from one point to another, from 0 up to 2 pi.
DZ_EXPORT double vuGetAngle(const gePoint3& from, const gePoint3& to);
// The distance in x and y.
DZ_EXPORT double vuGetDist(const gePoint3& a, const gePoint3& b);
// The number with that many decimals and a decimal point.
DZ_EXPORT QString vuNumToStr(double value, int decimals);

} // namespace dz::import
