/*
 * Wraps a given outline as a cutter, where the other tools compute theirs from a few numbers. The
 * outline sits in the base class's shape, so cloning and storing need no members of this class.
 * Because the data alone cannot tell two profiles apart, comparing tools also compares their
 * outlines.
 */
#include "machining/mcFormTool.h"

#include "geometry/vdContour.h"
#include "import/veContourData.h"
#include "machining/mcToolShapes.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"

IMPLEMENT_SERIAL(mcFormTool, mcTool, 1)

namespace {
constexpr std::int32_t kVersion = 1;
constexpr int kDescriptionString = 330;
// Outlines this close count as the same.
constexpr double kSameShapeTolerance = 0.0001;
} // namespace

mcFormTool::mcFormTool()
{
    SetType(mcToolType::FormTool);
}

mcFormTool::mcFormTool(const vdContour* outline, const mcToolData& data) : mcTool(mcToolType::FormTool, data)
{
    // Named before the outline exists: the name carries ToolDia.
    if (!GetData().GetName())
        SetDefaultName();
    // The outline is set only when the tool data is finite too; otherwise the tool has a name but
    // no shape.
    if (outline && !outline->IsClosed() && GetData().HasFiniteValues())
        SetShape(mcToolShapes::FromContour(*outline));
}

mcFormTool::mcFormTool(const veContourData& outline, const mcToolData& data) : mcTool(mcToolType::FormTool, data)
{
    if (!GetData().GetName())
        SetDefaultName();
    if (GetData().HasFiniteValues())
        SetShape(outline);
}

QString mcFormTool::GetDescription() const
{
    return FillFormat(kDescriptionString, {DiameterText(), UnitsWord()});
}

void mcFormTool::SetDefaultName()
{
    SetName(GetDescription());
}

bool mcFormTool::IsSameTool(const mcTool* other) const
{
    // The null and class tests come first because the later ones use the pointer. A tool without a
    // shape matches no tool, not even itself.
    return other != nullptr && other->IsKindOf(RUNTIME_CLASS(mcFormTool)) && IsSameToolData(other)
           && GetShape() != nullptr && other->GetShape() != nullptr
           && GetShape()->IsEqual(other->GetShape(), kSameShapeTolerance);
}

std::unique_ptr<mcTool> mcFormTool::Clone(bool inMM) const
{
    return CopyAs<mcFormTool>(inMM);
}

void mcFormTool::Serialize(CArchive& ar)
{
    mcTool::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kVersion;
        return;
    }
    dz::platform::ReadVersion(ar, kVersion, kVersion, "mcFormTool::Serialize");
    RequireStoredType(mcToolType::FormTool, "mcFormTool");
}
