#pragma once
// Where the copy along vectors puts its copies: how many copies a vector
// takes and how far apart (by a distance between copies, optionally evened
// out over the vector, or by a number of copies), and the walk along the
// vector that gives each copy's point and the angle of the vector there.
// The walk goes along the text engine's base curve (txtBaseCurve,
// txtCurveWalker) made from the vector's contour.
//
// CONTRACT
// - Counts are computed, never counted out: a distance tiny against the
//   vector gives a huge count, which the caller weighs against
//   kMostCopies before anything is made.
// - A closed vector never gets a copy twice at its seam.

#include "geometry/gePoint2.h"
#include "platform/Export.h"

#include <optional>
#include <vector>

class vdContour;

struct DZ_EXPORT uiCopiesAlongOptions {
    // True spaces the copies by the distance; false places `copies`.
    bool useDistance = true;
    double distance = 25.0;
    bool evenSpacing = true;
    int copies = 6;
};

struct DZ_EXPORT uiCopyPlan {
    // A double, so that any count can be told and weighed.
    double count = 0.0;
    double spacing = 0.0;
};

struct DZ_EXPORT uiCopyPlace {
    gePoint2 point;
    // Counter-clockwise from the +X axis in degrees: the angle that turns
    // (0, 1) onto the vector's left normal there.
    double angle = 0.0;
};

// The most copies one "Pegar" makes.
inline constexpr int kMostCopiesAlongVectors = 10000;

namespace dz::forms {

// The plan for a vector of the length; nothing for a distance of 0 or less
// (with useDistance) or a length that is not a finite number.
DZ_EXPORT std::optional<uiCopyPlan> PlanCopiesAlong(double length, bool closed, const uiCopiesAlongOptions& options);
// The places of the plan's copies along the contour, from its start; empty
// for a contour that gives no curve or a plan beyond kMostCopiesAlongVectors.
DZ_EXPORT std::vector<uiCopyPlace> WalkCopiesAlong(const vdContour& contour, const uiCopyPlan& plan);

} // namespace dz::forms
