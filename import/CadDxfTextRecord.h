#pragma once
// Internal to the DXF reader: text styles and the texts of a drawing
// (TEXT, MTEXT, ATTRIB and ATTDEF) with every field their layout needs.

#include "geometry/gePoint2.h"
#include "import/CadDxfPairs.h"

#include <string>

namespace cad_detail {

struct DxfTextStyle {
    std::string fontFile;
    std::string family;
    bool bold = false;
    bool italic = false;
};

// TEXT, ATTRIB and ATTDEF (one line), and MTEXT.
struct DxfTextRecord {
    std::string text;
    std::string style = "STANDARD";
    gePoint2 insertion{0.0, 0.0};
    double height = 1.0;
    double rotationDegrees = 0.0;
    // One line: the second alignment point, the width factor, the slant of
    // the letters, the mirroring flags and the two justifications.
    gePoint2 alignment{0.0, 0.0};
    bool hasAlignment = false;
    double widthFactor = 1.0;
    double obliqueDegrees = 0.0;
    int generation = 0;
    int horizontal = 0;
    int vertical = 0;
    // MTEXT: the reference width (0: no wrapping), the attachment point
    // (1 top left to 9 bottom right), the x axis direction in world
    // coordinates (zero when the rotation stands instead; world x when the
    // file gives neither), the line spacing factor, and whether its
    // extrusion points down (against z).
    double width = 0.0;
    int attachment = 1;
    geVector2 direction{0.0, 0.0};
    double lineSpacing = 1.0;
    bool extrusionDown = false;
    // ATTRIB and ATTDEF: not shown (flag 1).
    bool invisible = false;
    // An insert's ATTRIB: the side its own extrusion points to (+1 along z,
    // -1 against it, 0 another plane). Its point lies in its own plane, not
    // in its insert's.
    int side = 1;
};

enum class DxfTextKind { text, multiline, attribute, attributeDefinition };

DxfTextRecord ParseTextRecord(const DxfPairs& pairs, DxfTextKind kind);
DxfTextStyle ParseTextStyle(const DxfPairs& pairs, std::string& name);

} // namespace cad_detail
