#pragma once
// Internal to the DXF reader: a hatch's pattern lines clipped to its
// boundary. Each line family is the set of parallel lines through the
// base point and its multiples of the offset; each line is cut where it
// crosses the boundary polygons and kept where it lies inside them by the
// even-odd rule (every crossing switches inside and outside, so that an
// island inside a boundary stays clear), then broken into the family's
// dashes, counted along the line from its own origin. Each dash becomes an
// open path of one line; dots (dashes of length zero) and pieces shorter
// than the tolerance make no path.
//
// CONTRACT
// - The boundary polygons come flattened within the tolerance, so the
//   dashes end within it of the exact boundary.
// - A pattern that would make more than kMaxPatternSegments dashes, or
//   whose lines cannot be told apart (an offset along its own lines),
//   makes nothing and says so: the hatch keeps its boundary.

#include "import/CadDxfHatch.h"

#include <memory>
#include <vector>

namespace cad_detail {

// Dashes of one hatch: the hatches of drawings that are cut hold a few
// thousand; a fine pattern over a large area would hold millions of
// paths that no machine cuts and no view could show.
constexpr long long kMaxPatternSegments = 200000;

// Appends the pattern's dashes to `out`; false (nothing appended) when the
// pattern is beyond the limit, or a family of it has no spacing.
bool AppendPatternLines(const std::vector<DxfPatternLine>& pattern,
                        const std::vector<std::vector<gePoint2>>& boundary, double tolerance,
                        std::vector<std::unique_ptr<vdContour>>& out);

} // namespace cad_detail
