#pragma once
// Lengths a form keeps in the application profile between runs, each with
// the units it was written in, so that the next job proposes the same
// physical length whichever units it works in.
//
// CONTRACT
// - WriteProfileLength stores the value as it is, in the open job's units,
//   beside an entry "<entry>InMM" naming those units.
// - GetProfileLength gives the stored value in the open job's units,
//   converted by exactly 25.4 when it was written in the other units. An
//   entry never written gives the current value unchanged: it is already in
//   the job's units. An entry without its units mark was written before the
//   mark existed and is taken in the units unmarkedInMM names (a record
//   that kept one mark for all its lengths passes it; millimetres
//   otherwise). A stored text that is no finite number gives the current
//   value.

#include "platform/Export.h"

#include <QString>

namespace dz::util {

DZ_EXPORT void WriteProfileLength(const QString& section, const QString& entry, double value);
DZ_EXPORT double GetProfileLength(const QString& section, const QString& entry, double current,
                                  bool unmarkedInMM = true);

} // namespace dz::util
