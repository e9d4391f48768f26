#pragma once
// The lines of the PostScript converter's "ps" output that stand for a
// picture. The converter draws no pictures into its paths: a picture it
// passes on keeps the operand form, its operator (image, imagemask or
// colorimage) alone on a line after its operands and before its data, which
// follows as lines of hex digits; a picture it cannot pass on (the
// dictionary form, a colorimage with one source per colour) becomes a
// comment line "%Warning: ..." that names the operator.
//
// CONTRACT
// - A line that starts with "%Warning:" stands for one picture when its
//   text holds image, imagemask or colorimage as a word (a warning names
//   both image and imagemask for one picture), and for none otherwise.
// - Any other line stands for as many pictures as it executes picture
//   operators: image, imagemask and colorimage as whole names, outside
//   strings ("(...)" with nesting and escapes, "<...>", "<~...~>"),
//   procedure bodies ("{...}"), literal names ("/image") and comments.
//   Names that only begin like one (imagestring) never count.
// - Each line is read alone: a string or procedure left open at its end
//   ends there, so that no data line changes how the next line is read.

#include <string_view>

namespace dz::import {

// How many pictures the line (without or with its line end) stands for.
int PicturesOnLine(std::string_view line);

} // namespace dz::import
