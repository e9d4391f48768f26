/*
 * Sizes a cell grid to the segments, lets one grid per tried walk chain them, and keeps the grid
 * that won. Order is the entry: it clears the old state, Prepare gathers the common box and the
 * cell counts, and ChainedGrid builds from these. Grids hold bare segment pointers, so the
 * segments must stay alive until the order has been read back or the engine is cleared.
 */
#include "machining/mcTPO_Engine.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// A cell is this many typical segments wide.
constexpr double kCellsPerMeanSize = 1.5;
// Up to this many segments one cell holds them all.
constexpr std::size_t kSingleCellSegments = 3;

int CellCount(double extent, double meanSize)
{
    // A mean of 0 (all boxes flat on this axis) cannot give a count.
    if (!(meanSize > 0))
        return 1;
    // Adding 0.5 before the cut to int rounds to the nearest count: an extent of 300 with a mean
    // of 20 gives 10.5, so 10 cells.
    const double count = extent / (kCellsPerMeanSize * meanSize) + 0.5;
    // Tested on the double, since converting a value too large for int is undefined.
    if (!std::isfinite(count) || count >= mcTPO_Engine::kMaxCellsPerAxis)
        return mcTPO_Engine::kMaxCellsPerAxis;
    return std::max(1, static_cast<int>(count));
}

} // namespace

double mcTPO_Engine::TrimmedMean(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto n = static_cast<long long>(values.size());
    // Of 20 values two fall away at each end and 16 are averaged; below 10 values nothing is
    // trimmed.
    const long long tenth = static_cast<long long>(static_cast<double>(n) * 0.1);
    const long long first = tenth;
    const long long last = std::max(first, n - tenth - 1);
    double sum = 0;
    for (long long i = first; i <= last; ++i)
        sum += values[static_cast<std::size_t>(i)];
    return sum / static_cast<double>(last - first + 1);
}

void mcTPO_Engine::ComputeCellCounts(const std::vector<mcTPO_Segment*>& segments, const geBox2& box, int& nx,
                                     int& ny)
{
    if (segments.size() <= kSingleCellSegments) {
        nx = ny = 1;
        return;
    }
    std::vector<double> widths, heights;
    widths.reserve(segments.size());
    heights.reserve(segments.size());
    for (const mcTPO_Segment* segment : segments) {
        widths.push_back(segment->box.XLength());
        heights.push_back(segment->box.YLength());
    }
    nx = CellCount(box.XLength(), TrimmedMean(std::move(widths)));
    ny = CellCount(box.YLength(), TrimmedMean(std::move(heights)));
}

void mcTPO_Engine::Clear()
{
    grid_.reset();
    segments_ = nullptr;
    // Prepare merges into this box without resetting it, so a box left from the last run would
    // widen the next one.
    box_.SetInvalid();
}

bool mcTPO_Engine::Prepare(const std::vector<mcTPO_Segment*>* segments, int& nx, int& ny)
{
    segments_ = segments;
    for (const mcTPO_Segment* segment : *segments)
        box_.Merge(segment->box);
    if (box_.IsInvalid())
        return false;
    ComputeCellCounts(*segments, box_, nx, ny);
    return true;
}

std::unique_ptr<mcTPO_Grid> mcTPO_Engine::ChainedGrid(int nx, int ny, int mode, const mcMovePoint& start) const
{
    // Chaining reorders the lists inside the new grid's cells, so the walks disturb neither each
    // other nor the caller's array.
    auto grid = std::make_unique<mcTPO_Grid>(box_, nx, ny, mode);
    grid->AddSegments(*segments_);
    grid->Chain(start);
    return grid;
}

bool mcTPO_Engine::OrderWithMode(const std::vector<mcTPO_Segment*>* segments, int mode, const mcMovePoint& start)
{
    Clear();
    if (segments == nullptr || mode < kByColumns || mode > kNearestCell)
        return false;
    if (segments->empty())
        return true;
    try {
        int nx = 1, ny = 1;
        if (!Prepare(segments, nx, ny))
            return false;
        grid_ = ChainedGrid(nx, ny, mode, start);
    } catch (const std::bad_alloc&) {
        grid_.reset();
        return false;
    }
    return true;
}

double mcTPO_Engine::TourLength(const mcMovePoint& start) const
{
    // An empty array is ordered successfully but leaves no grid, so it reports kNoTour as well.
    return grid_ ? grid_->TourLength(start) : kNoTour;
}

bool mcTPO_Engine::Order(const std::vector<mcTPO_Segment*>* segments, int mode, const mcMovePoint& start,
                         double limit)
{
    if (mode != kAutomatic)
        return OrderWithMode(segments, mode, start);
    Clear();
    if (segments == nullptr)
        return false;
    if (segments->empty())
        return true;
    // The three walks share the box and the cell counts; the grid of the
    // shortest tour is kept rather than built again.
    std::unique_ptr<mcTPO_Grid> grids[3];
    double tours[3];
    try {
        int nx = 1, ny = 1;
        if (!Prepare(segments, nx, ny))
            return false;
        // The modes 0 to 2 serve as indexes into both arrays.
        for (int m = kByColumns; m <= kNearestCell; ++m) {
            grids[m] = ChainedGrid(nx, ny, m, start);
            tours[m] = grids[m]->TourLength(start);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    // One tour within the limit is enough to go on, and a tour equal to it passes.
    if (limit > 0 && tours[0] > limit && tours[1] > limit && tours[2] > limit) {
        Clear();
        return false;
    }
    grid_ = std::move(grids[PickAutomaticMode(tours[0], tours[1], tours[2])]);
    return true;
}

int mcTPO_Engine::PickAutomaticMode(double byColumns, double byRows, double nearestCell)
{
    // For 120, 100 and 100 the greedy walk merely ties with rows, so rows win.
    if (nearestCell < byColumns && nearestCell < byRows)
        return kNearestCell;
    return byRows < byColumns ? kByRows : kByColumns;
}

std::optional<std::vector<mcTPO_Segment*>> mcTPO_Engine::GetOrderedSegments() const
{
    if (!grid_)
        return std::nullopt;
    return grid_->OrderedSegments();
}
