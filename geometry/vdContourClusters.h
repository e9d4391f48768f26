#pragma once
// The contours of a group in clusters that lie apart: two contours are in
// one cluster when their boxes, each grown by its own reach, overlap, or
// when a chain of such contours joins them. An offset of a cluster needs
// nothing of the others when every reach covers how far the offset looks
// from its contour, so the clusters can be offset one by one, each on a
// diagram of its own size.
//
// CONTRACT
// - Clusters come in the order of their first contour in the group, and
//   each lists its contours in the group's order.
// - A reach below zero, a contour without a box, or a row of more than
//   kMostOverlappingContours contours overlapping along x (a drawing this
//   tangled gains nothing from the split) gives one cluster of everything.

#include "platform/Export.h"

#include <functional>
#include <vector>

class vdContour;
class vdContourGroup;

namespace dz::geometry {

// How many grown boxes may stand over one x at once before the search
// gives up and keeps the group whole.
inline constexpr int kMostOverlappingContours = 64;

// The reach of each contour: how far around its box the offset of the
// contour's cluster may look.
using ContourReach = std::function<double(const vdContour&)>;

DZ_EXPORT std::vector<std::vector<vdContour*>> ClustersApart(const vdContourGroup& group, const ContourReach& reach);

} // namespace dz::geometry
