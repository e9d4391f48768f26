/*
 * Models an end mill with rounded corners: it draws the tool's half profile from diameter and tip
 * radius, names and compares the tool, and makes copies, offset copies and archive records of it.
 * The tip radius is kept in the tool's own units, and BuildShape reads it from the member, so it
 * must be set before the shape is built.
 */
#include "machining/mcRadiusedEndMillTool.h"

#include "geometry/vdContour.h"
#include "import/veContourData.h"
#include "machining/mcToolShapes.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "util/NumberFormat.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(mcRadiusedEndMillTool, mcTool, 1)

namespace {
constexpr std::int32_t kVersion = 1;
constexpr int kDescriptionString = 411;
// tan(22.5°): a quarter circle.
constexpr double kQuarterCircleBulge = 0.41421356237309515;
constexpr double kShankLength = 10.0;  // in radii
} // namespace

mcRadiusedEndMillTool::mcRadiusedEndMillTool()
{
    SetType(mcToolType::RadiusedEndMill);
}

mcRadiusedEndMillTool::mcRadiusedEndMillTool(double tipRadius, const mcToolData& data)
    : mcTool(mcToolType::RadiusedEndMill, data)
{
    const bool usable = GetData().HasFiniteValues() && std::isfinite(tipRadius);
    // With a diameter of 10 a tip radius of 7 becomes 5. Values that are not finite leave the
    // radius at 0 and the tool without a shape.
    if (usable)
        tipRadius_ = static_cast<float>(std::min(tipRadius, GetData().ToolDia / 2.0));
    // Follows the tip radius because the default name contains it.
    if (!GetData().GetName())
        SetDefaultName();
    if (usable)
        BuildShape();
}

// Draws from the axis outwards and up. Diameter 10 with tip 2 gives (0,0), (3,0), a quarter arc to
// (5,2), then (5,52) and (0,52). A tip of 0 or less gives a square corner at (5,0).
bool mcRadiusedEndMillTool::BuildShape()
{
    const double r = GetData().ToolDia / 2.0;
    const double tip = tipRadius_;
    vdContour outline(-1, mcToolShapes::ContourTolerance(InMM()));
    outline.AppendPoint(gePoint2{0.0, 0.0});
    if (tip > 0.0) {
        outline.LineTo(r - tip, 0.0);
        outline.ArcTo(gePoint2{r, tip}, kQuarterCircleBulge);
    } else {
        outline.LineTo(r, 0.0);
    }
    const double top = std::max(tip, 0.0) + kShankLength * r;
    outline.LineTo(r, top);
    outline.LineTo(0.0, top);
    return SetShape(mcToolShapes::FromContour(outline));
}

float mcRadiusedEndMillTool::GetTipRadius(bool inMM) const
{
    return FromToolUnits(tipRadius_, inMM);
}

QString mcRadiusedEndMillTool::GetDescription() const
{
    return FillFormat(kDescriptionString, {dz::util::FormatDouble(tipRadius_, 0, 3, 1), DiameterText(), UnitsWord()});
}

void mcRadiusedEndMillTool::SetDefaultName()
{
    // Names give the tip's diameter where the description gives its radius.
    SetName(FillFormat(kDescriptionString, {dz::util::FormatDouble(2.0 * tipRadius_, 0, 3, 1), DiameterText(), UnitsWord()}));
}

bool mcRadiusedEndMillTool::IsSameTool(const mcTool* other) const
{
    // The class test comes before the cast and guards it. Tip radii are compared exactly, without
    // a tolerance.
    return other != nullptr && other->IsKindOf(RUNTIME_CLASS(mcRadiusedEndMillTool)) && IsSameToolData(other)
           && tipRadius_ == static_cast<const mcRadiusedEndMillTool*>(other)->tipRadius_;
}

std::unique_ptr<mcTool> mcRadiusedEndMillTool::Clone(bool inMM) const
{
    auto copy = CopyAs<mcRadiusedEndMillTool>(inMM);
    if (!copy)
        return nullptr;
    // The tip is a length and must be scaled to the units of the copy.
    copy->tipRadius_ = static_cast<float>(tipRadius_ * StoredFactor(InMM(), inMM));
    return copy;
}

std::unique_ptr<mcTool> mcRadiusedEndMillTool::CreateOffsetTool(double allowance, bool inMM) const
{
    return OffsetAs<mcRadiusedEndMillTool>(allowance, inMM, [allowance](mcRadiusedEndMillTool& tool) {
        // A tip of 2 with an allowance of 0.5 becomes 2.5, and the outline is redrawn to match. A
        // negative allowance larger than the tip ends in a square corner.
        tool.tipRadius_ += static_cast<float>(allowance);
        return tool.BuildShape();
    });
}

void mcRadiusedEndMillTool::Serialize(CArchive& ar)
{
    mcTool::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kVersion << tipRadius_;
        return;
    }
    dz::platform::ReadVersion(ar, kVersion, kVersion, "mcToolData::Serialize");
    float tipRadius = 0.0f;
    ar >> tipRadius;
    RequireStoredType(mcToolType::RadiusedEndMill, "mcRadiusedEndMillTool");
    if (!std::isfinite(tipRadius))
        throw ArchiveException(ArchiveException::Cause::badValue, "mcRadiusedEndMillTool: tip radius is not finite");
    tipRadius_ = tipRadius;
    // Needs the tip radius set just above; a shape that came with the record is kept.
    if (!HasCurves())
        BuildShape();
}
