/*
 * Runs a table of point triples through the circle computation and checks the flag, centre and
 * squared radius, including the fallback values expected when no circle exists.
 */
#include "voronoi/engine/vdCircleThroughThreePoints.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CircleThroughThreePoints, CentreAndSquaredRadiusOrAStandInWhenNoneExists)
{
    struct Case {
        const char* name;
        double ax, ay, bx, by, cx, cy;
        bool defined;
        // A negative r2 marks a row whose x and y are ignored.
        double x, y, r2;
    };
    // The collinear row's 16/9 is the squared distance from the centroid (4/3, 0) to the first
    // point.
    const Case cases[] = {
        {"right angle", 0, 0, 2, 0, 0, 2, true, 1, 1, 2},
        {"any order", 0, 2, 0, 0, 2, 0, true, 1, 1, 2},
        {"flat triangle (checked for equal distances)", 0, 0, 1, 0, 2, 1e-3, true, 0, 0, -1},
        {"collinear: centroid", 0, 0, 1, 0, 3, 0, false, 4.0 / 3.0, 0, 16.0 / 9.0},
        {"coincident pair", 1, 1, 1, 1, 3, 1, false, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CircleThroughPoints circle = CircleThroughThreePoints(c.ax, c.ay, c.bx, c.by, c.cx, c.cy);
        EXPECT_EQ(circle.defined, c.defined);
        if (c.r2 < 0.0) {
            // Equidistant from the three points.
            const double ra = std::hypot(c.ax - circle.centreX, c.ay - circle.centreY);
            const double rc = std::hypot(c.cx - circle.centreX, c.cy - circle.centreY);
            // The flat triangle's centre lies near (0.5, 1000), so the slack scales with the
            // radius, to about 1e-6; 1e-15 would be below rounding.
            EXPECT_NEAR(ra, rc, 1e-9 * ra);
            EXPECT_NEAR(circle.radiusSquared, ra * ra, 1e-9 * ra * ra);
            continue;
        }
        EXPECT_NEAR(circle.centreX, c.x, 1e-15);
        EXPECT_NEAR(circle.centreY, c.y, 1e-15);
        EXPECT_NEAR(circle.radiusSquared, c.r2, 1e-15);
    }
}

} // namespace
