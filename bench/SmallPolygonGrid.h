#pragma once
// The job the drawing benchmarks share: 10^5 small polygons (squares and
// triangles by turns) in rows of 400 at a 2.5 unit pitch, spread over four
// layers.

#include "geometry/gePoint2.h"
#include "geometry/vdContour.h"

#include <memory>

namespace smallpolygongrid {

constexpr int kObjects = 100000;
constexpr int kLayers = 4;
constexpr int kPerRow = 400;
constexpr double kPitch = 2.5;

// The i-th polygon of the grid.
inline std::unique_ptr<vdContour> SmallPolygon(int i)
{
    const double x = (i % kPerRow) * kPitch;
    const double y = (i / kPerRow) * kPitch;
    auto c = std::make_unique<vdContour>(-1, 0.001);
    if (i % 2 == 0) {
        c->AddLine({x, y, 0}, {x + 1, y, 0}, 1);
        c->LineTo(gePoint2{x + 1, y + 1});
        c->LineTo(gePoint2{x, y + 1});
    } else {
        c->AddLine({x, y, 0}, {x + 1.5, y, 0}, 1);
        c->LineTo(gePoint2{x + 0.75, y + 1.2});
    }
    c->LineTo(gePoint2{x, y});
    return c;
}

} // namespace smallpolygongrid
