#pragma once
// The edges of closed outlines in a grid of square cells, so that the
// distance of a point to the nearest edge and whether the point lies inside
// (even-odd over all loops) are answered from the cells near the point
// instead of from every edge. The checkers of cutting moves ask millions of
// such questions.

#include "geometry/gePoint2.h"

#include <vector>

class OutlineIndex {
public:
    // Closed loops (the first point is not repeated at the end); cell: the
    // side of a grid cell.
    OutlineIndex(const std::vector<std::vector<gePoint2>>& loops, double cell);

    // Distance to the nearest edge; inside tells the even-odd side.
    double Distance(const gePoint2& p, bool& inside) const;

private:
    struct Edge {
        gePoint2 a;
        gePoint2 b;
    };
    int Column(double x) const;
    int Row(double y) const;
    const std::vector<int>& Cell(int column, int row) const;
    bool Inside(const gePoint2& p) const;

    std::vector<Edge> edges_;
    double cell_;
    double x0_ = 0.0;
    double y0_ = 0.0;
    int columns_ = 0;
    int rows_ = 0;
    // Edges by cell (row-major) and by row (every edge whose y range meets
    // the row), the second for the crossing count.
    std::vector<std::vector<int>> cells_;
    std::vector<std::vector<int>> rowEdges_;
};
