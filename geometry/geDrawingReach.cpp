/*
 * Turns the header's reach tests into exceptions: each overload returns silently when its values
 * pass, and otherwise throws OutOfReachException through the shared Refuse, carrying the caller's
 * class name.
 */
#include "geometry/geDrawingReach.h"

#include "platform/OutOfReachException.h"

#include <string>

namespace {

[[noreturn]] void Refuse(const char* className)
{
    throw OutOfReachException(className);
}

} // namespace

void dz::geometry::RequireWithinReach(std::initializer_list<double> values, const char* className)
{
    if (!AllWithinDrawingReach(values))
        Refuse(className);
}

void dz::geometry::RequireWithinReach(const gePoint2& p, const char* className)
{
    if (!WithinDrawingReach(p))
        Refuse(className);
}

void dz::geometry::RequireWithinReach(const gePoint3& p, const char* className)
{
    if (!WithinDrawingReach(p))
        Refuse(className);
}
