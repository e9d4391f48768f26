/*
 * Answers how far a point lies from a set of closed loops and on which side, from a grid the
 * constructor builds once. Each edge is filed under the cells its bounding box covers and under
 * the rows it spans. Distance searches the cells in growing square rings around the point, while
 * Inside counts crossings among the edges of the point's row.
 */
#include "tests/support/OutlineIndex.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

double SegmentDistance(const gePoint2& p, const gePoint2& a, const gePoint2& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // Place of the nearest point along the edge, 0 at a and 1 at b; an edge of no length is
    // measured as the point a.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

const std::vector<int> kNoEdges;

} // namespace

OutlineIndex::OutlineIndex(const std::vector<std::vector<gePoint2>>& loops, double cell) : cell_(cell)
{
    double x1 = -DBL_MAX, y1 = -DBL_MAX;
    x0_ = y0_ = DBL_MAX;
    for (const std::vector<gePoint2>& loop : loops)
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const gePoint2& a = loop[i];
            const gePoint2& b = loop[(i + 1) % loop.size()];
            edges_.push_back({a, b});
            x0_ = std::min(x0_, a.x);
            y0_ = std::min(y0_, a.y);
            x1 = std::max(x1, a.x);
            y1 = std::max(y1, a.y);
        }
    if (edges_.empty())
        return;
    // The extra column takes the largest x: with a width of 10 and cells of 5, x = 10 falls in
    // column 2 of 3.
    columns_ = static_cast<int>((x1 - x0_) / cell_) + 1;
    rows_ = static_cast<int>((y1 - y0_) / cell_) + 1;
    cells_.resize(static_cast<std::size_t>(columns_) * rows_);
    rowEdges_.resize(rows_);
    for (int e = 0; e < static_cast<int>(edges_.size()); ++e) {
        const Edge& edge = edges_[e];
        // A slanted edge is also filed in box cells it does not touch; that costs repeated
        // measuring but misses no edge.
        const int c0 = Column(std::min(edge.a.x, edge.b.x)), c1 = Column(std::max(edge.a.x, edge.b.x));
        const int r0 = Row(std::min(edge.a.y, edge.b.y)), r1 = Row(std::max(edge.a.y, edge.b.y));
        for (int r = r0; r <= r1; ++r) {
            rowEdges_[r].push_back(e);
            for (int c = c0; c <= c1; ++c)
                cells_[static_cast<std::size_t>(r) * columns_ + c].push_back(e);
        }
    }
}

int OutlineIndex::Column(double x) const
{
    return std::clamp(static_cast<int>(std::floor((x - x0_) / cell_)), 0, columns_ - 1);
}

int OutlineIndex::Row(double y) const
{
    return std::clamp(static_cast<int>(std::floor((y - y0_) / cell_)), 0, rows_ - 1);
}

const std::vector<int>& OutlineIndex::Cell(int column, int row) const
{
    // Rings run past the grid's border, and a point may lie outside it, so such cells answer with
    // an empty list.
    if (column < 0 || column >= columns_ || row < 0 || row >= rows_)
        return kNoEdges;
    return cells_[static_cast<std::size_t>(row) * columns_ + column];
}

bool OutlineIndex::Inside(const gePoint2& p) const
{
    if (p.y < y0_ || p.y > y0_ + rows_ * cell_)
        return false;
    bool inside = false;
    for (int e : rowEdges_[Row(p.y)]) {
        const gePoint2& a = edges_[e].a;
        const gePoint2& b = edges_[e].b;
        // A vertex level with the point counts as below it, so a loop passing through is counted
        // once. Level edges fail the first test, which also keeps the division from zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

double OutlineIndex::Distance(const gePoint2& p, bool& inside) const
{
    inside = Inside(p);
    if (edges_.empty())
        return DBL_MAX;
    // After the rings 0 to k around the point's cell, every edge not yet
    // seen lies in a cell of ring k + 1 or beyond, at least k cells away.
    const int column = static_cast<int>(std::floor((p.x - x0_) / cell_));
    const int row = static_cast<int>(std::floor((p.y - y0_) / cell_));
    // Enough rings to cover the grid from a point outside it: 3 by 3 cells seen from column -4,
    // row 0 give 9, and the farthest column is in ring 6.
    const int reach = std::max(columns_, rows_) + std::abs(column) + std::abs(row) + 2;
    double best = DBL_MAX;
    for (int k = 0; k <= reach; ++k) {
        for (int r = row - k; r <= row + k; ++r)
            for (int c = column - k; c <= column + k; ++c) {
                // Only the ring's border; the cells within it were searched in earlier rounds.
                if (std::max(std::abs(r - row), std::abs(c - column)) != k)
                    continue;
                for (int e : Cell(c, r))
                    best = std::min(best, SegmentDistance(p, edges_[e].a, edges_[e].b));
            }
        // With cells of 2, a best of 1.5 ends the search after ring 1, but not after ring 0.
        if (best <= k * cell_)
            break;
    }
    return best;
}
