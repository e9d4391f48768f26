/*
 * Fills, loads and saves the settings of a V-bit carving, held as keyed values in a toolpath's
 * parameter list. The version key marks such a list: reading stops without it, and writing puts it
 * there. Lengths are in document units and are written beside a units mark, so that a list can be
 * read back under the other units. The two ids and the newer-version flag are not written.
 */
#include "machining/mcKerfexParameterData.h"

#include "machining/mcToolpathParameterData.h"
#include "util/GuidFunctions.h"
#include "util/MetricUnits.h"
#include "util/UnitFactors.h"
#include "util/utParameterObject.h"

using namespace dz::util;

namespace {

constexpr int kVersion = 1;
constexpr double kToleranceMM = 0.01;

QString Key(const char* name)
{
    return QStringLiteral("_kfpd") + QLatin1String(name);
}

} // namespace

mcKerfexParameterData::mcKerfexParameterData()
{
    SetDefaults();
}

void mcKerfexParameterData::SetDefaults()
{
    ToolpathName.clear();
    DoFlatBottom = false;
    FlatDepth = 0.0;
    UseAreaClearTool = false;
    // 0.01 mm, which is about 0.0004 in an inch document.
    Tolerance = IsMetricUnits() ? kToleranceMM : kToleranceMM * kInchPerMm;
    StartDepth = 0.0;
    PreserveArcs = true;
    CreateNilUuid(ToolpathId);
    CreateNilUuid(GroupId);
    NewerVersion = false;
}

bool mcKerfexParameterData::IsStoredIn(const utParameterObject* object)
{
    // A null list counts as not stored, so ReadParameters needs no null test of its own.
    return object && object->Has(Key("Version"), utp_Int);
}

bool mcKerfexParameterData::ReadParameters(utParameterObject* o)
{
    if (!IsStoredIn(o))
        return false;
    // A newer list is still read, with the flag raised; only SetDefaults lowers it again.
    if (o->GetInt(Key("Version"), kVersion, false) > kVersion)
        NewerVersion = true;
    if (ToolpathName.isEmpty())
        ToolpathName = o->GetString(Key("ToolpathName"), ToolpathName, true);
    StartDepth = o->GetDouble(Key("StartDepth"), StartDepth, true);
    FlatDepth = o->GetDouble(Key("FlatDepth"), FlatDepth, true);
    Tolerance = o->GetDouble(Key("Tolerance"), Tolerance, true);
    PreserveArcs = o->GetBool(Key("PreserveArcs"), PreserveArcs, true);
    DoFlatBottom = o->GetBool(Key("DoFlatBottom"), DoFlatBottom, true);
    UseAreaClearTool = o->GetBool(Key("UseAreClearTool"), UseAreaClearTool, true);
    // Without the mark the lengths are taken to be in document units already.
    const bool inMM = o->GetBool(Key("InMM"), IsMetricUnits(), true);
    const double f = dz::machining::StoredLengthFactor(inMM, IsMetricUnits());
    StartDepth *= f;
    FlatDepth *= f;
    Tolerance *= f;
    return true;
}

bool mcKerfexParameterData::WriteParameters(utParameterObject* o) const
{
    if (!o)
        return false;
    o->SetInt(Key("Version"), kVersion);
    o->SetBool(Key("InMM"), IsMetricUnits());
    o->SetString(Key("ToolpathName"), ToolpathName);
    o->SetBool(Key("DoFlatBottom"), DoFlatBottom);
    o->SetDouble(Key("FlatDepth"), FlatDepth);
    o->SetBool(Key("UseAreClearTool"), UseAreaClearTool);
    o->SetDouble(Key("Tolerance"), Tolerance);
    o->SetDouble(Key("StartDepth"), StartDepth);
    o->SetBool(Key("PreserveArcs"), PreserveArcs);
    return true;
}
