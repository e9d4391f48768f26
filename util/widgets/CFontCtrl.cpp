#include "util/widgets/CFontCtrl.h"

#include <cstdlib>

namespace dz::detail {

namespace {

// Switches the styles named by the bits on or off.
void Switch(QFont& font, int bits, bool on)
{
    if (bits & 1)
        font.setWeight(on ? QFont::Bold : QFont::Normal);
    if (bits & 2)
        font.setItalic(on);
    if (bits & 4)
        font.setUnderline(on);
    if (bits & 8)
        font.setStrikeOut(on);
}

} // namespace

QFont ModifiedFont(QFont start, int setBits, int clearBits, int height)
{
    // Set bits first, so that a bit given in both ends cleared.
    Switch(start, setBits, true);
    Switch(start, clearBits, false);
    if (height != 0)
        start.setPixelSize(std::abs(height));
    return start;
}

} // namespace dz::detail
