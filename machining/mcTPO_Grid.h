#pragma once
// The bucket grid of one ordering: nx by ny cells over the segments' box
// grown by 0.01, visited in a serpentine walk by columns (modes 0 and 2) or
// by rows (mode 1); mode 2 then reorders the cells greedily, nearest first.

#include "geometry/geBox2.h"
#include "machining/mcTPO_Cell.h"
#include "platform/Export.h"

#include <vector>

class DZ_EXPORT mcTPO_Grid {
public:
    mcTPO_Grid(const geBox2& box, int nx, int ny, int mode);

    int CellCount() const { return static_cast<int>(cells_.size()); }
    int Mode() const { return mode_; }
    // Cells in walk order.
    const std::vector<mcTPO_Cell*>& CellOrder() const { return order_; }

    // Into the first cell in walk order that contains the first point,
    // boundaries included; the first cell when none does.
    void AddSegment(mcTPO_Segment* segment);
    // AddSegment for each segment in turn.
    void AddSegments(const std::vector<mcTPO_Segment*>& segments);
    // Chains every non-empty cell in walk order from the start point (mode
    // 2 first reorders the cells nearest first).
    bool Chain(const mcMovePoint& start);
    // Travel from the start through the first points of the ordered
    // segments and back; 9999999.9 for a grid without segments is the
    // engine's business.
    double TourLength(const mcMovePoint& start) const;
    std::vector<mcTPO_Segment*> OrderedSegments() const;

private:
    void OrderCellsByNearest(const mcMovePoint& start);

    int mode_;
    std::vector<mcTPO_Cell> cells_;    // storage, in layout order
    std::vector<mcTPO_Cell*> order_;   // walk order
};
