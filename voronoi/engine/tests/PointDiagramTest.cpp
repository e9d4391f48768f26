#include "voronoi/engine/tests/DiagramChecker.h"

#include "util/CRunTimeRandom.h"
#include "voronoi/engine/points/vdCircles.h"
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/tests/EngineTestContext.h"
#include "voronoi/engine/vdDiagram.h"
#include "voronoi/engine/vdEngine.h"
#include "voronoi/engine/vdPhases.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

using namespace vd::engine;

namespace {

using Points = std::vector<std::pair<double, double>>;

void ComputePoints(const Points& points)
{
    ResetEngineContext();
    ResetEngine();
    SetFarDistance();
    for (const auto& [x, y] : points)
        AddPoint(x, y);
    ComputeVoronoi(vdComputeOptions{});
}

Points RandomPoints(int count, unsigned seed)
{
    CRunTimeRandom random(seed);
    Points points;
    for (int i = 0; i < count; ++i) {
        const double x = random.Next() * 1000.0 + random.Next() / 32768.0;
        const double y = random.Next() * 1000.0 + random.Next() / 32768.0;
        points.emplace_back(x, y);
    }
    return points;
}

struct PointCase {
    const char* name;
    Points points;
    int expectedInputPoints; // after merging duplicates
};

Points GridPoints(int n)
{
    Points points;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            points.emplace_back(i, j);
    return points;
}

Points CirclePoints(int n)
{
    Points points{{0.0, 0.0}};
    for (int i = 0; i < n; ++i) {
        const double angle = 2 * std::numbers::pi * i / n;
        points.emplace_back(std::cos(angle), std::sin(angle));
    }
    return points;
}

Points CollinearPoints(int n)
{
    Points points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(0.5 * i, 0.25 * i + 3.0);
    return points;
}

Points WithDuplicates(double offset)
{
    Points points = RandomPoints(200, 7);
    for (int i = 0; i < 200; i += 3)
        points.emplace_back(points[static_cast<std::size_t>(i)].first + offset, points[static_cast<std::size_t>(i)].second);
    return points;
}

// A dense cluster in a wide box: too crowded for the bucket grid, so the
// search moves to the point tree after the sample.
Points ClusterInWideBox()
{
    Points points = RandomPoints(8000, 9);
    for (auto& [x, y] : points) {
        x = x * 1e-9;
        y = y * 1e-9;
    }
    points.emplace_back(1000.0, 1000.0);
    points.emplace_back(-1000.0, 500.0);
    return points;
}

std::vector<PointCase> Cases()
{
    return {
        {"one point", {{5.0, 5.0}}, 1},
        {"two points", {{0.0, 0.0}, {1.0, 0.0}}, 2},
        {"ten random", RandomPoints(10, 1), 10},
        {"thousand random", RandomPoints(1000, 2), 1000},
        {"ten thousand random", RandomPoints(10000, 3), 10000},
        {"grid 100 x 100", GridPoints(100), 10000},
        {"collinear", CollinearPoints(300), 300},
        {"on one circle", CirclePoints(256), 257},
        {"exact duplicates", WithDuplicates(0.0), 200},
        {"near duplicates", WithDuplicates(1e-12 * 32768000.0), 200},
        {"cluster in a wide box", ClusterInWideBox(), 8002},
    };
}

TEST(PointDiagram, EveryInputGivesAValidDiagram)
{
    for (const PointCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        ComputePoints(c.points);
        const DiagramCheckResult check = CheckDiagram();
        EXPECT_TRUE(check.Ok()) << check.Summary();
        int live = 0;
        for (int i = 2; i < Engine().points.Count() - 2; ++i)
            live += Engine().points[i].duplicate ? 0 : 1;
        EXPECT_EQ(live, c.expectedInputPoints);
    }
}

TEST(PointDiagram, NearDuplicatesAreMergedThroughARestart)
{
    ComputePoints(WithDuplicates(1e-12 * 32768000.0));
    EXPECT_GT(Engine().restartCount, 0);
    ComputePoints(WithDuplicates(0.0));
    EXPECT_EQ(Engine().restartCount, 0);
}

TEST(DiagramChecker, FindsABrokenRingAndAWrongNode)
{
    ComputePoints(RandomPoints(50, 4));
    ASSERT_TRUE(CheckDiagram().Ok());
    // A node moved off its place is no longer equidistant from its sites.
    const int node = Engine().edges[Engine().points[10].vdEdge].startNode;
    Engine().nodes[node].x += 1e-3;
    EXPECT_FALSE(CheckDiagram().Ok());
    Engine().nodes[node].x -= 1e-3;
    // One link pointing elsewhere breaks the inverse relation and the rings.
    VDEdge& edge = Engine().edges[Engine().points[10].vdEdge];
    std::swap(edge.startCcw, edge.startCw);
    EXPECT_FALSE(CheckDiagram().Ok());
}

// An insertion computes each new node from the sites around it in the
// order its edges give them: every node must still be, to the bit, the
// circle its three sites give in index order.
TEST(PointDiagram, EveryNodeIsTheCircleOfItsThreeSites)
{
    for (const PointCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        ComputePoints(c.points);
        const vdEngineContext& engine = Engine();
        int compared = 0;
        // The first four nodes are the far corners of the initial diagram.
        for (int node = 4; node < engine.nodes.Count(); ++node) {
            const VDNode& n = engine.nodes[node];
            if (n.status == NodeStatus::Freed || n.degreeTwo || n.edge < 0)
                continue;
            int sites[3];
            int edge = n.edge;
            bool threePoints = true;
            for (int k = 0; k < 3; ++k) {
                sites[k] = SiteCcwOf(edge, node);
                threePoints = threePoints && sites[k] >= 0 && SiteKindCcwOf(edge, node) == SiteKind::Point;
                edge = NextCcw(edge, node);
            }
            if (!threePoints || edge != n.edge)
                continue;
            double x = 0.0, y = 0.0, r2 = 0.0;
            NodeOfThreePoints(sites[0], sites[1], sites[2], x, y, r2);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(x), std::bit_cast<std::uint64_t>(n.x)) << "node " << node;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(y), std::bit_cast<std::uint64_t>(n.y)) << "node " << node;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(r2), std::bit_cast<std::uint64_t>(n.clearance)) << "node " << node;
            ++compared;
        }
        if (c.expectedInputPoints >= 10)
            EXPECT_GT(compared, c.expectedInputPoints / 2);
    }
}

TEST(PointDiagram, AHundredThousandRandomPointsStayValid)
{
    ComputePoints(RandomPoints(100000, 11));
    const DiagramCheckResult check = CheckDiagram();
    EXPECT_TRUE(check.Ok()) << check.Summary();
    // Every input point has a cell: each of the 100,004 sites is one face.
    EXPECT_EQ(check.faces, 100004 + 1);
}

// Three points on one slanted line, the middle one placed by rounded
// arithmetic: the bisectors of their chords are parallel only within
// rounding, and their "meeting point" lies anywhere far off. In every
// order the circle counts as undefined and the stand-in centre lies among
// the points, while a triangle thin but real still has its circle.
TEST(CircleThroughThreePoints, PointsOnOneLineWithinRoundingHaveNoCircle)
{
    struct Line {
        double ax, ay, cx, cy;
    };
    const Line lines[] = {{0.1, 0.2, 0.7, 0.9}, {0.31, 0.77, 0.93, 0.11}, {0.0, 0.0, 0.3, 1.0}, {0.05, 0.6, 0.95, 0.61}};
    const double shares[] = {0.25, 1.0 / 3.0, 0.5, 0.7, 0.9};
    for (const Line& line : lines)
        for (double t : shares) {
            const double bx = line.ax + t * (line.cx - line.ax);
            const double by = line.ay + t * (line.cy - line.ay);
            const double x[3] = {line.ax, bx, line.cx};
            const double y[3] = {line.ay, by, line.cy};
            const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
            for (const auto& o : orders) {
                SCOPED_TRACE(testing::Message() << "line from (" << line.ax << ", " << line.ay << "), share " << t
                                                << ", order " << o[0] << o[1] << o[2]);
                double centreX = 0.0, centreY = 0.0, r2 = 0.0;
                EXPECT_FALSE(CircleThroughThreePoints(x[o[0]], y[o[0]], x[o[1]], y[o[1]], x[o[2]], y[o[2]], centreX,
                                                      centreY, r2));
                EXPECT_LE(std::fabs(centreX), 1.0);
                EXPECT_LE(std::fabs(centreY), 1.0);
            }
        }

    // The middle point 2e-9 off the line (the chords' directions differ by
    // a sine of 1e-8): a circle of radius 1e7, found in every order.
    const double h = 0.400000002 - 0.4;
    const double x[3] = {0.1, 0.3, 0.5};
    const double y[3] = {0.4, 0.4 + h, 0.4};
    const double centreY = 0.4 + (h * h - 0.04) / (2 * h);
    for (const int first : {0, 1, 2}) {
        const int second = (first + 1) % 3, third = (first + 2) % 3;
        double cx = 0.0, cy = 0.0, r2 = 0.0;
        ASSERT_TRUE(CircleThroughThreePoints(x[first], y[first], x[second], y[second], x[third], y[third], cx, cy, r2));
        EXPECT_NEAR(cx, 0.3, 1e-9);
        EXPECT_NEAR(cy, centreY, 1e-6 * std::fabs(centreY));
        EXPECT_NEAR(std::sqrt(r2), std::fabs(centreY - 0.4), 1e-6 * std::fabs(centreY));
    }
}

// Two points a hair apart (twin vertices of a drawing) and a third far
// off: in every order the centre is as far from the far point as from the
// twins, within rounding. Solved from the far point, the two long chords
// nearly cancel in their cross product, and the far point came out off
// the circle by up to 2e-7 of the radius.
TEST(CircleThroughThreePoints, TwinPointsAndAFarOneGetTheirCircleInEveryOrder)
{
    struct Triangle {
        double x[3], y[3];
    };
    const Triangle triangles[] = {
        {{-1.01, 0.5000327, 0.5000339}, {2.01, 0.50000327, 0.50000339}},
        {{-1.01, 0.50004110000000002, 0.50004350000000009}, {2.0099999999999998, 0.50000411, 0.50000434999999999}},
        {{0.1, 0.7300000001, 0.73}, {0.9, 0.2, 0.2000000003}},
    };
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const Triangle& t : triangles)
        for (const auto& o : orders) {
            SCOPED_TRACE(testing::Message() << "far point (" << t.x[0] << ", " << t.y[0] << "), order " << o[0] << o[1]
                                            << o[2]);
            double cx = 0.0, cy = 0.0, r2 = 0.0;
            ASSERT_TRUE(CircleThroughThreePoints(t.x[o[0]], t.y[o[0]], t.x[o[1]], t.y[o[1]], t.x[o[2]], t.y[o[2]], cx,
                                                 cy, r2));
            const double radius = std::sqrt(r2);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(std::hypot(t.x[i] - cx, t.y[i] - cy), radius, 1e-14 * radius) << "point " << i;
        }
}

} // namespace
