#pragma once
// The standard 256-entry colour index table of DXF drawings, written here:
// 1 to 9 the named colours, 10 to 249 twenty-four hues in steps of 15
// degrees with five brightness levels each, at full and at half
// saturation, 250 to 255 six greys.

#include "platform/Export.h"
#include "util/ScaleColour.h"

namespace dz::import {

// The colour of an index; the sign is ignored (a negative index marks a
// layer that is off). 0 and 256 (by block, by layer) and indices outside
// the table give white, the colour of index 7.
DZ_EXPORT utColourRef CadIndexColour(int index);

// The index of the table colour nearest to the colour (by the squared
// distance of red, green and blue; the lowest index of equals), 1 to 255.
DZ_EXPORT int NearestCadIndex(utColourRef colour);

} // namespace dz::import
