#pragma once
// A closed chain of pixel corners around one area of a colour, or around a
// hole in such an area, as the boundary tracer finds it. The chain is not
// closed explicitly: its last point is followed by its first.

#include "platform/Export.h"

#include <cstdint>
#include <memory>
#include <vector>

struct DZ_EXPORT imgBoundaryPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const imgBoundaryPoint&, const imgBoundaryPoint&) = default;
};

class DZ_EXPORT imgBoundary {
public:
    explicit imgBoundary(bool hole = false) : isHole(hole) {}

    // False when memory runs out; the points are then dropped.
    bool AddPoint(const imgBoundaryPoint& point);
    // The absolute sum, over consecutive points p, q, of
    // (p.y + q.y)(p.x - q.x) / 2, without the pair from the last point back
    // to the first; 0 for fewer than three points.
    double GetArea() const;

    int Count() const { return static_cast<int>(points.size()); }

    bool isHole = false;
    std::vector<imgBoundaryPoint> points;
};

// The boundaries found for one colour; the list owns them.
using ImageBoundaryList = std::vector<std::unique_ptr<imgBoundary>>;
