/*
 * Moves the pocket values between the record and a parameter list that also carries a version
 * number and a flag for the units of its lengths. Writing stores the current values unconverted
 * beside that flag. Reading looks for the version key first, takes the stored numbers and scales
 * the lengths by one factor, so the units flag has to be read before a length can be scaled.
 */
#include "machining/mcPocketParameterData.h"

#include "util/JobUnitLengths.h"
#include "util/MetricUnits.h"
#include "util/utParameterObject.h"

using namespace dz::util;

namespace {

constexpr int kVersion = 3;
constexpr double kRampDistanceMM = 25.0;

QString Key(const char* name)
{
    return QStringLiteral("_pkpd") + QLatin1String(name);
}

} // namespace

mcPocketParameterData::mcPocketParameterData()
{
    SetDefaults();
}

// The base call comes first so that the values set after it win. RampDistance is held in job
// units, which is why its 25 mm default goes through a conversion.
void mcPocketParameterData::SetDefaults()
{
    mcToolpathParameterData::SetDefaults();
    ToolpathName.clear();
    DoRaster = false;
    RasterAngle = 0.0;
    Do2ndRaster = false;
    Unidirectional = false;
    ProfileType = kProfileAfterRaster;
    ProfileAllowance = 0.0;
    DoRamping = false;
    RampDistance = MillimetresInJobUnits(kRampDistanceMM);
    NewerVersion = false;
}

// The integer version key marks a list as holding pocket values. A null object or a list without
// that key gives false, and ReadParameters then leaves the record untouched.
bool mcPocketParameterData::IsStoredIn(const utParameterObject* object)
{
    return object && object->Has(Key("Version"), utp_Int);
}

bool mcPocketParameterData::WriteParameters(utParameterObject* o)
{
    if (!o)
        return false;
    o->SetInt(Key("Version"), kVersion);
    o->SetBool(Key("InMM"), IsMetricUnits());
    o->SetString(Key("ToolpathName"), ToolpathName);
    o->SetDouble(Key("StartDepth"), StartDepth);
    o->SetDouble(Key("CutDepth"), CutDepth);
    o->SetInt(Key("CutDirection"), CutDirection);
    o->SetDouble(Key("Allowance"), Allowance);
    o->SetDouble(Key("Tolerance"), Tolerance);
    o->SetBool(Key("PreserveArcs"), PreserveArcs);
    o->SetBool(Key("DoEngraving"), DoEngraving);
    o->SetDouble(Key("EngravingStepover"), EngravingStepover);
    o->SetBool(Key("UseNoseCone"), UseNoseCone);
    o->SetInt(Key("NumNoseConePasses"), NumNoseConePasses);
    o->SetDouble(Key("NoseConeDepth"), NoseConeDepth);
    o->SetBool(Key("DoRaster"), DoRaster);
    o->SetDouble(Key("RasterAngle"), RasterAngle);
    o->SetBool(Key("Do2ndRaster"), Do2ndRaster);
    o->SetBool(Key("Unidirectional"), Unidirectional);
    o->SetInt(Key("ProfileType"), ProfileType);
    o->SetDouble(Key("ProfileAllowance"), ProfileAllowance);
    o->SetBool(Key("DoRamping"), DoRamping);
    o->SetDouble(Key("RampDistance"), RampDistance);
    return true;
}

bool mcPocketParameterData::ReadParameters(utParameterObject* o)
{
    if (!IsStoredIn(o))
        return false;
    const int version = o->GetInt(Key("Version"), kVersion, false);
    // A list with a higher version is still read for the keys known here. The flag is not cleared
    // by a later read, only by SetDefaults.
    if (version > kVersion)
        NewerVersion = true;
    if (ToolpathName.isEmpty())
        ToolpathName = o->GetString(Key("ToolpathName"), ToolpathName, true);
    StartDepth = o->GetDouble(Key("StartDepth"), StartDepth, true);
    CutDepth = o->GetDouble(Key("CutDepth"), CutDepth, true);
    CutDirection = o->GetInt(Key("CutDirection"), CutDirection, true);
    Allowance = o->GetDouble(Key("Allowance"), Allowance, true);
    Tolerance = o->GetDouble(Key("Tolerance"), Tolerance, true);
    PreserveArcs = o->GetBool(Key("PreserveArcs"), PreserveArcs, true);
    const bool inMM = o->GetBool(Key("InMM"), IsMetricUnits(), true);
    // A list without the InMM key counts as being in document units.
    const double f = dz::machining::StoredLengthFactor(inMM, IsMetricUnits());
    StartDepth *= f;
    CutDepth *= f;
    Allowance *= f;
    Tolerance *= f;
    // A version 1 list skips this block, so these fields keep what the record held before the
    // call. RasterAngle is an angle and takes no factor.
    if (version >= 2) {
        DoRaster = o->GetBool(Key("DoRaster"), DoRaster, true);
        RasterAngle = o->GetDouble(Key("RasterAngle"), RasterAngle, true);
        Do2ndRaster = o->GetBool(Key("Do2ndRaster"), Do2ndRaster, true);
        Unidirectional = o->GetBool(Key("Unidirectional"), Unidirectional, true);
        ProfileType = o->GetInt(Key("ProfileType"), ProfileType, true);
        ProfileAllowance = o->GetDouble(Key("ProfileAllowance"), ProfileAllowance, true) * f;
        DoRamping = o->GetBool(Key("DoRamping"), DoRamping, true);
        RampDistance = o->GetDouble(Key("RampDistance"), RampDistance, true) * f;
    }
    // A version 2 list stops before this block. The stepover and the cone depth are scaled; the
    // pass count is not.
    if (version >= 3) {
        DoEngraving = o->GetBool(Key("DoEngraving"), DoEngraving, true);
        EngravingStepover = o->GetDouble(Key("EngravingStepover"), EngravingStepover, true) * f;
        UseNoseCone = o->GetBool(Key("UseNoseCone"), UseNoseCone, true);
        NumNoseConePasses = o->GetInt(Key("NumNoseConePasses"), NumNoseConePasses, true);
        NoseConeDepth = o->GetDouble(Key("NoseConeDepth"), NoseConeDepth, true) * f;
    }
    return true;
}
