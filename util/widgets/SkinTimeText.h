#pragma once
// The time estimate a progress bar shows after its status text, all in local
// time: start, elapsed, done and to go, remaining, estimated end, e.g.
//   " (14:02:11 - 00:05:00 - 25% / 75% - 00:15:00 - 14:22:11)"
// for a job started at 14:02:11 that is a quarter done after five minutes.
// Dates appear where the start or the end lies on another day than now.

#include "platform/Export.h"
#include "util/widgets/SkinProgressRange.h"

#include <QDateTime>
#include <QString>

namespace dz::util {

// A positive text mode puts the estimate in parentheses.
DZ_EXPORT QString BuildProgressTimeText(const QDateTime& start, const QDateTime& now, const SkinProgressRange& range,
                                        int textMode);

} // namespace dz::util
