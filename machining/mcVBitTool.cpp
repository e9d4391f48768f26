#include "machining/mcVBitTool.h"

#include "import/veContourData.h"
#include "machining/mcToolShapes.h"
#include "machining/mcToolStampLoops.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "util/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

IMPLEMENT_SERIAL(mcVBitTool, mcTool, 1)

namespace {
constexpr std::int32_t kVersion = 1;
constexpr int kDescriptionString = 146;
// The shank above the cone: this wide at most, and its length in widths.
constexpr double kShankWidthMM = 6.0;
constexpr double kShankWidthInch = 0.25;
constexpr double kShankLength = 3.0;
// Pass depths are searched this far.
constexpr int kMostSteps = 100;
} // namespace

mcVBitTool::mcVBitTool()
{
    SetType(mcToolType::VBit);
}

mcVBitTool::mcVBitTool(double includedAngle, const mcToolData& data) : mcTool(mcToolType::VBit, data)
{
    const bool usable = GetData().HasFiniteValues() && mcToolShapes::IsUsableConeAngle(includedAngle);
    if (usable)
        SetAngle(includedAngle);
    if (!GetData().GetName())
        SetDefaultName();
    if (usable)
        BuildShape();
}

void mcVBitTool::SetAngle(double angle)
{
    angle_ = angle;
    slope_ = static_cast<float>(mcToolShapes::TanDegrees(90.0 - angle / 2.0));
}

void mcVBitTool::CopyConeFrom(const mcVBitTool& source)
{
    angle_ = source.angle_;
    slope_ = source.slope_;
}

bool mcVBitTool::BuildShape()
{
    const double d = GetData().ToolDia;
    const double r = d / 2.0;
    const double s = std::min(InMM() ? kShankWidthMM : kShankWidthInch, d);
    const double h = mcToolShapes::TanDegrees((180.0 - angle_) / 2.0) * r;
    const double shankBottom = h + s / 2.0;
    const double shankTop = shankBottom + kShankLength * s;
    return SetShape(mcToolShapes::FromPoints(
        {{0.0, 0.0}, {r, h}, {r, shankBottom}, {s / 2.0, shankBottom}, {s / 2.0, shankTop}, {0.0, shankTop}}));
}

double mcVBitTool::GetHeightAtRadius(float radius, bool) const
{
    return slope_ * radius;
}

double mcVBitTool::GetRadiusAtHeight(float height, bool inMM) const
{
    // Only a tool made without a usable angle has no slope.
    if (!(slope_ > 0.0f))
        return GetRadius(inMM);
    return height / slope_;
}

float mcVBitTool::GetConeHeight(bool inMM) const
{
    const double height = mcToolShapes::TanDegrees((180.0 - angle_) / 2.0) * GetMaxRadius();
    return FromToolUnits(static_cast<float>(height), inMM);
}

int mcVBitTool::GetNumSteps(double step, double total) const
{
    for (int i = 0; i < kMostSteps; ++i) {
        if (!(GetStepDepth(i, step) < total))
            return i;
    }
    return kMostSteps;
}

float mcVBitTool::GetStepDepth(int index, double step) const
{
    if (index < 1)
        return static_cast<float>(step);
    const double t = mcToolShapes::TanDegrees(angle_ / 2.0);
    // Only a tool made without a usable angle has no half-angle tangent.
    if (!(t > 0.0))
        return mcTool::GetStepDepth(index, step);
    // Each pass cuts the same cross-section area as the first: X is the
    // square of the depth reached.
    const double a = t * step * step;
    double x = a;
    for (int i = 0; i < index; ++i)
        x = (a + x) / t;
    return static_cast<float>(std::sqrt(x));
}

bool mcVBitTool::StampIntoGrid(const mcMovePoint& tip, int col0, int col1, int row0, int row1, double radiusSq,
                               rlfRelief& grid)
{
    const float slope = slope_;
    const float slopeSq = slope * slope;
    const float tipZ = tip.z;
    // A cell no higher than the tip, or nearer the tip than the cone reaches
    // at its height (compared squared, with room for the table root's
    // error), keeps its height: no root is taken for it.
    constexpr float kRootMargin = 1.0001f;
    constexpr float kStays = std::numeric_limits<float>::infinity();
    const std::uint32_t* roots = dz::util::FastSqrtTable();
    return mcStampLoops::LowerWindowAbove(tip, col0, col1, row0, row1, radiusSq, grid, [=](float d2, float current) {
        const float rise = current - tipZ;
        if (!(rise >= 0.0f) || slopeSq * d2 > rise * rise * kRootMargin)
            return kStays;
        return tipZ + slope * FastSqrt(d2, roots);
    });
}

QString mcVBitTool::VBitDescription() const
{
    return FillFormat(kDescriptionString, {dz::util::FormatDouble(angle_, 0, 1, 0), DiameterText(), UnitsWord()});
}

QString mcVBitTool::GetDescription() const
{
    return VBitDescription();
}

void mcVBitTool::SetDefaultName()
{
    SetName(VBitDescription());
}

bool mcVBitTool::IsSameTool(const mcTool* other) const
{
    return other != nullptr && other->IsKindOf(RUNTIME_CLASS(mcVBitTool)) && IsSameToolData(other)
           && angle_ == static_cast<const mcVBitTool*>(other)->angle_;
}

std::unique_ptr<mcTool> mcVBitTool::Clone(bool inMM) const
{
    auto copy = CopyAs<mcVBitTool>(inMM);
    if (!copy)
        return nullptr;
    copy->CopyConeFrom(*this);
    return copy;
}

void mcVBitTool::Serialize(CArchive& ar)
{
    mcTool::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kVersion << angle_;
        return;
    }
    dz::platform::ReadVersion(ar, kVersion, kVersion, "mcToolData::Serialize");
    double angle = 0.0;
    ar >> angle;
    if (GetTypeCode() != GetKindCode())
        throw ArchiveException(ArchiveException::Cause::badClass, "mcVBitTool: stored tool kind does not match the class");
    // An angle of 0 or 180 makes a slope that divides by zero somewhere.
    if (!mcToolShapes::IsUsableConeAngle(angle))
        throw ArchiveException(ArchiveException::Cause::badValue, "mcVBitTool: unusable angle");
    SetAngle(angle);
    if (!HasCurves())
        BuildShape();
}
