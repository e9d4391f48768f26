#include "voronoi/engine/points/vdPointGrid.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/points/vdNearestTree.h"
#include "voronoi/engine/vdEngine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

namespace vd::engine {

namespace {

vdPointGridState& Grid()
{
    return Engine().pointGrid;
}

// Column (or row) of a coordinate; clamped into the grid so that a point on
// the far border, or one rounded just past it, reads a real cell.
int Locate(double value, double origin, double step, const std::vector<double>& borders, int cells)
{
    double raw = std::trunc((value - origin) / step);
    int i = raw < 0 ? 0 : raw > cells - 1 ? cells - 1 : static_cast<int>(raw);
    if (value < borders[static_cast<std::size_t>(i)] && i > 0)
        --i;
    else if (borders[static_cast<std::size_t>(i) + 1] < value && i < cells - 1)
        ++i;
    return i;
}

int Column(double x)
{
    const vdPointGridState& g = Grid();
    return Locate(x, g.left, g.columnWidth, g.columnBorders, g.nx);
}

int Row(double y)
{
    const vdPointGridState& g = Grid();
    return Locate(y, g.bottom, g.rowHeight, g.rowBorders, g.ny);
}

int CellOf(int point)
{
    const PointSite& p = Engine().points[point];
    return Column(p.x) * Grid().ny + Row(p.y);
}

// Scans one cell; a strictly smaller distance replaces the candidate.
void ScanCell(int cell, int point, int& nearest, double& best)
{
    vdPointGridState& g = Grid();
    const PointSite& p = Engine().points[point];
    const double px = p.x, py = p.y;
    for (int e = g.cellHeads[static_cast<std::size_t>(cell)]; e != -1;) {
        const PointGridEntry& entry = g.entries[e];
        const double d2 = (px - entry.x) * (px - entry.x) + (py - entry.y) * (py - entry.y);
        if (d2 < best) {
            best = d2;
            nearest = entry.point;
        }
        e = entry.next;
    }
}

void AddToCell(int point, int cell)
{
    vdPointGridState& g = Grid();
    const PointSite& p = Engine().points[point];
    const int entry =
        g.entries.Append(PointGridEntry{p.x, p.y, point, g.cellHeads[static_cast<std::size_t>(cell)]});
    g.cellHeads[static_cast<std::size_t>(cell)] = entry;
}

} // namespace

bool PointGridActive()
{
    return Grid().active;
}

void BuildPointGrid()
{
    vdEngineContext& engine = Engine();
    vdPointGridState& g = engine.pointGrid;
    const double mx = std::max(0.01 * (engine.maxX - engine.minX), kMinBoxMargin);
    const double my = std::max(0.01 * (engine.maxY - engine.minY), kMinBoxMargin);
    g.left = engine.minX - mx;
    g.right = engine.maxX + mx;
    g.bottom = engine.minY - my;
    g.top = engine.maxY + my;
    g.aspect = std::clamp((g.right - g.left) / (g.top - g.bottom), 0.001, 1000.0);
    g.inverseAspect = 1.0 / g.aspect;

    const int n = engine.points.Count();
    const int t = static_cast<int>(0.03 * n);
    g.sampleSize = -1;
    for (int size = t, step = 0; step < 4; ++step, size *= 2) {
        if (size >= 1500) {
            g.sampleSize = size;
            break;
        }
    }
    if (g.sampleSize < 0) {
        SizePointGrid(2 * n);
        g.sample.clear();
    } else {
        g.sample.assign(static_cast<std::size_t>(g.sampleSize) + 2, -1);
        SizePointGrid(2 * g.sampleSize);
    }
    g.sampleCounter = 0;
    // Hints of an earlier computation name records of another diagram.
    std::fill(std::begin(g.queryHints), std::end(g.queryHints), PointQueryHint{});
}

void SizePointGrid(int plannedPoints)
{
    vdPointGridState& g = Grid();
    const double root = std::sqrt(static_cast<double>(plannedPoints));
    g.nx = std::max(1, static_cast<int>(root * g.aspect));
    g.ny = std::max(1, static_cast<int>(root * g.inverseAspect));
    g.columnWidth = (g.right - g.left) / g.nx;
    g.rowHeight = (g.top - g.bottom) / g.ny;
    g.columnBorders.resize(static_cast<std::size_t>(g.nx) + 1);
    for (int i = 0; i < g.nx; ++i)
        g.columnBorders[static_cast<std::size_t>(i)] = g.left + i * g.columnWidth;
    g.columnBorders[static_cast<std::size_t>(g.nx)] = g.right;
    g.rowBorders.resize(static_cast<std::size_t>(g.ny) + 1);
    for (int i = 0; i < g.ny; ++i)
        g.rowBorders[static_cast<std::size_t>(i)] = g.bottom + i * g.rowHeight;
    g.rowBorders[static_cast<std::size_t>(g.ny)] = g.top;
    g.cellHeads.assign(static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny), -1);
    g.queryPoint = -1;
    g.entries.Clear();
    g.entries.Reserve(Engine().points.Count());
    g.active = true;
}

// The cell of the point as the insertion's first query located it; the
// ring search that follows starts from it.
int LocateQuery(int point)
{
    vdPointGridState& g = Grid();
    const PointSite& p = Engine().points[point];
    g.queryPoint = point;
    g.queryColumn = Column(p.x);
    g.queryRow = Row(p.y);
    return g.queryColumn * g.ny + g.queryRow;
}

int FindNearestInCell(int point, double& squaredDistance)
{
    vdPointGridState& g = Grid();
    const int cell = LocateQuery(point);
    int nearest = -1;
    double best = DBL_MAX;
    ScanCell(cell, point, nearest, best);
    squaredDistance = best;
    if (best <= kCoincidentSq)
        return nearest;
    AddToCell(point, cell);

    if (g.sampleCounter > g.sampleSize)
        return nearest;
    if (g.sampleCounter < g.sampleSize) {
        g.sample[static_cast<std::size_t>(g.sampleCounter++)] = point;
        return nearest;
    }

    // The sample is complete with this point: size the final grid from it.
    int occupied = 0;
    for (const int head : g.cellHeads)
        if (head != -1)
            ++occupied;
    double occupancy = occupied > 0 ? static_cast<double>(g.sampleSize) / occupied : 0.0;
    if (occupancy > 10) {
        g.active = false;
        g.sample[static_cast<std::size_t>(g.sampleSize)] = point;
        const int answer = BuildNearestPointTree(Engine().points.Count(), g.sample.data(), g.sampleSize,
                                                 squaredDistance);
        ReleasePointGrid();
        ++g.sampleCounter;
        return answer;
    }
    occupancy = std::clamp(occupancy, 2.0, 4.0);
    SizePointGrid(static_cast<int>(occupancy * Engine().points.Count()));
    for (int i = 0; i < g.sampleSize; ++i) {
        const int sampled = g.sample[static_cast<std::size_t>(i)];
        AddToCell(sampled, CellOf(sampled));
    }
    const int newCell = LocateQuery(point);
    ScanCell(newCell, point, nearest, best);
    squaredDistance = best;
    if (best > kCoincidentSq)
        AddToCell(point, newCell);
    ++g.sampleCounter;
    return nearest;
}

int FindNearestInRings(int point, int candidate, double& squaredDistance)
{
    vdPointGridState& g = Grid();
    const PointSite p = Engine().points[point];
    const bool located = g.queryPoint == point;
    int c0 = located ? g.queryColumn : Column(p.x);
    int c1 = c0;
    int r0 = located ? g.queryRow : Row(p.y);
    int r1 = r0;
    int nearest = candidate;
    double best = squaredDistance;
    auto scanColumn = [&](int c) {
        for (int r = r0; r <= r1; ++r)
            ScanCell(c * g.ny + r, point, nearest, best);
    };
    auto scanRow = [&](int r) {
        for (int c = c0; c <= c1; ++c)
            ScanCell(c * g.ny + r, point, nearest, best);
    };
    auto square = [](double v) { return v * v; };
    for (bool grew = true; grew;) {
        grew = false;
        if (c0 > 0 && square(p.x - g.columnBorders[static_cast<std::size_t>(c0)]) < best) {
            scanColumn(--c0);
            grew = true;
        }
        if (c1 < g.nx - 1 && square(g.columnBorders[static_cast<std::size_t>(c1) + 1] - p.x) < best) {
            scanColumn(++c1);
            grew = true;
        }
        if (r0 > 0 && square(p.y - g.rowBorders[static_cast<std::size_t>(r0)]) < best) {
            scanRow(--r0);
            grew = true;
        }
        if (r1 < g.ny - 1 && square(g.rowBorders[static_cast<std::size_t>(r1) + 1] - p.y) < best) {
            scanRow(++r1);
            grew = true;
        }
    }
    squaredDistance = best;
    return nearest;
}

void RemoveFromCell(int point)
{
    vdPointGridState& g = Grid();
    const std::size_t cell = static_cast<std::size_t>(CellOf(point));
    const int head = g.cellHeads[cell];
    if (head != -1)
        g.cellHeads[cell] = g.entries[head].next;
}

namespace {

// The cells of the 3 by 3 block around a hint's cell, clamped to the grid:
// the cells a query reads first. Calls `cell` with each index.
template <typename Cell>
void ForBlockAround(const PointQueryHint& hint, Cell&& cell)
{
    const vdPointGridState& g = Grid();
    for (int column = std::max(hint.column - 1, 0); column <= std::min(hint.column + 1, g.nx - 1); ++column)
        for (int row = std::max(hint.row - 1, 0); row <= std::min(hint.row + 1, g.ny - 1); ++row)
            cell(column * g.ny + row);
}

// Locates the hint's point in the grid as it stands (again when the grid
// was sized anew since).
void PlaceHint(PointQueryHint& hint)
{
    const vdPointGridState& g = Grid();
    if (hint.column >= 0 && hint.nx == g.nx && hint.ny == g.ny)
        return;
    const PointSite& p = Engine().points[hint.site];
    hint.column = Column(p.x);
    hint.row = Row(p.y);
    hint.nx = g.nx;
    hint.ny = g.ny;
}

// The point of the first entries of the block nearest to the hint's point:
// most often the one the query will find, and a guess is all a hint needs.
int GuessNearest(const PointQueryHint& hint)
{
    const vdPointGridState& g = Grid();
    const PointSite& p = Engine().points[hint.site];
    int nearest = -1;
    double best = DBL_MAX;
    ForBlockAround(hint, [&](int cell) {
        const int head = g.cellHeads[static_cast<std::size_t>(cell)];
        if (head == -1)
            return;
        const PointGridEntry& entry = g.entries[head];
        const double d2 = (p.x - entry.x) * (p.x - entry.x) + (p.y - entry.y) * (p.y - entry.y);
        if (d2 < best) {
            best = d2;
            nearest = entry.point;
        }
    });
    return nearest;
}

} // namespace

void PrefetchPointQueries(const int* upcoming, int count)
{
    vdEngineContext& engine = Engine();
    vdPointGridState& g = engine.pointGrid;
    const int points = engine.points.Count();
    // What was learnt of each point one insertion ago moves one stage on.
    PointQueryHint* hints = g.queryHints;
    for (int k = 0; k < kPointQueryLookahead; ++k) {
        const int site = k < count && upcoming[k] >= 0 && upcoming[k] < points ? upcoming[k] : -1;
        if (k + 1 < kPointQueryLookahead && hints[k + 1].site == site && site >= 0)
            hints[k] = hints[k + 1];
        else
            hints[k] = PointQueryHint{site};
    }
    // Six insertions ahead: the point's record.
    engine.points.Prefetch(hints[5].site);
    if (!g.active)
        return;
    // Five ahead: the heads of the cells around it.
    if (hints[4].site >= 0) {
        PlaceHint(hints[4]);
        ForBlockAround(hints[4], [&](int cell) { __builtin_prefetch(&g.cellHeads[static_cast<std::size_t>(cell)]); });
    }
    // Four ahead: the first entries of those cells.
    if (hints[3].site >= 0) {
        PlaceHint(hints[3]);
        ForBlockAround(hints[3], [&](int cell) { g.entries.Prefetch(g.cellHeads[static_cast<std::size_t>(cell)]); });
    }
    // Three ahead: the record of the likely nearest point.
    if (hints[2].site >= 0) {
        PlaceHint(hints[2]);
        hints[2].nearest = GuessNearest(hints[2]);
        engine.points.Prefetch(hints[2].nearest);
    }
    // Two ahead: the edge the conflict search starts from.
    if (const int nearest = hints[1].nearest; nearest >= 0 && nearest < points) {
        hints[1].edge = engine.points[nearest].vdEdge;
        engine.edges.Prefetch(hints[1].edge);
    }
    // Next: the edges that follow it both ways round the cell, and its nodes.
    if (const int edge = hints[0].edge; edge >= 0 && edge < engine.edges.Count()) {
        const VDEdge& e = engine.edges[edge];
        const bool startsAtFirst = !(e.rightSite == hints[0].nearest && e.rightKind == SiteKind::Point);
        const int firstNode = startsAtFirst ? e.startNode : e.endNode;
        const int otherNode = startsAtFirst ? e.endNode : e.startNode;
        engine.edges.Prefetch(startsAtFirst ? e.startCcw : e.endCcw);
        engine.edges.Prefetch(startsAtFirst ? e.endCw : e.startCw);
        engine.nodes.Prefetch(firstNode);
        engine.nodes.Prefetch(otherNode);
    }
}

void ReleasePointGrid()
{
    vdPointGridState& g = Grid();
    std::vector<double>().swap(g.columnBorders);
    std::vector<double>().swap(g.rowBorders);
    std::vector<int>().swap(g.cellHeads);
    g.entries.Release();
    g.active = false;
}

} // namespace vd::engine
