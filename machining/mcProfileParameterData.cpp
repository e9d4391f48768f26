/*
 * Moves the profile form's values between the record's members and a toolpath's parameter list.
 * Writing stores lengths in the document's current units beside a flag for those units; reading
 * turns the flag into a factor that brings the lengths into the units of the open document. The
 * members serve as defaults for keys the list lacks, so they must hold sensible values before a
 * read; the constructor sees to that through SetDefaults.
 */
#include "machining/mcProfileParameterData.h"

#include "util/JobUnitLengths.h"
#include "util/MetricUnits.h"
#include "util/UnitFactors.h"
#include "util/utParameterObject.h"

using namespace dz::util;

namespace {

constexpr int kVersion = 2;
// The version a list without one is taken to hold: written by a newer
// program.
constexpr int kMissingVersion = 999;
constexpr double kTabLengthMM = 12.0;
constexpr double kTabThicknessMM = 3.0;

QString Key(const char* name)
{
    // "Version" becomes "_ppdVersion". Writer and reader must pass the same spelling, or the
    // stored value is missed and the default taken.
    return QStringLiteral("_ppd") + QLatin1String(name);
}

} // namespace

mcProfileParameterData::mcProfileParameterData()
{
    SetDefaults();
}

void mcProfileParameterData::SetDefaults()
{
    const bool metric = IsMetricUnits();
    ToolpathName.clear();
    StartDepth = 0.0;
    CutDepth = 0.0;
    CutDirection = 0;
    ProfileType = 0;
    Allowance = 0.0;
    // The same 0.01 mm in either unit: about 0.00039 in an inch document.
    Tolerance = metric ? 0.01 : 0.01 * kInchPerMm;
    PreserveArcs = true;
    KeepStartPoints = false;
    SquareCorners = false;
    CornerSharpen = false;
    UseTabs = false;
    // In an inch job 12 mm becomes about 0.472, so the tab keeps its real size.
    TabLength = MillimetresInJobUnits(kTabLengthMM);
    TabThickness = MillimetresInJobUnits(kTabThicknessMM);
    Tabs3D = false;
    NewerVersion = false;
}

bool mcProfileParameterData::IsStoredIn(const utParameterObject* object)
{
    return object && object->Has(Key("Version"), utp_Int);
}

bool mcProfileParameterData::WriteParameters(utParameterObject* o)
{
    if (!o)
        return false;
    o->SetInt(Key("Version"), kVersion);
    o->SetBool(Key("InMM"), IsMetricUnits());
    o->SetString(Key("ToolpathName"), ToolpathName);
    o->SetDouble(Key("StartDepth"), StartDepth);
    o->SetDouble(Key("CutDepth"), CutDepth);
    o->SetInt(Key("CutDirection"), CutDirection);
    o->SetInt(Key("ProfileType"), ProfileType);
    o->SetDouble(Key("Allowance"), Allowance);
    o->SetDouble(Key("Tolerance"), Tolerance);
    o->SetBool(Key("PreserveArcs"), PreserveArcs);
    o->SetBool(Key("KeepStatrPoints"), KeepStartPoints);
    o->SetBool(Key("SquareCorners"), SquareCorners);
    o->SetBool(Key("CornerSharpen"), CornerSharpen);
    o->SetBool(Key("UseTabs"), UseTabs);
    o->SetDouble(Key("TabLength"), TabLength);
    o->SetDouble(Key("TabThickness"), TabThickness);
    o->SetBool(Key("3dTabs"), Tabs3D);
    o->SetBool(Key("DoEngraving"), DoEngraving);
    o->SetDouble(Key("EngravingStepover"), EngravingStepover);
    o->SetBool(Key("UseNoseCone"), UseNoseCone);
    o->SetInt(Key("NumNoseConePasses"), NumNoseConePasses);
    o->SetDouble(Key("NoseConeDepth"), NoseConeDepth);
    return true;
}

bool mcProfileParameterData::ReadParameters(utParameterObject* o)
{
    if (!o)
        return false;
    // Must come before the GetInt below, which adds a missing version key and would make this test
    // pass.
    if (!IsStoredIn(o))
        NewerVersion = true;
    // A missing version gives 999, which is above 2, so the whole list is read.
    const int version = o->GetInt(Key("Version"), kMissingVersion, true);
    if (version > kVersion)
        NewerVersion = true;
    // A name the record already has wins over the stored one.
    if (ToolpathName.isEmpty())
        ToolpathName = o->GetString(Key("ToolpathName"), ToolpathName, true);
    StartDepth = o->GetDouble(Key("StartDepth"), StartDepth, true);
    CutDepth = o->GetDouble(Key("CutDepth"), CutDepth, true);
    CutDirection = o->GetInt(Key("CutDirection"), CutDirection, true);
    ProfileType = o->GetInt(Key("ProfileType"), ProfileType, true);
    Allowance = o->GetDouble(Key("Allowance"), Allowance, true);
    Tolerance = o->GetDouble(Key("Tolerance"), Tolerance, true);
    PreserveArcs = o->GetBool(Key("PreserveArcs"), PreserveArcs, true);
    KeepStartPoints = o->GetBool(Key("KeepStatrPoints"), KeepStartPoints, true);
    SquareCorners = o->GetBool(Key("SquareCorners"), SquareCorners, true);
    CornerSharpen = o->GetBool(Key("CornerSharpen"), CornerSharpen, true);
    UseTabs = o->GetBool(Key("UseTabs"), UseTabs, true);
    TabLength = o->GetDouble(Key("TabLength"), TabLength, true);
    TabThickness = o->GetDouble(Key("TabThickness"), TabThickness, true);
    Tabs3D = o->GetBool(Key("3dTabs"), Tabs3D, true);
    const bool inMM = o->GetBool(Key("InMM"), IsMetricUnits(), true);
    // An inch list read in a millimetre document turns a cut depth of 0.5 into 12.7. The members
    // are scaled after the reads, while the list keeps its numbers and its flag, so the two still
    // agree on the next read.
    const double f = dz::machining::StoredLengthFactor(inMM, IsMetricUnits());
    StartDepth *= f;
    CutDepth *= f;
    Allowance *= f;
    Tolerance *= f;
    TabLength *= f;
    TabThickness *= f;
    // The engraving and nose-cone members keep what they held, and their keys are not added to the
    // list.
    if (version <= 1)
        return true;
    DoEngraving = o->GetBool(Key("DoEngraving"), DoEngraving, true);
    EngravingStepover = o->GetDouble(Key("EngravingStepover"), EngravingStepover, true) * f;
    UseNoseCone = o->GetBool(Key("UseNoseCone"), UseNoseCone, true);
    NumNoseConePasses = o->GetInt(Key("NumNoseConePasses"), NumNoseConePasses, true);
    NoseConeDepth = o->GetDouble(Key("NoseConeDepth"), NoseConeDepth, true) * f;
    return true;
}
