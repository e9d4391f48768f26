#pragma once
// The drawing's reach: how far from the origin anything of a drawing may
// lie, in document units. Imported drawings are refused beyond it, and
// every coordinate or length read back from stored data (projects, the
// clipboard, undo snapshots) is checked against it where it enters, so
// that no damaged record can make a drawing, a toolpath or a view
// computation run on values no machine could reach. A million units is a
// kilometre in a metric job: far beyond any sheet, and far inside the
// range where the program's arithmetic (single-precision lengths, integer
// pixels, clipping integers) stays exact enough.

#include "geometry/gePoint2.h"
#include "geometry/gePoint3.h"
#include "platform/Export.h"

#include <cmath>
#include <initializer_list>

inline constexpr double kDrawingReach = 1e6;

// False for values beyond the reach, and for NaN.
inline bool WithinDrawingReach(double value)
{
    return std::fabs(value) <= kDrawingReach;
}

inline bool WithinDrawingReach(const gePoint2& p)
{
    return WithinDrawingReach(p.x) && WithinDrawingReach(p.y);
}

inline bool WithinDrawingReach(const gePoint3& p)
{
    return WithinDrawingReach(p.x) && WithinDrawingReach(p.y) && WithinDrawingReach(p.z);
}

// For a record's one check of what it may store, asked alike by its reader
// and its writer.
inline bool AllWithinDrawingReach(std::initializer_list<double> values)
{
    for (double value : values)
        if (!WithinDrawingReach(value))
            return false;
    return true;
}

namespace dz::geometry {

// For readers of stored data: throws OutOfReachException of the class
// unless every value lies within the reach.
DZ_EXPORT void RequireWithinReach(std::initializer_list<double> values, const char* className);
DZ_EXPORT void RequireWithinReach(const gePoint2& p, const char* className);
DZ_EXPORT void RequireWithinReach(const gePoint3& p, const char* className);

} // namespace dz::geometry
