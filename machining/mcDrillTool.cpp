/*
 * Describes a drill by its diameter and point angle and makes its profile from them. An angle has
 * to pass IsUsablePointAngle before it is kept, in the constructor as well as on loading, because
 * BuildShape divides by the tangent of half of it. BuildShape reads the stored angle and diameter,
 * so both have to be set before it runs.
 */
#include "machining/mcDrillTool.h"

#include "import/veContourData.h"
#include "machining/mcToolShapes.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"

#include <cmath>

IMPLEMENT_SERIAL(mcDrillTool, mcTool, 1)

namespace {
constexpr std::int32_t kVersion = 1;
constexpr int kDescriptionString = 357;
constexpr double kShankLength = 10.0;  // in diameters
constexpr double kLargestPointAngle = 179.9;

// Both comparisons are false for a value that is not a number, so that is refused too.
bool IsUsablePointAngle(double angle)
{
    return angle >= 0.0 && angle <= kLargestPointAngle;
}
} // namespace

mcDrillTool::mcDrillTool()
{
    SetType(mcToolType::ThroughDrill);
}

mcDrillTool::mcDrillTool(const mcToolData& data, double pointAngle) : mcTool(mcToolType::ThroughDrill, data)
{
    pointAngle_ = IsUsablePointAngle(pointAngle) ? pointAngle : 0.0;
    // A name that came with the data is kept.
    if (!GetData().GetName())
        SetDefaultName();
    if (GetData().HasFiniteValues())
        BuildShape();
}

bool mcDrillTool::BuildShape()
{
    // The profile runs from the tip to the edge, up the side and back to the axis. For a diameter
    // of 6 and a 90 degree point, r and h are 3 and the top is at 60. An angle of 0 skips the
    // division and gives a flat end.
    const double d = GetData().ToolDia;
    const double r = d / 2.0;
    const double h = pointAngle_ > 0.0 ? r / mcToolShapes::TanDegrees(pointAngle_ / 2.0) : 0.0;
    return SetShape(mcToolShapes::FromPoints({{0.0, 0.0}, {r, h}, {r, kShankLength * d}, {0.0, kShankLength * d}}));
}

QString mcDrillTool::GetDescription() const
{
    return FillFormat(kDescriptionString, {DiameterText(), UnitsWord()});
}

void mcDrillTool::SetDefaultName()
{
    SetName(GetDescription());
}

bool mcDrillTool::IsSameTool(const mcTool* other) const
{
    // The class test comes before the cast and makes it valid.
    return other != nullptr && other->IsKindOf(RUNTIME_CLASS(mcDrillTool)) && IsSameToolData(other)
           && pointAngle_ == static_cast<const mcDrillTool*>(other)->pointAngle_;
}

std::unique_ptr<mcTool> mcDrillTool::Clone(bool inMM) const
{
    auto copy = CopyAs<mcDrillTool>(inMM);
    if (!copy)
        return nullptr;
    // An angle is the same in both units, so it is copied unscaled.
    copy->pointAngle_ = pointAngle_;
    return copy;
}

std::unique_ptr<mcTool> mcDrillTool::CreateOffsetTool(double allowance, bool inMM) const
{
    // BuildShape is handed over as the step that makes the offset tool's profile.
    return OffsetAs<mcDrillTool>(allowance, inMM, [](mcDrillTool& tool) { return tool.BuildShape(); });
}

void mcDrillTool::Serialize(CArchive& ar)
{
    mcTool::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kVersion << pointAngle_;
        return;
    }
    dz::platform::ReadVersion(ar, kVersion, kVersion, "mcDrillTool::Serialize");
    double angle = 0.0;
    ar >> angle;
    RequireStoredType(mcToolType::ThroughDrill, "mcDrillTool");
    // A point angle the constructor could not have made would put the
    // point at a height divided by a tangent near 0.
    if (!IsUsablePointAngle(angle))
        throw ArchiveException(ArchiveException::Cause::badValue, "mcDrillTool: unusable point angle");
    // Set only after the type and the angle have passed their checks.
    pointAngle_ = angle;
}
