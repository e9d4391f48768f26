/*
 * Chains a cell's segments in place by a selection sort whose key is measured anew from the last
 * point of each placed segment.
 */
#include "machining/mcTPO_Cell.h"

#include <utility>

namespace {

float DistanceSqXY(const mcMovePoint& a, const mcMovePoint& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace

bool mcTPO_Cell::ChainFrom(mcMovePoint& current)
{
    if (segments.empty())
        return false;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        std::size_t best = i;
        float bestDistance = DistanceSqXY(segments[i]->firstPoint, current);
        for (std::size_t j = i + 1; j < segments.size(); ++j) {
            const float d = DistanceSqXY(segments[j]->firstPoint, current);
            // Strict, so a tie keeps the earlier one. From x = 0, first points at 5, 2 and 9 put
            // the 2 in front.
            if (d < bestDistance) {
                bestDistance = d;
                best = j;
            }
        }
        std::swap(segments[i], segments[best]);
        current = segments[i]->lastPoint;
    }
    return true;
}
