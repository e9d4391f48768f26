#pragma once
// A tool's profile record seen through the curve interpolator's point walk,
// so that util stays free of the record's layout.

#include "platform/Export.h"
#include "util/utProfileWalk.h"

class veContourData;

namespace dz::import {

// The walk refers to the record; use it while the record lives.
DZ_EXPORT utProfileWalk MakeProfileWalk(const veContourData& profile);

} // namespace dz::import
