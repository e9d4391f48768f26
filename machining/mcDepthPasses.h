#pragma once
// The depth passes of a pocket or a profile from its parameter record and
// its tool: equal steps no deeper than the tool's stepdown down to the cut
// depth, or the nose-cone passes of an engraving.

#include "platform/Export.h"

class mcTool;
class mcToolpathDepths;
class mcToolpathParameterData;

namespace dz::machining {

// Fills the depths: the start offset is the record's start depth. A tool
// without a stepdown above 0 (other than the diamond drag, which cuts in
// one pass) leaves the list unchanged.
DZ_EXPORT void CalculateDepthPasses(mcToolpathDepths& depths, const mcToolpathParameterData& record,
                                    const mcTool& tool, bool metric);

} // namespace dz::machining
