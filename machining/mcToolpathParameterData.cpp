/*
 * Sets and copies the general cutting parameters of a toolpath, and gives the factor that brings
 * stored lengths into the document's units. Construction goes through the defaults, which depend
 * on the units in force at that moment.
 */
#include "machining/mcToolpathParameterData.h"

#include "machining/mcToolData.h"
#include "util/GuidFunctions.h"
#include "util/MetricUnits.h"

using namespace dz::util;

namespace {

constexpr double kDefaultToleranceMM = 0.01;

} // namespace

mcToolpathParameterData::mcToolpathParameterData()
{
    SetDefaults();
}

void mcToolpathParameterData::SetDefaults()
{
    CreateNilUuid(ToolpathId);
    StartDepth = 0.0;
    CutDepth = 0.0;
    CutDirection = 0;
    ProfileType = 0;
    Allowance = 0.0;
    // 0.01 mm, or about 0.0004 when the units are inches.
    Tolerance = IsMetricUnits() ? kDefaultToleranceMM : kDefaultToleranceMM * kInchPerMm;
    PreserveArcs = true;
    DoEngraving = false;
    EngravingStepover = 0.0;
    UseNoseCone = false;
    NumNoseConePasses = 1;
    NoseConeDepth = 0.0;
    SpareInt = 0;
}

// Copies field by field, so a field added to the class must be added here too.
void mcToolpathParameterData::CopyFrom(const mcToolpathParameterData& other)
{
    ToolpathName = other.ToolpathName;
    ToolpathId = other.ToolpathId;
    StartDepth = other.StartDepth;
    CutDepth = other.CutDepth;
    CutDirection = other.CutDirection;
    ProfileType = other.ProfileType;
    Allowance = other.Allowance;
    Tolerance = other.Tolerance;
    PreserveArcs = other.PreserveArcs;
    DoEngraving = other.DoEngraving;
    EngravingStepover = other.EngravingStepover;
    UseNoseCone = other.UseNoseCone;
    NumNoseConePasses = other.NumNoseConePasses;
    NoseConeDepth = other.NoseConeDepth;
    SpareInt = other.SpareInt;
}

// Multiply a stored length by the result: 25.4 stored in millimetres becomes 1 in an inch
// document, and 1 stored in inches becomes 25.4 in a metric one.
double dz::machining::StoredLengthFactor(bool storedInMM, bool documentInMM)
{
    if (storedInMM == documentInMM)
        return 1.0;
    return storedInMM ? kInchPerMm : kMmPerInch;
}
