#pragma once
// Filling the "%s" places of a string-table text in order, as the texts of
// messages and names are written; a place without a value stays empty.

#include "platform/Export.h"

#include <QString>

#include <vector>

namespace dz::util {

DZ_EXPORT QString FillStringFormat(const QString& format, const std::vector<QString>& values);
// The same for the text of a string-table id.
DZ_EXPORT QString FillResourceFormat(int stringId, const std::vector<QString>& values);

// The same for texts written with printf conversions ("%d", "%s", "%4.3f",
// "%.1f"): each conversion, whatever its kind, takes the next value, which
// the caller has formatted; "%%" is a percent sign.
DZ_EXPORT QString FillPrintfFormat(const QString& format, const std::vector<QString>& values);

} // namespace dz::util
