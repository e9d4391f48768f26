#pragma once
// Lengths between the open job's units and the units they are known or
// kept in, converted by exactly 25.4, so that an inch job proposes the
// physical length a millimetre job does, not the same number, and a value
// carried from a millimetre job through an inch job comes back as it was.

#include "platform/Export.h"

namespace dz::util {

// A length known in millimetres (a default, a proposal), in the job's units.
DZ_EXPORT double MillimetresInJobUnits(double millimetres);

// A length kept in the units storedInMM names, in the job's units.
DZ_EXPORT double LengthInJobUnits(double length, bool storedInMM);

} // namespace dz::util
