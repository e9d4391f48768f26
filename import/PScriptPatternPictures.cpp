/*
 * Supplies PostScript that reports pictures painted in a coloured pattern's cell. The wrapped
 * makepattern gives each copied pattern its own run counter; dz.cell raises the shared "first"
 * count only during run 1, and the picture operators print while that count is above zero. Writing
 * //image and the like fetches the earlier definition as the wrapper is scanned, so no wrapper
 * calls itself.
 */
#include "import/PScriptPatternPictures.h"

namespace dz::import {

namespace {

// "first" counts the first runs of coloured cells now running (a cell may
// fill a shape with another pattern).
constexpr char kProlog[] = R"(% Counts the pictures in the cells of coloured tiling patterns.
currentglobal true setglobal
userdict /dz.patterns 1 dict dup /first 0 put put
setglobal
userdict begin
/dz.colouredtiling {
  dup type /dicttype eq {
    dup /PatternType known { dup /PatternType get 1 eq } { false } ifelse {
      dup /PaintType known { dup /PaintType get 1 eq } { false } ifelse
      { /PaintProc known } { pop false } ifelse
    } { pop false } ifelse
  } { pop false } ifelse
} bind def
/dz.cell {
  exch dup /runs 2 copy get 1 add put /runs get 1 eq {
    dz.patterns /first 2 copy get 1 add put
    exec
    dz.patterns /first 2 copy get 1 sub put
  } { exec } ifelse
} bind def
/makepattern {
  1 index dz.colouredtiling {
    exch dup length dict copy dup /PaintProc get
    currentglobal true setglobal 1 dict dup /runs 0 put exch setglobal
    exch [ 3 1 roll /dz.cell cvx ] cvx 1 index exch /PaintProc exch put exch
  } if
  //makepattern exec
} bind def
/dz.patternpicture { dz.patterns /first get 0 gt { (%1\n) print flush } if } bind def
/image { dz.patternpicture //image exec } bind def
/imagemask { dz.patternpicture //imagemask exec } bind def
/colorimage { dz.patternpicture //colorimage exec } bind def
end
)";

} // namespace

QByteArray PatternPictureProlog()
{
    // The raw string keeps \n as two characters, which PostScript reads as the line end after the
    // report.
    return QByteArray(kProlog).replace("%1", kPatternPictureReport);
}

} // namespace dz::import
