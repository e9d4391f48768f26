#pragma once
// The units flag of the whole program: true when the open project works in
// millimetres. The application shell answers it from its material block and
// installs its answer at start-up; until then the program is metric.

#include "platform/Export.h"

#include <functional>

namespace dz::util {

DZ_EXPORT bool IsMetricUnits();

// Installs the answer; an empty function restores the metric default.
// Returns the previous one so that tests can put it back.
DZ_EXPORT std::function<bool()> SetMetricUnitsSource(std::function<bool()> source);

} // namespace dz::util
