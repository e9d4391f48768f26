#include "util/ProfileLengths.h"

#include "util/JobUnitLengths.h"
#include "util/MetricUnits.h"
#include "util/ProfileSettings.h"

#include <cmath>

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
    if (!ProfileStringExists(section, entry))
        return current;
    const double stored = GetProfileDouble(section, entry, current);
    if (!std::isfinite(stored))
        return current;
    return LengthInJobUnits(stored, GetProfileBool(section, UnitsEntry(entry), unmarkedInMM));
}
