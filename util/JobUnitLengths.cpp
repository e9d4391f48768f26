/*
 * Converts a length only when its unit differs from the job's: 50.8 mm becomes 2 in an inch job.
 */
#include "util/JobUnitLengths.h"

#include "util/MetricUnits.h"
#include "util/UnitFactors.h"

double dz::util::MillimetresInJobUnits(double millimetres)
{
    return LengthInJobUnits(millimetres, true);
}

double dz::util::LengthInJobUnits(double length, bool storedInMM)
{
    const bool metric = IsMetricUnits();
    if (storedInMM == metric)
        return length;
    return storedInMM ? length / kMmPerInch : length * kMmPerInch;
}
