/*
 * Models a cone with a rounded point, as an outline and as a height above the tip for each
 * distance from the axis. BuildShape works out the tangent point where the tip sphere passes into
 * the cone, and the height functions, the grid stamping and the contact test rely on that point.
 * Angle and slope are free of units, while tip and tangent values are lengths in the tool's units.
 * The squared tangent radius must be renewed whenever the tangent radius changes.
 */
#include "machining/mcRadiusedEngravingTool.h"

#include "geometry/vdContour.h"
#include "import/veContourData.h"
#include "machining/mcToolShapes.h"
#include "machining/mcToolStampLoops.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "util/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace dz::util;

IMPLEMENT_SERIAL(mcRadiusedEngravingTool, mcTool, 1)

namespace {
constexpr std::int32_t kVersion = 1;
constexpr int kDescriptionString = 407;
constexpr double kShankLength = 6.0;  // in radii
// Angles above this are taken as given twice over (or as nonsense).
constexpr double kLargestAngle = 179.9;
constexpr double kFallbackAngle = 90.0;
} // namespace

mcRadiusedEngravingTool::mcRadiusedEngravingTool()
{
    SetType(mcToolType::RadiusedEngraving);
}

mcRadiusedEngravingTool::mcRadiusedEngravingTool(double includedAngle, double tipRadius, const mcToolData& data)
    : mcTool(mcToolType::RadiusedEngraving, data)
{
    double angle = includedAngle;
    // 240 becomes 120; 400 becomes 200, which is still too large, and so ends as 90. NaN fails
    // both comparisons and is left for the usability test below.
    if (angle > kLargestAngle)
        angle /= 2.0;
    if (angle > kLargestAngle)
        angle = kFallbackAngle;
    const bool usable = GetData().HasFiniteValues() && mcToolShapes::IsUsableConeAngle(angle)
                        && std::isfinite(tipRadius);
    if (usable) {
        angle_ = angle;
        // The cone's rise per unit of radius: 1 for an included angle of 90, about 1.732 for 60.
        slope_ = static_cast<float>(mcToolShapes::TanDegrees(90.0 - angle / 2.0));
        tipRadius_ = static_cast<float>(std::min(tipRadius, GetData().ToolDia / 2.0));
    }
    // Comes after the angle and tip are set, since the default name shows both.
    if (!GetData().GetName())
        SetDefaultName();
    if (usable)
        BuildShape();
}

// The tangent point works out to tip * cos(alpha) from the axis and tip * (1 - sin(alpha)) above
// the tip, alpha being half the angle. For angle 60, tip 2 and diameter 10 that is (1.732, 1); the
// cone then reaches the full radius at a height of about 6.66, and the shank ends 30 above that.
bool mcRadiusedEngravingTool::BuildShape()
{
    const double r = GetData().ToolDia / 2.0;
    const double tip = tipRadius_;
    vdContour outline(-1, mcToolShapes::ContourTolerance(InMM()));
    outline.AppendPoint(gePoint2{0.0, 0.0});
    if (tip > 0.0) {
        const double alpha = angle_ / 2.0 * std::numbers::pi / 180.0;
        const double t = std::tan(alpha);
        const double yt = tip - std::cos(alpha) * t * tip;
        const double xt = std::sqrt(tip * tip + (t * tip) * (t * tip)) - std::sin(alpha) * t * tip;
        tangentHeight_ = static_cast<float>(yt);
        tangentRadius_ = static_cast<float>(xt);
        tangentRadiusSq_ = tangentRadius_ * tangentRadius_;
        outline.ArcTo(gePoint2{xt, yt}, gePoint2{0.0, tip}, true);
    }
    // On a newly made tool without a tip radius both are 0, so the cone starts at the origin.
    const double xt = tangentRadius_;
    const double yt = tangentHeight_;
    const double coneTop = yt + (r - xt) * slope_;
    const double top = coneTop + kShankLength * r;
    outline.LineTo(r, coneTop);
    outline.LineTo(r, top);
    outline.LineTo(0.0, top);
    return SetShape(mcToolShapes::FromContour(outline));
}

float mcRadiusedEngravingTool::GetTipRadius(bool inMM) const
{
    return FromToolUnits(tipRadius_, inMM);
}

float mcRadiusedEngravingTool::GetConeHeight(bool inMM) const
{
    // The height at which the cone reaches the tool's full radius, about 6.66 in the example at
    // BuildShape.
    return FromToolUnits((GetMaxRadius() - tangentRadius_) * slope_ + tangentHeight_, inMM);
}

float mcRadiusedEngravingTool::SphereHeight(float d2) const
{
    // Takes the squared distance. With tip 2 and d2 = 3 the result is about 1, the tangent height
    // of a 60 degree cone. The limit at 0 keeps the root valid when d2 exceeds the squared tip
    // radius.
    return tipRadius_ - FastSqrt(std::max(tipRadius_ * tipRadius_ - d2, 0.0f));
}

float mcRadiusedEngravingTool::ConeHeightAt(float d) const
{
    // At the tangent radius this gives the tangent height, so cone and sphere meet without a step.
    return (d - tangentRadius_) * slope_ + tangentHeight_;
}

bool mcRadiusedEngravingTool::StampIntoGrid(const mcMovePoint& tip, int col0, int col1, int row0, int row1,
                                            double radiusSq, rlfRelief& grid)
{
    return mcStampLoops::LowerWindow(tip, col0, col1, row0, row1, radiusSq, grid, [this](float d, float d2) {
        // Sphere up to the tangent radius, cone beyond it. The contact test below gives the border
        // itself to the cone, which makes no difference beyond rounding because both heights agree
        // there.
        return d <= tangentRadius_ ? SphereHeight(d2) : ConeHeightAt(d);
    });
}

float mcRadiusedEngravingTool::GetGridContactHeight(double x, double y, float floor, int col0, int col1, int row0,
                                                    int row1, double radiusSq, const rlfRelief& grid) const
{
    return mcStampLoops::ContactHeight(x, y, floor, col0, col1, row0, row1, radiusSq, grid,
                                       [this](float d, float d2) {
                                           return d2 >= tangentRadiusSq_ ? ConeHeightAt(d) : SphereHeight(d2);
                                       });
}

QString mcRadiusedEngravingTool::GetDescription() const
{
    return FillFormat(kDescriptionString, {FormatDouble(angle_, 0, 1, 0), FormatDouble(tipRadius_, 0, 3, 1),
                                           DiameterText(), UnitsWord()});
}

void mcRadiusedEngravingTool::SetDefaultName()
{
    // Names give the tip's diameter where the description gives its radius.
    SetName(FillFormat(kDescriptionString, {FormatDouble(angle_, 0, 1, 0), FormatDouble(2.0 * tipRadius_, 0, 3, 1),
                                            DiameterText(), UnitsWord()}));
}

bool mcRadiusedEngravingTool::IsSameTool(const mcTool* other) const
{
    if (other == nullptr || !other->IsKindOf(RUNTIME_CLASS(mcRadiusedEngravingTool)) || !IsSameToolData(other))
        return false;
    const auto* o = static_cast<const mcRadiusedEngravingTool*>(other);
    // Slope and tangent values are not compared, as they follow from angle and tip radius.
    return angle_ == o->angle_ && tipRadius_ == o->tipRadius_;
}

std::unique_ptr<mcTool> mcRadiusedEngravingTool::Clone(bool inMM) const
{
    auto copy = CopyAs<mcRadiusedEngravingTool>(inMM);
    if (!copy)
        return nullptr;
    const double factor = StoredFactor(InMM(), inMM);
    copy->angle_ = angle_;
    copy->slope_ = slope_;
    copy->tipRadius_ = static_cast<float>(tipRadius_ * factor);
    copy->tangentRadius_ = static_cast<float>(tangentRadius_ * factor);
    // Squared again from the scaled radius, because a squared length would need the factor twice.
    copy->tangentRadiusSq_ = copy->tangentRadius_ * copy->tangentRadius_;
    copy->tangentHeight_ = static_cast<float>(tangentHeight_ * factor);
    return copy;
}

std::unique_ptr<mcTool> mcRadiusedEngravingTool::CreateOffsetTool(double allowance, bool inMM) const
{
    return OffsetAs<mcRadiusedEngravingTool>(allowance, inMM, [allowance](mcRadiusedEngravingTool& tool) {
        // Angle and slope are not touched here; BuildShape moves the tangent point. At 60 degrees
        // a tip of 2 with an allowance of 0.5 becomes 2.5, and the point goes from (1.732, 1) to
        // about (2.165, 1.25).
        tool.tipRadius_ += static_cast<float>(allowance);
        return tool.BuildShape();
    });
}

void mcRadiusedEngravingTool::Serialize(CArchive& ar)
{
    mcTool::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kVersion << angle_ << tipRadius_ << slope_ << tangentRadius_ << tangentHeight_;
        return;
    }
    dz::platform::ReadVersion(ar, kVersion, kVersion, "mcToolData::Serialize");
    double angle = 0.0;
    float tipRadius = 0.0f, slope = 0.0f, tangentRadius = 0.0f, tangentHeight = 0.0f;
    ar >> angle >> tipRadius >> slope >> tangentRadius >> tangentHeight;
    RequireStoredType(mcToolType::RadiusedEngraving, "mcRadiusedEngravingTool");
    const bool finite = std::isfinite(tipRadius) && std::isfinite(slope) && std::isfinite(tangentRadius)
                        && std::isfinite(tangentHeight);
    // Checked before the members are set, so a bad record does not leave them half filled.
    if (!mcToolShapes::IsUsableConeAngle(angle) || !finite)
        throw ArchiveException(ArchiveException::Cause::badValue, "mcRadiusedEngravingTool: unusable value");
    angle_ = angle;
    tipRadius_ = tipRadius;
    slope_ = slope;
    tangentRadius_ = tangentRadius;
    // Not part of the record, so it is derived here for the contact test.
    tangentRadiusSq_ = tangentRadius * tangentRadius;
    tangentHeight_ = tangentHeight;
    // Runs last because the outline is drawn from the members set above. With a tip radius above 0
    // it also computes the tangent values afresh.
    if (!HasCurves())
        BuildShape();
}
