#pragma once
// Internal to the DXF reader: LEADER and MULTILEADER.
//
// A LEADER draws lines through its vertices (a curve through them when its
// path type says spline) and, when its arrow flag is set, an arrowhead at
// the first vertex pointing away from the second: its dimension style's
// leader arrow block (the closed filled arrow when it names none) at the
// style's arrow size times its scale, both as the entity's own overrides
// change them. Its text is an MTEXT entity of its own.
//
// A MULTILEADER draws each leader line from its first vertex through the
// others to its leader's landing point, then the dogleg along the
// leader's dogleg direction for its length (when the landing and the
// dogleg are on), an arrowhead at each line's first vertex (the arrow
// block named, else the closed filled arrow) at the context's arrow size,
// and its content: the MTEXT at its text location, direction, normal,
// height and width, or the block at its location, scale and rotation. A
// leader line type of 0 draws no lines and no arrowheads.

#include "import/CadCurves.h"
#include "import/CadDxfDrawn.h"
#include "import/CadDxfTables.h"

#include <vector>

namespace cad_detail {

struct DxfLeaderRecord {
    std::string dimStyle = "STANDARD";
    bool arrow = true;
    bool spline = false;
    std::vector<gePoint2> vertices;
    // The style with the entity's overrides.
    DxfDimStyle style;
};

struct DxfMultiLeaderLine {
    std::vector<gePoint2> vertices;
};

struct DxfMultiLeaderBranch {
    gePoint2 landing{0.0, 0.0};
    bool hasLanding = false;
    geVector2 dogleg{1.0, 0.0};
    double doglegLength = 0.0;
    std::vector<DxfMultiLeaderLine> lines;
};

struct DxfMultiLeaderRecord {
    // 0 none, 1 straight, 2 spline.
    int lineType = 1;
    bool landing = true;
    bool dogleg = true;
    double arrowSize = 0.18;
    std::uint64_t arrowBlock = 0;
    std::vector<DxfMultiLeaderBranch> branches;
    // Content.
    bool hasText = false;
    DxfTextRecord text;
    std::uint64_t textStyle = 0;
    bool hasBlock = false;
    std::uint64_t block = 0;
    gePoint2 blockLocation{0.0, 0.0};
    geVector2 blockScale{1.0, 1.0};
    double blockRotationRadians = 0.0;
};

DxfLeaderRecord ParseLeader(const DxfPairs& pairs, const DxfTables& tables);
DxfMultiLeaderRecord ParseMultiLeader(const DxfPairs& pairs);

DxfDrawn DrawLeader(const DxfLeaderRecord& leader, const DxfTables& tables, double tolerance);
DxfDrawn DrawMultiLeader(const DxfMultiLeaderRecord& leader, const DxfTables& tables, double tolerance);

} // namespace cad_detail
