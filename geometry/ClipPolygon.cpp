/*
 * Runs polygon clipping on the integer Clipper library while callers keep working in doubles. One
 * grid is fitted around both polygons, their vertices are rounded onto it, and a map remembers
 * which input vertex stood on each grid point. After clipping, result vertices found in the map
 * get their original coordinates back and the others are converted from the grid. The grid must be
 * made first, and the same one must serve both directions.
 */
#include "geometry/ClipPolygon.h"

#include "geometry/gpcHeap.h"

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <unordered_map>

namespace {

// Coordinates are moved to the middle of the input's box and scaled by a
// power of two so that the farthest lies within 2^50: exact to scale, far
// inside the clipper's range, and within a few bits of a double's own
// precision.
constexpr int kRangeBits = 50;

// Maps a point to (p - centre) * 2^exponent and back. The defaults leave the centre at the origin
// and the scale at 1.
struct Grid {
    double cx = 0.0;
    double cy = 0.0;
    int exponent = 0;

    // Scaling by a power of two changes only the double's exponent, so the rounding comes from the
    // subtraction and from llround.
    ClipperLib::IntPoint ToInt(const gePoint2& p) const
    {
        return {static_cast<ClipperLib::cInt>(std::llround(std::ldexp(p.x - cx, exponent))),
                static_cast<ClipperLib::cInt>(std::llround(std::ldexp(p.y - cy, exponent)))};
    }
    gePoint2 ToDouble(const ClipperLib::IntPoint& p) const
    {
        return {std::ldexp(static_cast<double>(p.X), -exponent) + cx,
                std::ldexp(static_cast<double>(p.Y), -exponent) + cy};
    }
};

// The multiplier keeps the two halves from cancelling: a plain exclusive-or would send every point
// with X equal to Y to zero.
struct IntPointHash {
    std::size_t operator()(const ClipperLib::IntPoint& p) const
    {
        return std::hash<long long>()(p.X) ^ (std::hash<long long>()(p.Y) * 0x9E3779B97F4A7C15ull);
    }
};

using ExactMap = std::unordered_map<ClipperLib::IntPoint, gePoint2, IntPointHash>;

// Both polygons share one box, so equal coordinates in either land on the same grid point. False
// means a coordinate that is not finite.
bool MakeGrid(const ClipPolygon& a, const ClipPolygon& b, Grid& grid)
{
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const ClipPolygon* polygon : {&a, &b})
        for (const ClipVertexList& list : polygon->contours)
            for (const gePoint2& p : list.vertices) {
                if (!std::isfinite(p.x) || !std::isfinite(p.y))
                    return false;
                minX = std::min(minX, p.x);
                minY = std::min(minY, p.y);
                maxX = std::max(maxX, p.x);
                maxY = std::max(maxY, p.y);
            }
    if (!(minX <= maxX))
        return true;  // no vertices at all
    // Each bound is halved before adding, because the sum of two very large coordinates could
    // overflow.
    grid.cx = minX / 2.0 + maxX / 2.0;
    grid.cy = minY / 2.0 + maxY / 2.0;
    const double reach = std::max({maxX - grid.cx, grid.cx - minX, maxY - grid.cy, grid.cy - minY});
    if (!std::isfinite(reach))
        return false;
    int e = 0;
    if (reach > 0.0) {
        // For a box of 0 to 300 by 0 to 200 the centre is (150, 100) and the reach 150. That gives
        // e = 8 and an exponent of 42, and 150 * 2^42 stays below 2^50. When all vertices coincide
        // the reach is 0 and the exponent stays 0, as every offset is zero.
        std::frexp(reach, &e);  // reach < 2^e
        grid.exponent = kRangeBits - e;
    }
    return true;
}

// Called for the subject before the clip polygon with the same map, so where vertices of both
// round to one grid point the subject's coordinates are kept.
ClipperLib::Paths ToPaths(const ClipPolygon& polygon, const Grid& grid, ExactMap& exact)
{
    ClipperLib::Paths paths;
    paths.reserve(polygon.contours.size());
    for (const ClipVertexList& list : polygon.contours) {
        ClipperLib::Path path;
        path.reserve(list.vertices.size());
        for (const gePoint2& p : list.vertices) {
            const ClipperLib::IntPoint q = grid.ToInt(p);
            exact.emplace(q, p);  // the first input vertex on a grid point wins
            path.push_back(q);
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

} // namespace

// The callers' numbers are not the enum's values: 1 means difference here, whose enum value is 0,
// so a plain cast would pick another operation. On false, out is left untouched.
bool dz::geometry::ToClipOperation(int operation, gpcOperation& out)
{
    switch (operation) {
    case 0: out = gpcOperation::unite; return true;
    case 1: out = gpcOperation::difference; return true;
    case 2: out = gpcOperation::intersection; return true;
    case 3: out = gpcOperation::exclusiveOr; return true;
    default: return false;
    }
}

std::unique_ptr<ClipPolygon> dz::geometry::ClipPolygons(const ClipPolygon& subject, const ClipPolygon& clip,
                                          gpcOperation operation)
{
    gpcHeap::RequireCurrent();
    Grid grid;
    if (!MakeGrid(subject, clip, grid))
        return nullptr;
    ClipperLib::ClipType type = ClipperLib::ctUnion;
    switch (operation) {
    case gpcOperation::difference: type = ClipperLib::ctDifference; break;
    case gpcOperation::intersection: type = ClipperLib::ctIntersection; break;
    case gpcOperation::exclusiveOr: type = ClipperLib::ctXor; break;
    case gpcOperation::unite: type = ClipperLib::ctUnion; break;
    }
    ExactMap exact;
    ClipperLib::Paths solution;
    try {
        const ClipperLib::Paths subjectPaths = ToPaths(subject, grid, exact);
        const ClipperLib::Paths clipPaths = ToPaths(clip, grid, exact);
        ClipperLib::Clipper clipper;
        // Without this Clipper drops vertices lying inside a straight run, and the input points
        // there would be missing from the result.
        clipper.PreserveCollinear(true);
        clipper.AddPaths(subjectPaths, ClipperLib::ptSubject, true);
        clipper.AddPaths(clipPaths, ClipperLib::ptClip, true);
        // Even-odd fill decides what is inside by nesting, so the hole flags of the input lists
        // are not consulted.
        if (!clipper.Execute(type, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd))
            return nullptr;
    } catch (const ClipperLib::clipperException&) {
        return nullptr;
    }
    auto result = std::make_unique<ClipPolygon>();
    result->contours.reserve(solution.size());
    for (const ClipperLib::Path& path : solution) {
        ClipVertexList list;
        // Clipper winds outer contours with a true orientation and holes the opposite way.
        list.hole = !ClipperLib::Orientation(path);
        list.vertices.reserve(path.size());
        for (const ClipperLib::IntPoint& q : path) {
            // A vertex created where two edges cross normally has no entry and is converted from
            // the grid.
            const auto it = exact.find(q);
            list.vertices.push_back(it != exact.end() ? it->second : grid.ToDouble(q));
        }
        result->contours.push_back(std::move(list));
    }
    return result;
}
