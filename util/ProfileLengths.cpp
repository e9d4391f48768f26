#include "util/ProfileLengths.h"

#include "util/JobUnitLengths.h"
#include "util/MetricUnits.h"
#include "util/ProfileSettings.h"

#include <cmath>
#include <limits>

namespace {

QString UnitsEntry(const QString& entry)
{
    return entry + QStringLiteral("InMM");
}

} // namespace

void dz::util::WriteProfileLength(const QString& section, const QString& entry, double value)
{
    WriteProfileDouble(section, entry, value);
    WriteProfileBool(section, UnitsEntry(entry), IsMetricUnits());
}

double dz::util::GetProfileLength(const QString& section, const QString& entry, double current, bool unmarkedInMM)
{
    // An absent or empty entry, or one that holds no number, gives the
    // default: one no stored number equals.
    const double stored = GetProfileDouble(section, entry, std::numeric_limits<double>::quiet_NaN());
    if (!std::isfinite(stored))
        return current;
    return LengthInJobUnits(stored, GetProfileBool(section, UnitsEntry(entry), unmarkedInMM));
}
