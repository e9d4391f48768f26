// The engine against Boost.Polygon's Voronoi diagram on integer points:
// every node of the engine that belongs to the input alone (none of its
// sites is a frame corner) is one of Boost's vertices, and every Boost
// vertex whose circle stays clear of the frame is one of the engine's.

#include "voronoi/engine/tests/DiagramChecker.h"

#include "util/CRunTimeRandom.h"
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/tests/EngineTestContext.h"
#include "voronoi/engine/vdDiagram.h"
#include "voronoi/engine/vdEngine.h"
#include "voronoi/engine/vdPhases.h"

#include <boost/polygon/voronoi.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vd::engine;

namespace {

// A position in input coordinates, in which engine nodes and Boost vertices are compared.
struct XY {
    double x, y;
};

// Sorted by x; coincident entries merged.
std::vector<XY> Merged(std::vector<XY> points, double tolerance)
{
    std::sort(points.begin(), points.end(), [](const XY& a, const XY& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<XY> merged;
    for (const XY& p : points) {
        bool same = false;
        // Entries are kept in x order, so the scan from the back can stop at the first one too far
        // left. Only kept entries are compared: at tolerance 1 and equal y, the x values 0, 0.8
        // and 1.6 leave 0 and 1.6.
        for (auto it = merged.rbegin(); it != merged.rend() && p.x - it->x <= tolerance; ++it)
            if (std::fabs(p.y - it->y) <= tolerance) {
                same = true;
                break;
            }
        if (!same)
            merged.push_back(p);
    }
    return merged;
}

// Needs entries ordered by x: the binary search finds the left edge of the tolerance window, and
// the scan ends at its right edge.
bool Contains(const std::vector<XY>& sorted, const XY& p, double tolerance)
{
    auto it = std::lower_bound(sorted.begin(), sorted.end(), p.x - tolerance, [](const XY& a, double x) { return a.x < x; });
    for (; it != sorted.end() && it->x <= p.x + tolerance; ++it)
        if (std::fabs(it->y - p.y) <= tolerance)
            return true;
    return false;
}

void CrossCheck(const std::vector<boost::polygon::point_data<int>>& input)
{
    using boost::polygon::voronoi_diagram;
    ResetEngineContext();
    ResetEngine();
    for (const auto& p : input)
        AddPoint(p.x(), p.y());
    ComputeVoronoi(vdComputeOptions{});
    const DiagramCheckResult check = CheckDiagram();
    // A failed ASSERT_TRUE leaves only this function, so the random test still goes on to its next
    // seed.
    ASSERT_TRUE(check.Ok()) << check.Summary();

    const vdEngineContext& engine = Engine();
    // Read after the computation, because the trailing corner slots are found by counting back
    // from the final size.
    const int n = engine.points.Count();
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const auto& p : input) {
        minX = std::min<double>(minX, p.x());
        maxX = std::max<double>(maxX, p.x());
        minY = std::min<double>(minY, p.y());
        maxY = std::max<double>(maxY, p.y());
    }
    const double size = std::max(maxX - minX, maxY - minY);
    // Grows with the input: an extent of 20000 allows a difference of 0.0002.
    const double tolerance = 1e-8 * size;
    // Undoes the normalisation, so the division by the scale comes before the shift is added.
    auto toDocument = [&](double x, double y) {
        return XY{x / engine.scale + engine.shiftX, y / engine.scale + engine.shiftY};
    };
    std::vector<XY> corners;
    for (const int c : {0, 1, n - 2, n - 1})
        corners.push_back(toDocument(engine.points[c].x, engine.points[c].y));

    std::vector<XY> ours;
    for (int i = 0; i < engine.nodes.Count(); ++i) {
        const VDNode& node = engine.nodes[i];
        // Freed and edgeless slots hold no vertex to compare, and a degree-two node has no
        // counterpart in Boost, where at least three edges meet at a vertex.
        if (node.status == NodeStatus::Freed || node.edge < 0 || node.degreeTwo)
            continue;
        bool touchesFrame = false;
        int edge = node.edge;
        // Walks once around the node; a corner on either side of a single edge is enough to leave
        // the node out.
        do {
            for (const int site : {engine.edges[edge].leftSite, engine.edges[edge].rightSite})
                touchesFrame = touchesFrame || !IsInputPoint(site);
            edge = NextCcw(edge, i);
        } while (edge != node.edge);
        if (!touchesFrame)
            ours.push_back(toDocument(node.x, node.y));
    }

    voronoi_diagram<double> vd;
    boost::polygon::construct_voronoi(input.begin(), input.end(), &vd);
    std::vector<XY> theirs;
    std::vector<XY> theirsClearOfFrame;
    for (const auto& vertex : vd.vertices()) {
        const XY v{vertex.x(), vertex.y()};
        theirs.push_back(v);
        // The sites of all cells around a vertex are equally far from it, so any one gives the
        // radius. The source index addresses input directly because only points are passed to
        // Boost.
        const auto& site = input[vertex.incident_edge()->cell()->source_index()];
        const double radius = std::hypot(site.x() - v.x, site.y() - v.y);
        bool clear = true;
        // A corner inside the circle would change the engine's diagram there. The margin also
        // drops borderline vertices: at radius 1000 and tolerance 0.0002, a corner must be farther
        // away than 1000.0012.
        for (const XY& c : corners)
            clear = clear && std::hypot(c.x - v.x, c.y - v.y) > radius * (1 + 1e-6) + tolerance;
        if (clear)
            theirsClearOfFrame.push_back(v);
    }
    const std::vector<XY> oursMerged = Merged(ours, tolerance);
    const std::vector<XY> theirsMerged = Merged(theirs, tolerance);
    int missing = 0;
    // Engine nodes are looked up among all Boost vertices; the reverse check takes only those
    // clear of the frame, since the engine may lack the others.
    for (const XY& v : oursMerged)
        missing += Contains(theirsMerged, v, tolerance) ? 0 : 1;
    EXPECT_EQ(missing, 0) << "engine nodes that Boost does not have";
    missing = 0;
    for (const XY& v : Merged(theirsClearOfFrame, tolerance))
        missing += Contains(oursMerged, v, tolerance) ? 0 : 1;
    EXPECT_EQ(missing, 0) << "Boost vertices the engine does not have";
    // Without this an engine result with no nodes would pass the first check trivially.
    EXPECT_GT(oursMerged.size(), input.size() / 2);
}

TEST(BoostCrossCheck, RandomIntegerPointsGiveTheSameVertices)
{
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        CRunTimeRandom random(seed);
        std::vector<boost::polygon::point_data<int>> input;
        // Draws have 15 bits (0 to 32767), so coordinates up to 12767 come up twice as often and
        // the point density varies across the square.
        for (int i = 0; i < 3000; ++i)
            input.emplace_back(random.Next() % 20000, random.Next() % 20000);
        CrossCheck(input);
    }
}

TEST(BoostCrossCheck, AGridWithManyCocircularPointsGivesTheSameVertices)
{
    std::vector<boost::polygon::point_data<int>> input;
    // The four corners of each grid cell share a circle, so 1200 points have only 39 * 29 = 1131
    // distinct vertices, still well above the 600 that the size check demands. Merging folds
    // coincident nodes into one before the comparison.
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 30; ++j)
            input.emplace_back(i * 7, j * 7);
    CrossCheck(input);
}

} // namespace
