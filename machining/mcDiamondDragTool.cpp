/*
 * Sets up a diamond drag tool on top of the V-bit's cone, and copies, compares and stores it. The
 * constructor derives the stepdown from the cone, so the shape has to be settled first. The line
 * width is kept in the tool's own units and converted when it is read or cloned.
 */
#include "machining/mcDiamondDragTool.h"

#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "util/NumberFormat.h"

#include <cmath>

IMPLEMENT_SERIAL(mcDiamondDragTool, mcVBitTool, 1)

namespace {
constexpr std::int32_t kVersion = 2;
constexpr int kDescriptionString = 367;
// The pass depth stays just inside the cone.
constexpr double kStepdownFraction = 0.99;
} // namespace

mcDiamondDragTool::mcDiamondDragTool()
{
    SetType(mcToolType::DiamondDrag);
}

mcDiamondDragTool::mcDiamondDragTool(double lineWidth, double includedAngle, const mcToolData& data)
    : mcVBitTool(includedAngle, data), lineWidth_(lineWidth)
{
    // CalculateDepthPasses looks for this type to replace the tool's stepdown with one that covers
    // the cut in a single pass.
    SetType(mcToolType::DiamondDrag);
    // Without a shape the step below is skipped, and Stepdown stays as the data gave it.
    if (!std::isfinite(lineWidth)) {
        lineWidth_ = kDefaultLineWidth;
        DropShape();
    }
    if (HasCurves()) {
        // Asked for in the data's own units, so the result needs no conversion. A 90 degree cone
        // of diameter 6 is 3 deep at radius 3, which gives a Stepdown of 2.97.
        const float depth = GetDepthAtRadius(static_cast<float>(data.ToolDia / 2.0), data.ToolInMM);
        Data().Stepdown = kStepdownFraction * depth;
    }
}

float mcDiamondDragTool::GetLineWidth(bool inMM) const
{
    return FromToolUnits(static_cast<float>(lineWidth_), inMM);
}

QString mcDiamondDragTool::GetDescription() const
{
    return FillFormat(kDescriptionString, {dz::util::FormatDouble(GetAngle(), 0, 1, 0), LengthText(lineWidth_), UnitsWord()});
}

bool mcDiamondDragTool::IsSameTool(const mcTool* other) const
{
    return other != nullptr && other->IsKindOf(RUNTIME_CLASS(mcDiamondDragTool)) && IsSameToolData(other)
           && GetAngle() == other->GetAngle();
}

std::unique_ptr<mcTool> mcDiamondDragTool::Clone(bool inMM) const
{
    auto copy = CopyAs<mcDiamondDragTool>(inMM);
    if (!copy)
        return nullptr;
    copy->CopyConeFrom(*this);
    // A length, so it follows the units.
    copy->lineWidth_ = lineWidth_ * StoredFactor(InMM(), inMM);
    return copy;
}

void mcDiamondDragTool::Serialize(CArchive& ar)
{
    mcVBitTool::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kVersion << lineWidth_;
        return;
    }
    const std::int32_t version = dz::platform::ReadVersion(ar, 1, kVersion, "mcDiamondDragTool::Serialize");
    double lineWidth = kDefaultLineWidth;
    if (version >= 2)
        ar >> lineWidth;
    // Checked before the member is set, so a refused value never reaches it.
    if (!std::isfinite(lineWidth))
        throw ArchiveException(ArchiveException::Cause::badValue, "mcDiamondDragTool: line width is not finite");
    lineWidth_ = lineWidth;
}
