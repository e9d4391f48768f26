/*
 * Models a ball-nosed cutter both as an outline, built once from the diameter, and as a height
 * function over the squared distance from the axis. Stamping into a relief and finding the contact
 * height use that same function, so a cut and a contact query agree on the cutter's form. Copies,
 * offset tools and stored records go through helpers of mcTool.
 */
#include "machining/mcBallNoseTool.h"

#include "geometry/vdContour.h"
#include "import/veContourData.h"
#include "machining/mcToolShapes.h"
#include "machining/mcToolStampLoops.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"

#include <algorithm>

IMPLEMENT_SERIAL(mcBallNoseTool, mcTool, 1)

namespace {
constexpr std::int32_t kVersion = 1;
constexpr int kDescriptionString = 264;
// tan(22.5°): a quarter circle.
constexpr double kQuarterCircleBulge = 0.41421356237309515;
constexpr double kShankLength = 10.0;  // in radii
} // namespace

mcBallNoseTool::mcBallNoseTool()
{
    SetType(mcToolType::BallNose);
}

// A name already in the data is kept. The outline is built only from finite values, since its
// points are computed straight from the diameter.
mcBallNoseTool::mcBallNoseTool(const mcToolData& data) : mcTool(mcToolType::BallNose, data)
{
    if (!GetData().GetName())
        SetDefaultName();
    if (GetData().HasFiniteValues())
        BuildShape();
}

// For a 6 mm tool r is 3: the arc runs from (0, 0) to (3, 3), the side goes up to (3, 30) and the
// top returns to the axis at (0, 30).
bool mcBallNoseTool::BuildShape()
{
    const double r = GetData().ToolDia / 2.0;
    vdContour outline(-1, mcToolShapes::ContourTolerance(InMM()));
    outline.AppendPoint(gePoint2{0.0, 0.0});
    outline.ArcTo(gePoint2{r, r}, kQuarterCircleBulge);
    outline.LineTo(r, kShankLength * r);
    outline.LineTo(0.0, kShankLength * r);
    return SetShape(mcToolShapes::FromContour(outline));
}

QString mcBallNoseTool::GetDescription() const
{
    // The inch word reads better after a blank; "6mm" keeps none.
    const QString units = InMM() ? UnitsWord() : QStringLiteral(" ") + UnitsWord();
    return FillFormat(kDescriptionString, {DiameterText(), units});
}

void mcBallNoseTool::SetDefaultName()
{
    SetName(GetDescription());
}

// False for null and for a tool of another class, even when the data are equal.
bool mcBallNoseTool::IsSameTool(const mcTool* other) const
{
    return other != nullptr && other->IsKindOf(RUNTIME_CLASS(mcBallNoseTool)) && IsSameToolData(other);
}

std::unique_ptr<mcTool> mcBallNoseTool::Clone(bool inMM) const
{
    return CopyAs<mcBallNoseTool>(inMM);
}

std::unique_ptr<mcTool> mcBallNoseTool::CreateOffsetTool(double allowance, bool inMM) const
{
    return OffsetAs<mcBallNoseTool>(allowance, inMM, [](mcBallNoseTool& tool) { return tool.BuildShape(); });
}

// Takes the squared distance, which spares the callers a root. With r = 3, d2 = 0 gives 0, d2 = 5
// gives 3 - 2 = 1 and d2 = 9 gives 3. The max keeps the root's argument from going below 0 when
// rounding puts a cell at the rim just outside r.
float mcBallNoseTool::SphereHeight(float d2) const
{
    const float r = GetMaxRadius();
    return r - FastSqrt(std::max(r * r - d2, 0.0f));
}

bool mcBallNoseTool::StampIntoGrid(const mcMovePoint& tip, int col0, int col1, int row0, int row1, double radiusSq,
                                   rlfRelief& grid)
{
    return mcStampLoops::LowerWindow(tip, col0, col1, row0, row1, radiusSq, grid,
                                     [this](float, float d2) { return SphereHeight(d2); });
}

float mcBallNoseTool::GetGridContactHeight(double x, double y, float floor, int col0, int col1, int row0, int row1,
                                           double radiusSq, const rlfRelief& grid) const
{
    return mcStampLoops::ContactHeight(x, y, floor, col0, col1, row0, row1, radiusSq, grid,
                                       [this](float, float d2) { return SphereHeight(d2); });
}

// The base record comes first in both directions, followed by this class's own version; changing
// that order would make stored tools unreadable.
void mcBallNoseTool::Serialize(CArchive& ar)
{
    mcTool::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kVersion;
        return;
    }
    dz::platform::ReadVersion(ar, kVersion, kVersion, "mcToolData::Serialize");
    RequireStoredType(mcToolType::BallNose, "mcBallNoseTool");
}
