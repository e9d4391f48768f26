#pragma once
// Plane and ray of 3D-view picking.

#include "geometry/gePoint3.h"
#include "platform/Export.h"

struct DZ_EXPORT geRay {
    gePoint3 origin;
    geVector3 direction;
};

// The points p with normal · p = offset.
struct DZ_EXPORT gePlane {
    geVector3 normal;
    double offset = 0.0;

    // The ray parameter where the ray meets the plane; false (t = 0) when the
    // ray runs parallel to it (|normal · direction| < 1e-14).
    bool LineParameter(const geRay& ray, double& t) const;
    // The meeting point; false when parallel, or when behind the origin and
    // allowBehind is not set.
    bool IntersectRay(const geRay& ray, gePoint3& point, bool allowBehind) const;
};
