#pragma once
// The interface through which the Voronoi walkers write lines and arcs into
// the contour they are building. vdContour implements it.

#include "geometry/gePoint3.h"
#include "platform/Export.h"

class DZ_EXPORT vdVoronoiPathBuilder {
public:
    virtual ~vdVoronoiPathBuilder() = default;
    // A NormalLine from p1 to p2, joined to the current end by its midpoint.
    virtual bool AddLine(const gePoint3& p1, const gePoint3& p2) = 0;
    // An Arc from p1 to p2; the contour ignores the extra argument, which the
    // walkers pass on.
    virtual bool AddArc(const gePoint3& p1, const gePoint3& p2, double bulge, double extra) = 0;
    // Whether a new piece starting at the point continues the path: false for
    // an unset coordinate, true for an empty path, else whether the point is
    // within the tolerance of the current end.
    virtual bool IsConnectedTo(const gePoint3& point) const = 0;
};
