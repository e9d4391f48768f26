/*
 * Spreads segments over the cells of a grid and reads them back as one order: cell after cell
 * along the walk, and inside a cell along its chain. The constructor lays out the cells,
 * AddSegments has to fill them before Chain runs, and TourLength and OrderedSegments then read the
 * result. cells_ owns the storage while order_ points into it, so reordering the walk moves
 * pointers and not cells.
 */
#include "machining/mcTPO_Grid.h"

#include <algorithm>
#include <cmath>

namespace {

// Grows the union box so that first points on its edge fall inside a cell;
// the same constant in millimetre and inch documents.
constexpr double kGridMargin = 0.01;

float DistanceSq3D(const mcMovePoint& a, const mcMovePoint& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Widened to double before subtracting, as these lengths are summed over a tour, while
// DistanceSq3D serves comparisons.
double Distance3D(const mcMovePoint& a, const mcMovePoint& b)
{
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

mcTPO_Grid::mcTPO_Grid(const geBox2& box, int nx, int ny, int mode) : mode_(mode)
{
    geBox2 grown = box;
    grown.Expand(kGridMargin);
    const double cellWidth = grown.XLength() / nx;
    const double cellHeight = grown.YLength() / ny;
    cells_.reserve(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    auto addCell = [&](int column, int row) {
        const double x = grown.minX + column * cellWidth;
        const double y = grown.minY + row * cellHeight;
        cells_.emplace_back(geBox2(x, y, x + cellWidth, y + cellHeight));
    };
    // Every second row runs backwards, so consecutive cells share an edge: with three columns, row
    // 0 goes 0, 1, 2 and row 1 goes 2, 1, 0. The other branch does the same with columns.
    if (mode == 1) {
        for (int j = 0; j < ny; ++j) {
            for (int k = 0; k < nx; ++k)
                addCell(j % 2 == 0 ? k : nx - 1 - k, j);
        }
    } else {
        for (int j = 0; j < nx; ++j) {
            for (int k = 0; k < ny; ++k)
                addCell(j, j % 2 == 0 ? k : ny - 1 - k);
        }
    }
    // The addresses are taken once all cells exist; growing cells_ later could leave order_
    // dangling.
    order_.reserve(cells_.size());
    for (mcTPO_Cell& cell : cells_)
        order_.push_back(&cell);
}

void mcTPO_Grid::AddSegment(mcTPO_Segment* segment)
{
    const gePoint2 first(segment->firstPoint.x, segment->firstPoint.y);
    // The search follows the walk, so a point on an edge shared by two cells goes to the one
    // visited first.
    for (mcTPO_Cell* cell : order_) {
        if (cell->box.IsInsideOrOn(first, 0.0)) {
            cell->segments.push_back(segment);
            return;
        }
    }
    order_.front()->segments.push_back(segment);
}

void mcTPO_Grid::AddSegments(const std::vector<mcTPO_Segment*>& segments)
{
    // A single cell takes every segment, inside it or not.
    if (cells_.size() == 1) {
        std::vector<mcTPO_Segment*>& only = cells_.front().segments;
        only.insert(only.end(), segments.begin(), segments.end());
        return;
    }
    for (mcTPO_Segment* segment : segments)
        AddSegment(segment);
}

void mcTPO_Grid::OrderCellsByNearest(const mcMovePoint& start)
{
    // The layout order is the order of the storage.
    std::vector<mcTPO_Cell*> left;
    left.reserve(cells_.size());
    for (mcTPO_Cell& cell : cells_)
        left.push_back(&cell);
    std::vector<mcTPO_Cell*> placed;
    placed.reserve(cells_.size());

    mcMovePoint current = start;
    while (!left.empty()) {
        std::size_t chosen = left.size();
        float chosenDistance = 0;
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (left[i]->segments.empty())
                continue;
            // A cell is as near as its nearest first point, measured with z, although the chaining
            // inside the cell goes by XY.
            float nearest = DistanceSq3D(left[i]->segments.front()->firstPoint, current);
            for (const mcTPO_Segment* segment : left[i]->segments)
                nearest = std::min(nearest, DistanceSq3D(segment->firstPoint, current));
            if (chosen == left.size() || nearest < chosenDistance) {
                chosen = i;
                chosenDistance = nearest;
            }
        }
        if (chosen == left.size()) {
            // Only empty cells remain: they follow in layout order.
            placed.insert(placed.end(), left.begin(), left.end());
            break;
        }
        mcTPO_Cell* cell = left[chosen];
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(chosen));
        placed.push_back(cell);
        // Chained right away, because the next cell is chosen from the point where this one ends.
        cell->ChainFrom(current);
    }
    order_ = std::move(placed);
}

bool mcTPO_Grid::Chain(const mcMovePoint& start)
{
    // In mode 2 the cells come back already chained. The loop below chains them again from the
    // same start, which changes nothing, as each segment is already the nearest and a tie keeps
    // the earlier.
    if (mode_ == 2)
        OrderCellsByNearest(start);
    mcMovePoint current = start;
    for (mcTPO_Cell* cell : order_) {
        if (!cell->segments.empty())
            cell->ChainFrom(current);
    }
    return true;
}

double mcTPO_Grid::TourLength(const mcMovePoint& start) const
{
    double length = 0;
    mcMovePoint current = start;
    for (const mcTPO_Cell* cell : order_) {
        for (const mcTPO_Segment* segment : cell->segments) {
            length += Distance3D(current, segment->firstPoint);
            current = segment->firstPoint;
        }
    }
    // Without segments this is the distance from the start to itself, 0.
    return length + Distance3D(current, start);
}

std::vector<mcTPO_Segment*> mcTPO_Grid::OrderedSegments() const
{
    std::vector<mcTPO_Segment*> ordered;
    for (const mcTPO_Cell* cell : order_)
        ordered.insert(ordered.end(), cell->segments.begin(), cell->segments.end());
    return ordered;
}
