/*
 * Describes a flat end mill by a half profile built from its diameter, cutting length and optional
 * taper. The constructor names the tool and then builds the shape, and an offset tool gets its
 * shape from the same BuildShape. The cutting length and taper are not kept as members: they live
 * on only in the outline, and this class stores nothing but a version after the base record.
 */
#include "machining/mcEndMillTool.h"

#include "import/veContourData.h"
#include "machining/mcToolShapes.h"
#include "machining/mcToolStampLoops.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(mcEndMillTool, mcTool, 1)

namespace {
constexpr std::int32_t kVersion = 1;
constexpr int kDescriptionString = 145;
constexpr double kTaperDegrees = 2.0;
constexpr double kDefaultCuttingLengthMM = 25.0;
constexpr double kDefaultCuttingLengthInch = 1.0;
constexpr double kShankLength = 8.0;  // in diameters
// The taper never takes more than this fraction of the diameter.
constexpr double kMostTaperFraction = 1.0 / 8.0;
} // namespace

double dz::machining::GetEndMillTaperOffset(double length)
{
    return mcToolShapes::TanDegrees(kTaperDegrees) * length;
}

mcEndMillTool::mcEndMillTool()
{
    SetType(mcToolType::EndMill);
}

mcEndMillTool::mcEndMillTool(const mcToolData& data, double cuttingLength, bool taper)
    : mcTool(mcToolType::EndMill, data)
{
    if (!GetData().GetName())
        SetDefaultName();
    // With a value that is not finite the tool keeps its name and data but gets no shape.
    if (GetData().HasFiniteValues() && std::isfinite(cuttingLength))
        BuildShape(cuttingLength, taper);
}

bool mcEndMillTool::BuildShape(double cuttingLength, bool taper)
{
    const double d = GetData().ToolDia;
    const double r = d / 2.0;
    const double length =
        cuttingLength == 0.0 ? (InMM() ? kDefaultCuttingLengthMM : kDefaultCuttingLengthInch) : cuttingLength;
    double taperOffset = taper && length > 0.0 ? dz::machining::GetEndMillTaperOffset(length) : 0.0;
    // The taper narrows the tip, not the shank, and the cap keeps a thin, long cutter from losing
    // its end. Over 25 mm the taper is 0.87: a 10 mm tool (cap 1.25) gets a tip radius of 4.13,
    // while a 6 mm tool is capped at 0.75 and gets 2.25.
    taperOffset = std::min(taperOffset, d * kMostTaperFraction);
    // The points run from the tip's centre out to the edge, up the side and back to the axis at
    // the top of the shank.
    return SetShape(mcToolShapes::FromPoints(
        {{0.0, 0.0}, {r - taperOffset, 0.0}, {r, length}, {r, kShankLength * d}, {0.0, kShankLength * d}}));
}

QString mcEndMillTool::GetDescription() const
{
    return FillFormat(kDescriptionString, {DiameterText(), UnitsWord()});
}

void mcEndMillTool::SetDefaultName()
{
    SetName(GetDescription());
}

double mcEndMillTool::GetFlatRadius(bool inMM) const
{
    return GetRadius(inMM);
}

bool mcEndMillTool::HasFlatBottom() const
{
    return true;
}

bool mcEndMillTool::IsSameTool(const mcTool* other) const
{
    return other != nullptr && other->IsKindOf(RUNTIME_CLASS(mcEndMillTool)) && IsSameToolData(other);
}

std::unique_ptr<mcTool> mcEndMillTool::Clone(bool inMM) const
{
    return CopyAs<mcEndMillTool>(inMM);
}

std::unique_ptr<mcTool> mcEndMillTool::CreateOffsetTool(double allowance, bool inMM) const
{
    // The offset tool is rebuilt with the default cutting length and no taper, whatever this tool
    // had.
    return OffsetAs<mcEndMillTool>(allowance, inMM,
                                   [](mcEndMillTool& tool) { return tool.BuildShape(0.0, false); });
}

bool mcEndMillTool::StampIntoGrid(const mcMovePoint& tip, int col0, int col1, int row0, int row1, double radiusSq,
                                  rlfRelief& grid)
{
    // The profile height is 0 at every radius, so the tip height applies to the whole disc.
    return mcStampLoops::LowerWindow(tip, col0, col1, row0, row1, radiusSq, grid,
                                     [](float, float) { return 0.0f; });
}

void mcEndMillTool::Serialize(CArchive& ar)
{
    mcTool::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kVersion;
        return;
    }
    dz::platform::ReadVersion(ar, kVersion, kVersion, "mcEndMillTool::Serialize");
    RequireStoredType(mcToolType::EndMill, "mcEndMillTool");
}
