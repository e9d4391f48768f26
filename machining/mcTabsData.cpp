/*
 * Turns a tab form's settings into the counts and spacing that tab placement works from, and
 * carries them between a parameter list and a profile section. The two stores treat the distance
 * differently: the list records the units in force when it was written and reading rescales by
 * them, while the profile goes through the length helpers. Ranges are not checked on reading or
 * loading, so out-of-range numbers stay in the fields until Placement limits them.
 */
#include "machining/mcTabsData.h"

#include "machining/mcToolpathParameterData.h"
#include "util/JobUnitLengths.h"
#include "util/MetricUnits.h"
#include "util/ProfileLengths.h"
#include "util/ProfileSettings.h"
#include "util/utParameterObject.h"

#include <algorithm>

using namespace dz::util;

namespace {

constexpr int kVersion = 1;
constexpr double kDistanceMM = 200.0;

const QString kVersionKey = QStringLiteral("tabsVersion");
const QString kInMMKey = QStringLiteral("tabsInMM");
const QString kAutoType = QStringLiteral("tabsAutoType");
const QString kNumTabs = QStringLiteral("tabsNumTabs");
const QString kDistance = QStringLiteral("tabsTabDistance");
const QString kMin = QStringLiteral("tabsMinNumTabs");
const QString kMax = QStringLiteral("tabsMaxNumTabs");
const QString kAtStart = QStringLiteral("tabsTabAtStart");

} // namespace

mcTabsData::mcTabsData() : TabDistance(MillimetresInJobUnits(kDistanceMM)) {}

void mcTabsData::WriteParameters(utParameterObject* o) const
{
    if (!o)
        return;
    o->SetInt(kVersionKey, kVersion);
    o->SetBool(kInMMKey, IsMetricUnits());
    o->SetInt(kAutoType, AutoType);
    o->SetInt(kNumTabs, NumTabs);
    o->SetInt(kMin, MinNumTabs);
    o->SetInt(kMax, MaxNumTabs);
    o->SetDouble(kDistance, TabDistance);
    o->SetBool(kAtStart, TabAtStart);
}

void mcTabsData::ReadParameters(utParameterObject* o)
{
    if (!o)
        return;
    if (o->Has(kVersionKey, utp_Int))
        o->GetInt(kVersionKey, kVersion, false);
    AutoType = o->GetInt(kAutoType, AutoType, true);
    NumTabs = o->GetInt(kNumTabs, NumTabs, true);
    MinNumTabs = o->GetInt(kMin, MinNumTabs, true);
    MaxNumTabs = o->GetInt(kMax, MaxNumTabs, true);
    TabDistance = o->GetDouble(kDistance, TabDistance, true);
    TabAtStart = o->GetBool(kAtStart, TabAtStart, true);
    const bool inMM = o->GetBool(kInMMKey, IsMetricUnits(), true);
    // Must follow both reads above: the stored number is rescaled from the list's units to the
    // document's. A list without the flag counts as being in the present units.
    TabDistance *= dz::machining::StoredLengthFactor(inMM, IsMetricUnits());
}

void mcTabsData::SaveToRegistry(const QString& section) const
{
    if (section.isEmpty())
        return;
    WriteProfileIntValue(section, kAutoType, AutoType);
    WriteProfileIntValue(section, kNumTabs, NumTabs);
    WriteProfileIntValue(section, kMin, MinNumTabs);
    WriteProfileIntValue(section, kMax, MaxNumTabs);
    WriteProfileLength(section, kDistance, TabDistance);
    WriteProfileBool(section, kAtStart, TabAtStart);
}

void mcTabsData::LoadFromRegistry(const QString& section)
{
    if (section.isEmpty())
        return;
    AutoType = GetProfileIntValue(section, kAutoType, AutoType);
    NumTabs = GetProfileIntValue(section, kNumTabs, NumTabs);
    MinNumTabs = GetProfileIntValue(section, kMin, MinNumTabs);
    MaxNumTabs = GetProfileIntValue(section, kMax, MaxNumTabs);
    TabDistance = GetProfileLength(section, kDistance, TabDistance);
    TabAtStart = GetProfileBool(section, kAtStart, TabAtStart);
}

mcTabPlacement mcTabsData::Placement() const
{
    mcTabPlacement p;
    p.firstAtStart = TabAtStart;
    // Written as a negated comparison so that a NaN distance also falls back to the fixed number.
    if (AutoType == kByNumber || !(TabDistance > 0.0)) {
        // A stored 0 gives 1 tab and a stored 250 gives 100.
        const int n = std::clamp(NumTabs, 1, kMaxTabs);
        p.minimumCount = p.maximumCount = n;
        p.spacing = 0.0;
        return p;
    }
    int minimum = std::max(MinNumTabs, 0);
    int maximum = std::min(MaxNumTabs, kMaxTabs);
    // The minimum wins over the maximum: 5 and 3 give 5 and 5. As the cap is applied first, a
    // minimum of 120 lifts the maximum to 120, past kMaxTabs.
    if (maximum < minimum)
        maximum = minimum;
    // With both counts at 0 the range becomes 0 to 1.
    if (maximum < 1)
        maximum = 1;
    p.minimumCount = minimum;
    p.maximumCount = maximum;
    p.spacing = TabDistance;
    return p;
}
