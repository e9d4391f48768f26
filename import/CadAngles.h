#pragma once
// Angles of drawing files into turns the program can compute with. A file
// may store any finite number of degrees (or radians): 1e308 degrees is a
// real direction, but multiplied by pi it overflows, and an angle added to
// one that large is lost in its rounding. Every angle the drawing readers
// turn into sines, cosines or a rotation is brought within one turn first.

#include "geometry/geMatrix3.h"

#include <cmath>
#include <numbers>

namespace dz::import {

// For sweeps already brought within (0, 360] from reduced angles: a whole
// turn stays a whole turn.
inline constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// The angle less whole turns, in (-360, 360), the sign kept. Exact: fmod
// of two doubles has no rounding, so 1e308 degrees becomes the direction
// it stands for, and an angle within a turn comes back bit for bit.
inline double OneTurnDegrees(double degrees)
{
    return std::fmod(degrees, 360.0);
}

inline double DegreesToRadians(double degrees)
{
    return OneTurnDegrees(degrees) * kRadiansPerDegree;
}

// The angle less whole turns, in [-pi, pi] beyond a turn (within a turn it
// comes back as it was). A multiple of the double nearest 2 pi is not a
// whole turn, so the reduction goes through the sine and cosine, which the
// C library computes for any finite argument as the true angle's.
inline double OneTurnRadians(double radians)
{
    if (std::fabs(radians) <= 2.0 * std::numbers::pi)
        return radians;
    return std::atan2(std::sin(radians), std::cos(radians));
}

inline double RadiansToDegrees(double radians)
{
    return OneTurnRadians(radians) * (180.0 / std::numbers::pi);
}

// The angle as a turn between -180 and 180 degrees, for slants: 345
// degrees leans as -15 does.
inline double HalfTurnDegrees(double degrees)
{
    return std::remainder(degrees, 360.0);
}

// A counter-clockwise turn about the origin by the file's degrees.
inline geMatrix3 TurnOfDegrees(double degrees)
{
    return dz::geometry::RotationMatrix2D(gePoint2(0.0, 0.0), OneTurnDegrees(degrees));
}

} // namespace dz::import
