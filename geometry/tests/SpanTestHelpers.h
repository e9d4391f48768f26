/*
 * Runs a span's flattening walk without stopping it and keeps each point, position and kind in the
 * order handed out, so that tests can check the sequence afterwards; the walk's own result is
 * optional.
 */
#pragma once
// Collects what a span's flattening walk hands out.

#include "geometry/vdSpan.h"

#include <vector>

struct WalkedPoint {
    gePoint3 point;
    int position;
    int kind;
};

inline std::vector<WalkedPoint> Walk(const vdSpan& span, double tolerance, bool keepArcs = false,
                                     bool* result = nullptr)
{
    std::vector<WalkedPoint> points;
    const bool ok = span.ForEachPoint(
        [&](const gePoint3& p, int position, const vdSpan&, int kind) {
            points.push_back({p, position, kind});
            return true;
        },
        keepArcs, tolerance);
    if (result)
        *result = ok;
    return points;
}
