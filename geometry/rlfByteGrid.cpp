/*
 * Holds one byte per cell in row order and repaints a connected region span by span, with a vector
 * of seeds in place of recursion.
 */
#include "geometry/rlfByteGrid.h"

#include <utility>

// Negative sizes become zero, giving an empty grid on which FloodFill returns at once.
rlfByteGrid::rlfByteGrid(int width, int height)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0)
{
}

void rlfByteGrid::FloodFill(int x, int y, std::uint8_t newValue)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    const std::uint8_t oldValue = Get(x, y);
    // Painting a value over itself would leave the cells matching oldValue, so spans could seed
    // each other without end.
    if (oldValue == newValue)
        return;

    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        auto [sx, sy] = seeds.back();
        seeds.pop_back();
        // Another span may have painted this seed since it was pushed.
        if (Get(sx, sy) != oldValue)
            continue;
        int left = sx;
        while (left > 0 && Get(left - 1, sy) == oldValue)
            --left;
        int right = sx;
        while (right + 1 < width_ && Get(right + 1, sy) == oldValue)
            ++right;
        for (int i = left; i <= right; ++i)
            Set(i, sy, newValue);
        // One seed per run of old cells in the rows above and below.
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= height_)
                continue;
            // With old cells at 2, 3 and 5, seeds go to 2 and 5.
            bool inRun = false;
            for (int i = left; i <= right; ++i) {
                const bool old = Get(i, ny) == oldValue;
                if (old && !inRun)
                    seeds.emplace_back(i, ny);
                inRun = old;
            }
        }
    }
}
