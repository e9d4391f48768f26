#pragma once
// At start-up, reports that the crash handler left behind are offered to the
// user through the message sink: kept for sending to the maker, or deleted.

#include "platform/Export.h"

#include <QString>

namespace dz::util {

// The address the crash message asks users to send reports to.
DZ_EXPORT QString CrashReportAddress();

// Asks about every report of this application waiting in the folder (oldest
// first). Yes keeps it (and says where); any other answer deletes it.
// Returns the number of reports offered.
DZ_EXPORT int OfferPendingCrashReports(const QString& reportFolder, const QString& applicationName);

} // namespace dz::util
