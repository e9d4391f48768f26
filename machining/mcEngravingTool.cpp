/*
 * Models a conical engraving cutter by its included angle and flat radius, and derives from them
 * its outline, its heights and radii, and the stamp it leaves in a relief grid. The slope is a
 * cached tangent of the angle, which SetAngle keeps in step; Clone copies the two together. The
 * flat radius is held in the tool's own units and converted when a caller asks in others.
 * BuildShape reads the angle, the flat and the diameter, so these must be set before it runs.
 */
#include "machining/mcEngravingTool.h"

#include "import/veContourData.h"
#include "machining/mcToolShapes.h"
#include "machining/mcToolStampLoops.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "util/NumberFormat.h"

#include <cmath>

IMPLEMENT_SERIAL(mcEngravingTool, mcTool, 1)

namespace {
constexpr std::int32_t kVersion = 1;
constexpr int kDescriptionString = 265;
constexpr double kShankLength = 6.0;  // in radii
} // namespace

mcEngravingTool::mcEngravingTool()
{
    SetType(mcToolType::Engraving);
}

mcEngravingTool::mcEngravingTool(double includedAngle, double flatDiameter, const mcToolData& data)
    : mcTool(mcToolType::Engraving, data)
{
    const bool usable = GetData().HasFiniteValues() && mcToolShapes::IsUsableConeAngle(includedAngle)
                        && std::isfinite(flatDiameter);
    if (usable) {
        SetAngle(includedAngle);
        flatRadius_ = static_cast<float>(flatDiameter / 2.0);
    }
    // The default name contains the angle and the flat, so it is made only after they are set.
    if (!GetData().GetName())
        SetDefaultName();
    if (usable)
        BuildShape();
}

void mcEngravingTool::SetAngle(double angle)
{
    angle_ = angle;
    // Height gained per unit of radius, from the angle between the cone's side and the tip plane.
    // An included angle of 60 gives tan(60) = 1.732, and 90 gives 1.
    slope_ = static_cast<float>(mcToolShapes::TanDegrees(90.0 - angle / 2.0));
}

bool mcEngravingTool::BuildShape()
{
    const double r = GetData().ToolDia / 2.0;
    const double f = flatRadius_;
    // The cone starts at the edge of the flat, so only r - f climbs. A diameter of 6 with a flat
    // radius of 0.5 at 60 degrees reaches 2.5 x 1.732 = 4.33, and the shank then ends at 4.33 + 18
    // = 22.33.
    const gePoint2 coneTop{r, mcToolShapes::TanDegrees((180.0 - angle_) / 2.0) * (r - f)};
    const double top = coneTop.y + kShankLength * r;
    std::vector<gePoint2> points{{0.0, 0.0}};
    // Without a flat this point would repeat the one at the origin.
    if (f > 0.0)
        points.push_back({f, 0.0});
    points.insert(points.end(), {coneTop, {r, top}, {0.0, top}});
    return SetShape(mcToolShapes::FromPoints(points));
}

double mcEngravingTool::GetHeightAtRadius(float radius, bool inMM) const
{
    const float flat = FromToolUnits(flatRadius_, inMM);
    if (radius < flat)
        return 0.0;
    // The slope is a ratio and needs no unit conversion. With a flat of 0.5 and a slope of 1.732,
    // radius 2.5 lies at height 3.46.
    return (radius - flat) * slope_;
}

double mcEngravingTool::GetRadiusAtHeight(float height, bool inMM) const
{
    const float flat = FromToolUnits(flatRadius_, inMM);
    if (height == 0.0f)
        return flat;
    // The inverse of GetHeightAtRadius: at 60 degrees, height 3.46 gives 0.5 + 3.46 x 0.577 = 2.5.
    return flat + height * static_cast<float>(mcToolShapes::TanDegrees(angle_ / 2.0));
}

double mcEngravingTool::GetFlatRadius(bool inMM) const
{
    return FromToolUnits(flatRadius_, inMM);
}

bool mcEngravingTool::HasFlatBottom() const
{
    return flatRadius_ > 0.0f;
}

float mcEngravingTool::GetConeHeight(bool inMM) const
{
    const double height = mcToolShapes::TanDegrees((180.0 - angle_) / 2.0) * (GetMaxRadius() - flatRadius_);
    return FromToolUnits(static_cast<float>(height), inMM);
}

bool mcEngravingTool::StampIntoGrid(const mcMovePoint& tip, int col0, int col1, int row0, int row1,
                                    double radiusSq, rlfRelief& grid)
{
    // Taken in the tool's own units without conversion, so the tip, the squared radius and the
    // grid have to be in those units as well.
    const float flat = flatRadius_;
    const float slope = slope_;
    return mcStampLoops::LowerWindow(tip, col0, col1, row0, row1, radiusSq, grid, [flat, slope](float d, float) {
        return d <= flat ? 0.0f : (d - flat) * slope;
    });
}

QString mcEngravingTool::GetDescription() const
{
    return FillFormat(kDescriptionString, {dz::util::FormatDouble(angle_, 0, 1, 0), dz::util::FormatDouble(2.0 * flatRadius_, 0, 3, 1),
                                           DiameterText(), UnitsWord()});
}

void mcEngravingTool::SetDefaultName()
{
    SetName(GetDescription());
}

bool mcEngravingTool::IsSameTool(const mcTool* other) const
{
    if (other == nullptr || !other->IsKindOf(RUNTIME_CLASS(mcEngravingTool)) || !IsSameToolData(other))
        return false;
    const bool units = other->InMM();
    // The cast relies on the class check above. Both flats are asked for in the other tool's
    // units, and the comparison is exact.
    return angle_ == static_cast<const mcEngravingTool*>(other)->angle_
           && GetFlatRadius(units) == other->GetFlatRadius(units);
}

std::unique_ptr<mcTool> mcEngravingTool::Clone(bool inMM) const
{
    auto copy = CopyAs<mcEngravingTool>(inMM);
    if (!copy)
        return nullptr;
    // Angle and slope are the same in either unit system; the flat radius is a length and has to
    // be scaled.
    copy->angle_ = angle_;
    copy->slope_ = slope_;
    copy->flatRadius_ = static_cast<float>(flatRadius_ * StoredFactor(InMM(), inMM));
    return copy;
}

std::unique_ptr<mcTool> mcEngravingTool::CreateOffsetTool(double allowance, bool inMM) const
{
    // The flat grows where the offset cone meets the tip plane.
    const double flatGrowth = allowance * mcToolShapes::TanDegrees((90.0 - angle_ / 2.0) / 2.0);
    return OffsetAs<mcEngravingTool>(allowance, inMM, [flatGrowth](mcEngravingTool& tool) {
        // The flat must grow first, because BuildShape reads it.
        tool.flatRadius_ += static_cast<float>(flatGrowth);
        return tool.BuildShape();
    });
}

void mcEngravingTool::Serialize(CArchive& ar)
{
    mcTool::Serialize(ar);
    if (ar.IsStoring()) {
        // The slope is not stored; loading derives it again through SetAngle.
        ar << kVersion << angle_ << flatRadius_;
        return;
    }
    dz::platform::ReadVersion(ar, kVersion, kVersion, "mcToolData::Serialize");
    double angle = 0.0;
    float flatRadius = 0.0f;
    ar >> angle >> flatRadius;
    RequireStoredType(mcToolType::Engraving, "mcEngravingTool");
    // Tested on the locals, so a bad record throws before this class's members change.
    if (!mcToolShapes::IsUsableConeAngle(angle) || !std::isfinite(flatRadius))
        throw ArchiveException(ArchiveException::Cause::badValue, "mcEngravingTool: unusable angle or flat");
    SetAngle(angle);
    flatRadius_ = flatRadius;
    // An outline that came with the base record is kept; only a tool without curves gets one from
    // the angle and flat.
    if (!HasCurves())
        BuildShape();
}
