#pragma once
// Number and time texts with a decimal point whatever the user's locale, and
// the matching scanners. Nothing here depends on the C library's locale.

#include "platform/Export.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace dz::util {

// printf "%<width>.<decimals>f" of the value, then trailing zeros dropped
// while more than minDecimals decimals remain (and a bare point with them).
// Values beyond +-1e15 are shown as 0.
DZ_EXPORT QString FormatDouble(double value, int width, int decimals, int minDecimals);

// A length in document units: 3 decimals in millimetres, 4 in inches,
// at least 1 kept.
DZ_EXPORT QString FormatLength(double value);

// "hh:mm:ss"; hours are not limited to 24.
DZ_EXPORT QString FormatSecondsHMS(int seconds);

// Fixed notation with the given decimals and a decimal point ("%1.<n>f").
DZ_EXPORT QString FormatFixed(double value, int decimals);

// Like sscanf "%lf": leading white space is skipped, then the longest number
// at the start is read. Nothing when the text does not begin with a number.
DZ_EXPORT std::optional<double> ScanDouble(QStringView text);

// Like sscanf "%d": leading white space, an optional sign and digits; values
// beyond the int range saturate. Nothing when no digit follows.
DZ_EXPORT std::optional<int> ScanInt(QStringView text);

} // namespace dz::util
