/*
 * Keeps the lead-in, lead-out and overcut settings in two stores: a toolpath's parameter list and
 * a form's profile section. Both use the same keys for the values, but the version and units marks
 * have other names in the profile. Lengths are in document units while in memory and are converted
 * on reading from the units they were saved in; the angle is left alone. A parameter list is read
 * only when its version key is present, while a profile section is read value by value with the
 * current values as defaults.
 */
#include "machining/mcLeadData.h"

#include "machining/mcToolpathParameterData.h"
#include "util/JobUnitLengths.h"
#include "util/MetricUnits.h"
#include "util/ProfileLengths.h"
#include "util/ProfileSettings.h"
#include "util/utParameterObject.h"

using namespace dz::util;

namespace {

constexpr int kVersion = 1;
constexpr double kLeadLengthMM = 25.0;
constexpr double kRadiusMM = 50.0;

const QString kVersionKey = QStringLiteral("_mcldVersion");
const QString kInMMKey = QStringLiteral("_mcldInMM");
const QString kDoLeadIn = QStringLiteral("_mcldDoRamping");
const QString kDoLeadOut = QStringLiteral("_mcldDoLeadOut");
const QString kLeadType = QStringLiteral("_mcldLeadType");
const QString kLeadLength = QStringLiteral("_mcldLeadLength");
const QString kLinearAngle = QStringLiteral("_mcldLinearAngle");
const QString kCircularRadius = QStringLiteral("_mcldCircularRadius");
const QString kOvercut = QStringLiteral("_mcldOvercutDistance");

} // namespace

mcLeadData::mcLeadData()
{
    // 25 mm and 50 mm, or about 0.98 and 1.97 in an inch document. The overcut starts at zero and
    // the angle is no length, so their defaults need no conversion.
    LeadLength = MillimetresInJobUnits(kLeadLengthMM);
    CircularRadius = MillimetresInJobUnits(kRadiusMM);
}

bool mcLeadData::IsStoredIn(const utParameterObject* object)
{
    return object && object->Has(kVersionKey, utp_Int);
}

bool mcLeadData::ReadParameters(utParameterObject* object)
{
    if (!IsStoredIn(object))
        return false;
    // A newer list is read all the same, and the flag tells the caller.
    if (object->GetInt(kVersionKey, kVersion, true) > kVersion)
        NewerVersion = true;
    DoLeadIn = object->GetBool(kDoLeadIn, DoLeadIn, true);
    DoLeadOut = object->GetBool(kDoLeadOut, DoLeadOut, true);
    // Taken as stored: with a value that is neither kLinear nor kCircular, MakeLeadIn and
    // MakeLeadOut make no lead.
    LeadType = object->GetInt(kLeadType, LeadType, true);
    LeadLength = object->GetDouble(kLeadLength, LeadLength, true);
    LinearAngle = object->GetDouble(kLinearAngle, LinearAngle, true);
    CircularRadius = object->GetDouble(kCircularRadius, CircularRadius, true);
    OvercutDistance = object->GetDouble(kOvercut, OvercutDistance, true);
    const bool inMM = object->GetBool(kInMMKey, IsMetricUnits(), true);
    const double f = dz::machining::StoredLengthFactor(inMM, IsMetricUnits());
    // One mark covers all three lengths; a 25 mm lead read into an inch document becomes about
    // 0.98.
    LeadLength *= f;
    CircularRadius *= f;
    OvercutDistance *= f;
    return true;
}

bool mcLeadData::WriteParameters(utParameterObject* object) const
{
    if (!object)
        return false;
    object->SetInt(kVersionKey, kVersion);
    object->SetBool(kInMMKey, IsMetricUnits());
    object->SetBool(kDoLeadIn, DoLeadIn);
    object->SetBool(kDoLeadOut, DoLeadOut);
    object->SetInt(kLeadType, LeadType);
    object->SetDouble(kLeadLength, LeadLength);
    object->SetDouble(kLinearAngle, LinearAngle);
    object->SetDouble(kCircularRadius, CircularRadius);
    object->SetDouble(kOvercut, OvercutDistance);
    return true;
}

void mcLeadData::SaveToRegistry(const QString& section) const
{
    if (section.isEmpty())
        return;
    WriteProfileIntValue(section, QStringLiteral("leadsVersion"), kVersion);
    WriteProfileBool(section, QStringLiteral("leadsInMM"), IsMetricUnits());
    WriteProfileBool(section, kDoLeadIn, DoLeadIn);
    WriteProfileBool(section, kDoLeadOut, DoLeadOut);
    WriteProfileIntValue(section, kLeadType, LeadType);
    WriteProfileLength(section, kLeadLength, LeadLength);
    WriteProfileDouble(section, kLinearAngle, LinearAngle);
    WriteProfileLength(section, kCircularRadius, CircularRadius);
    WriteProfileLength(section, kOvercut, OvercutDistance);
}

// Lengths in a section without the units mark are taken as millimetres unless they carry their
// own, whereas ReadParameters takes a list without a mark as being in document units.
void mcLeadData::LoadFromRegistry(const QString& section)
{
    if (section.isEmpty())
        return;
    GetProfileIntValue(section, QStringLiteral("leadsVersion"), kVersion);
    DoLeadIn = GetProfileBool(section, kDoLeadIn, DoLeadIn);
    DoLeadOut = GetProfileBool(section, kDoLeadOut, DoLeadOut);
    LeadType = GetProfileIntValue(section, kLeadType, LeadType);
    // Lengths written before each carried its own units mark take the
    // record's one mark.
    const bool inMM = GetProfileBool(section, QStringLiteral("leadsInMM"), true);
    LeadLength = GetProfileLength(section, kLeadLength, LeadLength, inMM);
    LinearAngle = GetProfileDouble(section, kLinearAngle, LinearAngle);
    CircularRadius = GetProfileLength(section, kCircularRadius, CircularRadius, inMM);
    OvercutDistance = GetProfileLength(section, kOvercut, OvercutDistance, inMM);
}
