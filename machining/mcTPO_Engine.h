#pragma once
// Orders independent pieces of machining work so that the travel between
// them stays short: the segments are bucketed into a grid over their common
// box, the cells are walked in a serpentine (or greedy) order and the
// segments of each cell are chained by nearest neighbour. The automatic mode
// tries the three walks and keeps the shortest tour.
//
// CONTRACT
// - The segments belong to the caller; the engine keeps pointers only, and
//   the caller's array is not reordered: GetOrderedSegments gives the order.
// - One grid of at most 200 x 200 cells; chaining is quadratic only within
//   a cell.

#include "machining/mcTPO_Grid.h"
#include "platform/Export.h"

#include <memory>
#include <optional>
#include <vector>

class DZ_EXPORT mcTPO_Engine {
public:
    enum Mode : int { kByColumns = 0, kByRows = 1, kNearestCell = 2, kAutomatic = 3 };
    static constexpr int kMaxCellsPerAxis = 200;
    // The tour length reported when nothing was ordered.
    static constexpr double kNoTour = 9999999.9;

    mcTPO_Engine() = default;
    ~mcTPO_Engine() { Clear(); }
    mcTPO_Engine(const mcTPO_Engine&) = delete;
    mcTPO_Engine& operator=(const mcTPO_Engine&) = delete;

    // Orders the segments from the start point. The limit counts only in
    // the automatic mode, and only when positive: when every tour is longer,
    // the ordering fails. An empty array succeeds without a grid.
    bool Order(const std::vector<mcTPO_Segment*>* segments, int mode, const mcMovePoint& start, double limit);
    // The segments in the final order; nothing when there is no grid.
    std::optional<std::vector<mcTPO_Segment*>> GetOrderedSegments() const;
    void Clear();

    double TourLength(const mcMovePoint& start) const;
    const mcTPO_Grid* Grid() const { return grid_.get(); }

    // The walk the automatic mode keeps for the three tour lengths: the
    // greedy walk only when strictly shortest, rows only when strictly
    // shorter than columns.
    static int PickAutomaticMode(double byColumns, double byRows, double nearestCell);
    // The mean of the sorted values without the lowest and highest tenth.
    static double TrimmedMean(std::vector<double> values);
    // Cells along each axis for the segments' box and typical size.
    static void ComputeCellCounts(const std::vector<mcTPO_Segment*>& segments, const geBox2& box, int& nx, int& ny);

private:
    bool OrderWithMode(const std::vector<mcTPO_Segment*>* segments, int mode, const mcMovePoint& start);
    // Takes the segments, merges their boxes and counts the cells; false
    // when no segment has a box.
    bool Prepare(const std::vector<mcTPO_Segment*>* segments, int& nx, int& ny);
    // A grid of the prepared segments in the given walk, chained.
    std::unique_ptr<mcTPO_Grid> ChainedGrid(int nx, int ny, int mode, const mcMovePoint& start) const;

    const std::vector<mcTPO_Segment*>* segments_ = nullptr;
    geBox2 box_;
    std::unique_ptr<mcTPO_Grid> grid_;
};
