#pragma once
// One turn of a cylinder job: the length of the material's side that is
// wound about the cylinder must not pass its circumference, or what was
// drawn at one end is cut over what was drawn at the other.

#include "platform/Export.h"

namespace dz::output {

// The length around a cylinder of that diameter.
DZ_EXPORT double Circumference(double diameter);

// Whether a length wound about the cylinder stays within one turn, in the
// job's units. A length read from the engraver to hundredths of a
// millimetre may pass the circumference by less than the slack.
DZ_EXPORT bool FitsOneTurn(double length, double diameter, bool millimetres);

} // namespace dz::output
