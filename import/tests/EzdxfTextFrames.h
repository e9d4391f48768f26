#pragma once
// The DXF tests' judge of where texts stand: a script of Debian's ezdxf
// prints one line "frame HANDLE ox oy xx xy yx yy" for each text it places
// (the origin, the x and y axes of the text's frame projected onto the
// plane, under the handle of the model-space entity that draws it), and
// the letters a shaper double drew for that entity are measured in the
// frame.

#include "import/CadDrawing.h"

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

struct TextFrame {
    gePoint2 origin;
    geVector2 x, y;
};

// The frames the judge script prints for the file, by handle.
std::map<std::uint64_t, std::vector<TextFrame>> EzdxfTextFrames(const char* judge, const QString& path);

// Each path's box in the frame's coordinates, and the box of all.
struct LettersInFrame {
    std::vector<geBox2> letters;
    geBox2 all;
};
LettersInFrame MeasureLetters(const CadEntity& entity, const TextFrame& frame);

// Each entity's letters in the one frame the judge gave for its handle; a
// test failure for an entity it gave none or several.
std::map<std::uint64_t, LettersInFrame> LettersInTheirFrames(const CadDrawing& drawing,
                                                             const std::map<std::uint64_t, std::vector<TextFrame>>& frames);

// A DXF 2000 file in the folder of the blocks and entities given as group
// codes and values, one a line.
QString WriteDrawing(const QString& folder, const QByteArray& blocks, const QByteArray& entities);
