#pragma once
// Internal to the DXF reader: MLINE, a band of parallel element lines.
//
// Each vertex gives the direction of the segment that starts there and the
// miter direction along which the elements cross it; each element's first
// parameter is its distance from the vertex along the miter, its second
// the distance along the segment to where its line begins. An element line
// runs between its points at consecutive vertices (and from the last back
// to the first when the multiline is closed). The multiline style adds, on
// an open one, lines across the elements at the start and the end (square
// caps: from each element to the vertex), half circles joining the
// outermost elements (round caps), and miter lines (again from each
// element to the vertex) at the inner vertices, at every vertex of a
// closed one; the entity may suppress either cap.

#include "import/CadDxfDrawn.h"
#include "import/CadDxfTables.h"

#include <vector>

namespace cad_detail {

struct DxfMLineVertex {
    gePoint2 point{0.0, 0.0};
    geVector2 direction{1.0, 0.0};
    geVector2 miter{0.0, 1.0};
    // Per element: its parameters.
    std::vector<std::vector<double>> elements;
};

struct DxfMLineRecord {
    std::uint64_t style = 0;
    int flags = 0;
    std::vector<DxfMLineVertex> vertices;
};

DxfMLineRecord ParseMLine(const DxfPairs& pairs);
DxfDrawn DrawMLine(const DxfMLineRecord& mline, const DxfTables& tables, double tolerance);

} // namespace cad_detail
