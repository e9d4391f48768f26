#pragma once
// The lines of the PostScript converter's "ps" output that hold the name of
// a colour or a font. The converter writes a name as it is, in parentheses
// and unescaped, before the procedure that takes it:
// "(name) p2esetcolorname" and "(name) cvn /Courier pstoedit.newfont". A
// name may hold parentheses, the words of pictures and paths, and line
// ends, so its text says nothing of what the line does: the procedure at
// its end does, and a name is neither a picture nor a record.
//
// CONTRACT
// - A line that starts with "(" opens a name; the name ends with the first
//   line, that one or a later one, that ends with a name's procedure
//   (") p2esetcolorname", or ") cvn /<font> pstoedit.newfont"), blanks and
//   the line end after it aside.
// - A name runs over kMostNameBytes at most (the interpreter refuses names
//   a thousandth of that long): the lines after them are read as lines
//   again.

#include <cstddef>
#include <string_view>

namespace dz::import {

class PScriptNameLines {
public:
    static constexpr std::size_t kMostNameBytes = 1 << 20;

    // Whether the line (without or with its line end) belongs to a name;
    // lines are given in order.
    bool Take(std::string_view line);

private:
    bool inName_ = false;
    std::size_t nameBytes_ = 0;
};

} // namespace dz::import
