#pragma once
// The centre an arc is written with. A controller checks that the centre
// it is given lies as far from the arc's start as from its end, both as it
// reads them: the rounded numbers of the file. The centre's offsets from
// the true start, rounded on their own, can miss by more than a strict
// controller allows once the ends are rounded too. The centre chosen here
// is, among the written offsets next to the true centre's place on the
// perpendicular bisector of the written ends, the one whose distances to
// those ends agree best.
//
// CONTRACT
// - Every value in the post-processor's output units; start and end are the
//   written (rounded) positions; the offsets are written with the formats
//   of I and J.
// - The offsets the arc had (usual rounding) are kept when they already
//   agree within the limit, so an arc that was written well stays as it
//   was. Nothing when no written offsets near the true centre agree within
//   the limit: the arc is then written as lines.

#include "geometry/gePoint2.h"
#include "platform/Export.h"

#include <optional>

struct mcPP_NumberFormat;

// The strictest arc check of common controllers: the distances from the
// centre to the start and to the end differ by at most this (millimetres).
inline constexpr double kControllerArcCheckMm = 0.002;

namespace dz::output {

// How far apart the distances from the written centre (start + offsets)
// to the written start and end lie.
DZ_EXPORT double WrittenRadiusDifference(const gePoint2& start, const gePoint2& end, const gePoint2& offsets);

// The written offsets (I, J) of the centre from the written start.
// offsets: the centre's offsets from the arc's true start; centre: where
// the true centre lies; limit: how far the two distances may differ.
DZ_EXPORT std::optional<gePoint2> ChooseWrittenArcOffsets(const gePoint2& start, const gePoint2& end,
                                                          const gePoint2& offsets, const gePoint2& centre,
                                                          const mcPP_NumberFormat& iFormat,
                                                          const mcPP_NumberFormat& jFormat, double limit);

} // namespace dz::output
