// The engine's segment diagram against Boost.Polygon's on inputs both take:
// non-crossing polygons on an integer grid. Inside the polygons, the
// engine's nodes of degree three and more must sit where Boost's vertices
// sit, once coincident positions are merged.

#include "voronoi/engine/tests/DiagramChecker.h"

#include "util/CRunTimeRandom.h"
#include "voronoi/engine/sites/vdInsertionOrder.h"
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/tests/EngineTestContext.h"
#include "voronoi/engine/vdEngine.h"
#include "voronoi/engine/vdPhases.h"

#include <boost/polygon/segment_data.hpp>
#include <boost/polygon/voronoi.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace vd::engine;

namespace {

struct XY {
    double x;
    double y;
};
using Polygon = std::vector<XY>;

// A star-shaped polygon around (cx, cy): vertices at increasing angles and
// random radii, rounded to the grid. Radii stay large against the rounding,
// so the polygon is simple.
Polygon RandomStarPolygon(CRunTimeRandom& random, double cx, double cy, int vertices, double radius)
{
    Polygon p;
    for (int i = 0; i < vertices; ++i) {
        const double angle = 2 * std::numbers::pi * (i + 0.2 + 0.6 * (random.Next() % 1000) / 1000.0) / vertices;
        const double r = radius * (0.3 + 0.7 * (random.Next() % 1000) / 1000.0);
        const XY q{std::round(cx + r * std::cos(angle)), std::round(cy + r * std::sin(angle))};
        if (p.empty() || q.x != p.back().x || q.y != p.back().y)
            p.push_back(q);
    }
    return p;
}

bool Inside(const Polygon& polygon, double x, double y)
{
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const XY& a = polygon[i];
        const XY& b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

double DistanceToBoundary(const Polygon& polygon, double x, double y)
{
    double best = 1e300;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const XY& a = polygon[j];
        const XY& b = polygon[i];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        best = std::min(best, std::hypot(a.x + t * dx - x, a.y + t * dy - y));
    }
    return best;
}

// Positions within `merge` of an earlier one are dropped.
std::vector<XY> MergeCoincident(std::vector<XY> points, double merge)
{
    std::sort(points.begin(), points.end(), [](const XY& a, const XY& b) { return a.x < b.x; });
    std::vector<XY> kept;
    for (const XY& p : points) {
        bool seen = false;
        for (auto it = kept.rbegin(); it != kept.rend() && p.x - it->x <= merge; ++it)
            if (std::hypot(p.x - it->x, p.y - it->y) <= merge) {
                seen = true;
                break;
            }
        if (!seen)
            kept.push_back(p);
    }
    return kept;
}

bool HasNear(const std::vector<XY>& points, const XY& p, double tolerance)
{
    for (const XY& q : points)
        if (std::hypot(p.x - q.x, p.y - q.y) <= tolerance)
            return true;
    return false;
}

// The vertices strictly inside the polygon, away from its boundary: there
// both diagrams must agree; on the boundary the engine keeps extra nodes of
// its own (at segment ends and corners).
bool Interior(const Polygon& polygon, const XY& p, double margin)
{
    return Inside(polygon, p.x, p.y) && DistanceToBoundary(polygon, p.x, p.y) > margin;
}

// The engine's nodes of degree three and more strictly inside the polygon
// sit where Boost's vertices do, and the engine's diagram is sound.
void ExpectInteriorNodesLikeBoost(const Polygon& polygon)
{
    const double size = 100000;
    const double tolerance = 1e-8 * size;
    const double margin = 1e-6 * size;

    ResetEngineContext();
    ResetEngine();
    SetFarDistance();
    const int first = AddPoint(polygon[0].x, polygon[0].y);
    int previous = first;
    for (std::size_t i = 1; i < polygon.size(); ++i)
        AddChainedSegment(previous, polygon[i].x, polygon[i].y);
    AddClosingSegment(previous, first);
    ComputeVoronoi(vdComputeOptions{});
    const DiagramCheckResult check = CheckDiagram();
    ASSERT_TRUE(check.Ok()) << check.Summary();

    const vdEngineContext& engine = Engine();
    std::vector<XY> ours;
    for (int n = 0; n < engine.nodes.Count(); ++n) {
        const VDNode& node = engine.nodes[n];
        if (node.status == NodeStatus::Freed || node.edge < 0 || node.degreeTwo)
            continue;
        const XY p{node.x / engine.scale + engine.shiftX, node.y / engine.scale + engine.shiftY};
        if (Interior(polygon, p, margin))
            ours.push_back(p);
    }

    using BoostSegment = boost::polygon::segment_data<int>;
    using BoostPoint = boost::polygon::point_data<int>;
    std::vector<BoostSegment> segments;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const XY& a = polygon[i];
        const XY& b = polygon[(i + 1) % polygon.size()];
        segments.emplace_back(BoostPoint(static_cast<int>(a.x), static_cast<int>(a.y)),
                              BoostPoint(static_cast<int>(b.x), static_cast<int>(b.y)));
    }
    boost::polygon::voronoi_diagram<double> diagram;
    boost::polygon::construct_voronoi(segments.begin(), segments.end(), &diagram);
    std::vector<XY> theirs;
    for (const auto& vertex : diagram.vertices()) {
        const XY p{vertex.x(), vertex.y()};
        if (Interior(polygon, p, margin))
            theirs.push_back(p);
    }

    ours = MergeCoincident(ours, tolerance);
    theirs = MergeCoincident(theirs, tolerance);
    ASSERT_FALSE(theirs.empty());
    EXPECT_EQ(ours.size(), theirs.size());
    for (const XY& p : ours)
        EXPECT_TRUE(HasNear(theirs, p, tolerance)) << "engine node " << p.x << " " << p.y;
    for (const XY& p : theirs)
        EXPECT_TRUE(HasNear(ours, p, tolerance)) << "Boost vertex " << p.x << " " << p.y;
}

} // namespace

TEST(SegmentBoostCrossCheck, NodesInsideRandomPolygonsMatchBoostVertices)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        CRunTimeRandom random(seed);
        ExpectInteriorNodesLikeBoost(RandomStarPolygon(random, 50000, 50000, 10 + static_cast<int>(seed * 3), 40000));
    }
}

// Enough segments for the spatial insertion order of a large phase.
TEST(SegmentBoostCrossCheck, ALargePolygonInsertedInSpatialOrderMatchesBoost)
{
    CRunTimeRandom random(7);
    ExpectInteriorNodesLikeBoost(RandomStarPolygon(random, 50000, 50000, kSpatialOrderFrom + 100, 40000));
}
