#pragma once
// A grid of bytes with a span flood fill; the marking layer of the height
// map's region routines. The fill keeps its own stack of spans, so a region
// of millions of cells needs no matching call depth.

#include "platform/Export.h"

#include <cstdint>
#include <vector>

class DZ_EXPORT rlfByteGrid {
public:
    // All bytes zero. Throws std::bad_alloc when the grid cannot be made.
    rlfByteGrid(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint8_t Get(int x, int y) const { return cells_[Index(x, y)]; }
    void Set(int x, int y, std::uint8_t value) { cells_[Index(x, y)] = value; }

    // Replaces the 4-connected region of cells equal to the start cell's
    // value by newValue (which must differ from it).
    void FloodFill(int x, int y, std::uint8_t newValue);

private:
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    int width_;
    int height_;
    std::vector<std::uint8_t> cells_;
};
