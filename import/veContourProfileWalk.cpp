/*
 * Adapts a contour record to the interpolator's point walk: arcs arrive flattened, and each
 * point's code passes through as its place.
 */
#include "import/veContourProfileWalk.h"

#include "import/veContourData.h"

utProfileWalk dz::import::MakeProfileWalk(const veContourData& profile)
{
    return [&profile](double tolerance, const utProfilePointVisitor& visit) {
        return profile.ForEachPoint(
            [&visit](const gePoint2& p, int code, int, bool) {
                return visit(p.x, p.y, static_cast<utPointPlace>(code));
            },
            tolerance, false);
    };
}
