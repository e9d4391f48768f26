/*
 * Applies style changes to its own copy of a font: bit 1 is bold, 2 italic, 4 underline, 8
 * strike-out. The clear bits come last, so a bit given in both masks ends up cleared.
 */
#include "app/CFontCtrl.h"

#include <cstdlib>

namespace dz::detail {

QFont ModifiedFont(QFont start, int setBits, int clearBits, int height)
{
    if (setBits & 1)
        start.setWeight(QFont::Bold);
    if (setBits & 2)
        start.setItalic(true);
    if (setBits & 4)
        start.setUnderline(true);
    if (setBits & 8)
        start.setStrikeOut(true);
    if (clearBits & 1)
        start.setWeight(QFont::Normal);
    if (clearBits & 2)
        start.setItalic(false);
    if (clearBits & 4)
        start.setUnderline(false);
    if (clearBits & 8)
        start.setStrikeOut(false);
    // Zero keeps the size; -12 and 12 both give 12 pixels.
    if (height != 0)
        start.setPixelSize(std::abs(height));
    return start;
}

} // namespace dz::detail
