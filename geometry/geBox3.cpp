/*
 * Lists a box's corner points and clips a segment against the box one axis at a time. The
 * surviving parameter range starts as [0, 1] and passes by reference through the three slabs, each
 * of which can only narrow it. The end points are computed after the last axis, so a rejected
 * segment leaves the outputs untouched.
 */
#include "geometry/geBox3.h"

namespace {

// A direction component below this is parallel to the slab.
constexpr double kParallelEpsilon = 1e-14;

enum class SlabResult { reject, unchanged, clipped };

SlabResult ClipSlab(double o, double d, double lo, double hi, double& t0, double& t1)
{
    if (std::fabs(d) < kParallelEpsilon)
        return (o < lo || o > hi) ? SlabResult::reject : SlabResult::unchanged;
    // With lo 0, hi 10, o -5 and d 20 the slab is entered at 0.25 and left at 0.75; a negative d
    // swaps the faces.
    double tExit, tEnter;
    if (d < 0.0) {
        tExit = (lo - o) / d;
        tEnter = (hi - o) / d;
    } else {
        tExit = (hi - o) / d;
        tEnter = (lo - o) / d;
    }
    // Equality passes, so a segment ending exactly on a face shrinks to one point.
    if (t0 > tExit || tEnter > t1)
        return SlabResult::reject;
    if (t0 >= tEnter && t1 <= tExit)
        return SlabResult::unchanged;
    if (t0 < tEnter)
        t0 = tEnter;
    if (t1 > tExit)
        t1 = tExit;
    return SlabResult::clipped;
}

} // namespace

std::array<gePoint3, 8> geBox3::GetCorners() const
{
    return {{{minX, minY, minZ}, {maxX, minY, minZ}, {maxX, maxY, minZ}, {minX, maxY, minZ},
             {minX, minY, maxZ}, {maxX, minY, maxZ}, {maxX, maxY, maxZ}, {minX, maxY, maxZ}}};
}

bool geBox3::ClipSegment(const gePoint3& p, const geVector3& d, gePoint3& out1, gePoint3& out2) const
{
    double t0 = 0.0, t1 = 1.0;
    bool clipped = false;
    const double origin[3] = {p.x, p.y, p.z};
    const double dir[3] = {d.x, d.y, d.z};
    const double lo[3] = {minX, minY, minZ};
    const double hi[3] = {maxX, maxY, maxZ};
    for (int axis = 0; axis < 3; ++axis) {
        switch (ClipSlab(origin[axis], dir[axis], lo[axis], hi[axis], t0, t1)) {
        case SlabResult::reject:
            return false;
        case SlabResult::clipped:
            clipped = true;
            break;
        case SlabResult::unchanged:
            break;
        }
    }
    if (!clipped)
        return false;
    out1 = p + d * t0;
    out2 = p + d * t1;
    return true;
}
