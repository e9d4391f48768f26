/*
 * Finds where a ray meets a plane: LineParameter solves for the parameter t and IntersectRay turns
 * it into a point.
 */
#include "geometry/gePlane.h"

namespace {
constexpr double kParallelEpsilon = 1e-14;
}

bool gePlane::LineParameter(const geRay& ray, double& t) const
{
    const double den = DotProduct(normal, ray.direction);
    if (std::fabs(den) < kParallelEpsilon) {
        t = 0.0;
        return false;
    }
    const geVector3 o{ray.origin.x, ray.origin.y, ray.origin.z};
    // From normal · (origin + t·direction) = offset; t counts lengths of direction, which need not
    // be a unit vector.
    t = (offset - DotProduct(normal, o)) / den;
    return true;
}

bool gePlane::IntersectRay(const geRay& ray, gePoint3& point, bool allowBehind) const
{
    double t = 0.0;
    if (!LineParameter(ray, t))
        return false;
    if (t < 0.0 && !allowBehind)
        return false;
    point = ray.origin + ray.direction * t;
    return true;
}
