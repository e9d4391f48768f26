#pragma once
// The cell loops shared by every kind's stamping: a window of grid cells,
// each within the radius of the tip lowered to the tip height plus the
// kind's profile height at its distance. Single precision, squared
// distances tested before any root, roots from the fast table.

#include "machining/mcMovePoint.h"
#include "geometry/rlfRelief.h"
#include "util/FastSqrt.h"

#include <algorithm>
#include <limits>

namespace mcStampLoops {

// Clamps a window to the grid; false when nothing of it remains.
inline bool ClampWindow(const rlfRelief& grid, int& col0, int& col1, int& row0, int& row1)
{
    if (!grid.HasTiles())
        return false;
    col0 = std::max(col0, 0);
    row0 = std::max(row0, 0);
    col1 = std::min(col1, grid.GetCols() - 1);
    row1 = std::min(row1, grid.GetRows() - 1);
    return col0 <= col1 && row0 <= row1;
}

// The same with cell(d², current height) giving the cell's new height
// (infinity leaves it), for kinds that can tell cheaply that a cell stays.
template <class Cell>
bool LowerWindowAbove(const mcMovePoint& tip, int col0, int col1, int row0, int row1, double radiusSq,
                      rlfRelief& grid, const Cell& cellHeight)
{
    if (!ClampWindow(grid, col0, col1, row0, row1))
        return false;
    const float originX = grid.GetOriginX();
    const float originY = grid.GetOriginY();
    const float cellX = grid.GetCellX();
    const float cellY = grid.GetCellY();
    // Cells beyond the radius get a height that lowers nothing.
    constexpr float kBeyond = std::numeric_limits<float>::infinity();
    bool changed = false;
    for (int row = row0; row <= row1; ++row) {
        const float dy = originY + static_cast<float>(row) * cellY - tip.y;
        const float dy2 = dy * dy;
        changed = grid.LowerRow(row, col0, col1, [&](int col, float current) {
            const float dx = originX + static_cast<float>(col) * cellX - tip.x;
            const float d2 = dx * dx + dy2;
            if (d2 > radiusSq)
                return kBeyond;
            return cellHeight(d2, current);
        }) || changed;
    }
    return changed;
}

// height(d, d²) is the profile's height above the tip at distance d.
template <class Profile>
bool LowerWindow(const mcMovePoint& tip, int col0, int col1, int row0, int row1, double radiusSq, rlfRelief& grid,
                 const Profile& height)
{
    const std::uint32_t* roots = dz::util::FastSqrtTable();
    return LowerWindowAbove(tip, col0, col1, row0, row1, radiusSq, grid,
                            [&](float d2, float) { return tip.z + height(FastSqrt(d2, roots), d2); });
}

// The largest of the floor and every cell height minus the profile height
// within the radius; kNoHeight when nothing was found and there is no
// floor.
template <class Profile>
float ContactHeight(double x, double y, float floor, int col0, int col1, int row0, int row1, double radiusSq,
                    const rlfRelief& grid, const Profile& height)
{
    // The start below every real height when there is no floor.
    constexpr float kNoFloor = -99999.0f;
    float result = rlfRelief::IsNoData(floor) ? kNoFloor : floor;
    if (ClampWindow(grid, col0, col1, row0, row1)) {
        const float px = static_cast<float>(x);
        const float py = static_cast<float>(y);
        for (int row = row0; row <= row1; ++row) {
            const float dy = grid.GetOriginY() + static_cast<float>(row) * grid.GetCellY() - py;
            for (int col = col0; col <= col1; ++col) {
                const float dx = grid.GetOriginX() + static_cast<float>(col) * grid.GetCellX() - px;
                const float d2 = dx * dx + dy * dy;
                if (d2 > radiusSq)
                    continue;
                const float cell = grid.GetHeight(col, row);
                if (rlfRelief::IsNoData(cell))
                    continue;
                result = std::max(result, cell - height(FastSqrt(d2), d2));
            }
        }
    }
    return result == kNoFloor ? kNoHeight : result;
}

} // namespace mcStampLoops
