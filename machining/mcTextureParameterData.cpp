/*
 * Holds the texture form's values and moves them to and from a toolpath's parameter list. Defaults
 * are set first, in the document's units, and serve as fallbacks for keys the list lacks. Reading
 * takes the raw numbers, then the stored unit flag, and only then rescales the lengths; writing
 * stores numbers as they are beside the current flag.
 */
#include "machining/mcTextureParameterData.h"

#include "machining/mcToolpathParameterData.h"
#include "util/GuidFunctions.h"
#include "util/MetricUnits.h"
#include "util/UnitFactors.h"
#include "util/utParameterObject.h"

using namespace dz::util;

namespace {

constexpr int kVersion = 1;
constexpr int kSliderMiddle = 50;

QString Key(const char* name)
{
    return QStringLiteral("_tpd") + QLatin1String(name);
}

} // namespace

mcTextureParameterData::mcTextureParameterData()
{
    SetDefaults();
}

void mcTextureParameterData::SetDefaults()
{
    // The defaults below are written in millimetres, so an inch document gets 10 × 1/25.4, about
    // 0.394, as the length.
    const double unit = IsMetricUnits() ? 1.0 : kInchPerMm;
    CreateNilUuid(ToolpathId);
    ToolpathName.clear();
    StartDepth = 0.0;
    Length.Set(10.0 * unit, 0.2, 1.0);
    Depth.Set(4.0 * unit, 0.1, 1.0);
    Stepover.Set(3.0 * unit, -0.4, 0.4);
    Overlap.Set(0.3, 0.5, 1.0);
    Angle.Set(0.0, 1.0, 1.0);
    LengthSlider = DepthSlider = StepoverSlider = OverlapSlider = kSliderMiddle;
}

bool mcTextureParameterData::IsStoredIn(const utParameterObject* object)
{
    // The version key marks that texture data is present; its number is not looked at. A null
    // object counts as not stored.
    return object && object->Has(Key("Version"), utp_Int);
}

bool mcTextureParameterData::ReadParameters(utParameterObject* o)
{
    // Leaves before any field is touched, and also covers a null object.
    if (!IsStoredIn(o))
        return false;
    if (ToolpathName.isEmpty())
        ToolpathName = o->GetString(Key("ToolpathName"), ToolpathName, true);
    StartDepth = o->GetDouble(Key("StartDepth"), StartDepth, true);
    Length.LoadParameters(o, Key("Length"));
    Depth.LoadParameters(o, Key("Depth"));
    Stepover.LoadParameters(o, Key("Stepover"));
    Overlap.LoadParameters(o, Key("Overlap"));
    Angle.LoadParameters(o, Key("Angle"));
    const bool inMM = o->GetBool(Key("InMM"), IsMetricUnits(), true);
    const double f = dz::machining::StoredLengthFactor(inMM, IsMetricUnits());
    StartDepth *= f;
    // Only the base value is scaled, since the two other numbers of a random value are ratios. A
    // base length of 0.5 from an inch list becomes 12.7 in a metric document.
    Length.SetValue(Length.GetBaseValue() * f);
    Depth.SetValue(Depth.GetBaseValue() * f);
    Stepover.SetValue(Stepover.GetBaseValue() * f);
    LengthSlider = o->GetInt(Key("LengthSlider"), LengthSlider, true);
    // The key has to match the spelling used in WriteParameters, or the stored slider position is
    // lost.
    DepthSlider = o->GetInt(Key("Depthlider"), DepthSlider, true);
    StepoverSlider = o->GetInt(Key("Stepoverlider"), StepoverSlider, true);
    OverlapSlider = o->GetInt(Key("OverlapSlider"), OverlapSlider, true);
    return true;
}

bool mcTextureParameterData::WriteParameters(utParameterObject* o) const
{
    if (!o)
        return false;
    o->SetInt(Key("Version"), kVersion);
    o->SetBool(Key("InMM"), IsMetricUnits());
    o->SetString(Key("ToolpathName"), ToolpathName);
    o->SetDouble(Key("StartDepth"), StartDepth);
    Length.SaveParameters(o, Key("Length"));
    Depth.SaveParameters(o, Key("Depth"));
    Stepover.SaveParameters(o, Key("Stepover"));
    Overlap.SaveParameters(o, Key("Overlap"));
    Angle.SaveParameters(o, Key("Angle"));
    o->SetInt(Key("LengthSlider"), LengthSlider);
    o->SetInt(Key("Depthlider"), DepthSlider);
    o->SetInt(Key("Stepoverlider"), StepoverSlider);
    o->SetInt(Key("OverlapSlider"), OverlapSlider);
    return true;
}
