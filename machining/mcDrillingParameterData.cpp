/*
 * Stores the drilling form's values in a parameter object and restores them from it. The version
 * entry marks an object as holding such a record: writing sets it, and reading does nothing
 * without it. Lengths travel with a unit flag, so conversion is left to the reader.
 */
#include "machining/mcDrillingParameterData.h"

#include "machining/mcToolpathParameterData.h"
#include "util/GuidFunctions.h"
#include "util/MetricUnits.h"
#include "util/utParameterObject.h"

using namespace dz::util;

namespace {

constexpr int kVersion = 1;

QString Key(const char* name)
{
    return QStringLiteral("_dpd") + QLatin1String(name);
}

} // namespace

mcDrillingParameterData::mcDrillingParameterData()
{
    CreateNilUuid(ToolpathId);
}

bool mcDrillingParameterData::IsStoredIn(const utParameterObject* object)
{
    return object && object->Has(Key("Version"), utp_Int);
}

bool mcDrillingParameterData::ReadParameters(utParameterObject* o)
{
    if (!IsStoredIn(o))
        return false;
    if (ToolpathName.isEmpty())
        ToolpathName = o->GetString(Key("ToolpathName"), ToolpathName, true);
    StartDepth = o->GetDouble(Key("StartDepth"), StartDepth, true);
    CutDepth = o->GetDouble(Key("CutDepth"), CutDepth, true);
    RetractGap = o->GetDouble(Key("RetractGap"), RetractGap, true);
    PeckDrill = o->GetBool(Key("PeckDrill"), PeckDrill, true);
    // A list without the flag counts as being in the document's units.
    const bool inMM = o->GetBool(Key("InMM"), IsMetricUnits(), true);
    const double f = dz::machining::StoredLengthFactor(inMM, IsMetricUnits());
    // Only the three lengths are scaled. A depth stored as 25.4 in millimetres becomes 1 in an
    // inch document.
    StartDepth *= f;
    CutDepth *= f;
    RetractGap *= f;
    return true;
}

bool mcDrillingParameterData::WriteParameters(utParameterObject* o) const
{
    if (!o)
        return false;
    // IsStoredIn looks for this key, so a list written without it could not be read back.
    o->SetInt(Key("Version"), kVersion);
    o->SetBool(Key("InMM"), IsMetricUnits());
    o->SetString(Key("ToolpathName"), ToolpathName);
    o->SetDouble(Key("StartDepth"), StartDepth);
    o->SetDouble(Key("CutDepth"), CutDepth);
    o->SetDouble(Key("RetractGap"), RetractGap);
    o->SetBool(Key("PeckDrill"), PeckDrill);
    return true;
}
