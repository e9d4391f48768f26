#pragma once
// The curve of a DXF spline given by fit points alone: the cubic spline
// through the points as the file format defines it. It is twice
// continuously differentiable, its parameter advances with the chord
// length between the points (normalised to run from 0 to 1), and its ends
// have fixed first derivatives: at each end the file's tangent when it
// stores one there, else the direction that five-point estimation gives (at
// the start (3 q1 - q2) / 2, at the end (3 qn - qn-1) / 2, with qk the k-th
// chord; with a single chord, the chord), each as long as the whole polygon
// of chords. A closed spline is
// periodic instead, with the chord back to the first point as its last.
//
// CONTRACT
// - Points that repeat the one before are dropped; fewer than two distinct
//   points give no curve. Two points without tangents give their straight
//   segment.
// - The curve is written exactly, one cubic Bezier span between each pair
//   of neighbouring points, in a new path with the tolerance given.

#include "geometry/gePoint2.h"
#include "platform/Export.h"

#include <memory>
#include <optional>
#include <vector>

class vdContour;

struct DZ_EXPORT CadFitSplineData {
    std::vector<gePoint2> points;
    // Directions only; a zero vector counts as none.
    std::optional<geVector2> startTangent;
    std::optional<geVector2> endTangent;
    bool closed = false;
};

namespace dz::import {

DZ_EXPORT std::unique_ptr<vdContour> InterpolateFitPoints(const CadFitSplineData& spline, double tolerance);

} // namespace dz::import
