/*
 * Takes a document from a blank job to calculated toolpaths, without the forms. NewProject sets up
 * the sheet, Draw and Text put objects on it, Select names those to machine, and Carve, Cut, Clear
 * and Texture then calculate from that selection, so a wrong order leaves them nothing to work on.
 * The calculations look their tools up by name and fetch the job position afresh from the
 * document's material. Failure comes back as false or a null pointer, and a missing tool or a text
 * that can't be built is also reported on stderr.
 */
#include "tools/MakeSampleProjects/SampleJob.h"

#include "project/KorvaneCadDoc.h"
#include "project/PendingNewDocument.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcSelectionList.h"
#include "forms/toolpath/core/uiCalculationFeedback.h"
#include "forms/toolpath/core/uiKerfexCalculation.h"
#include "forms/toolpath/core/uiPocketCalculation.h"
#include "forms/toolpath/core/uiProfileCalculation.h"
#include "forms/toolpath/core/uiTextureCalculation.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "machining/mcJobPositionData.h"
#include "machining/mcKerfexParameterData.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcPocketParameterData.h"
#include "machining/mcTextureParameterData.h"
#include "machining/mcTool.h"
#include "machining/mcToolpathPosData.h"
#include "text/txtAutoLayout.h"
#include "text/txtBlock.h"
#include "tools/MakeToolDatabase/ShippedTools.h"
#include "util/GuidFunctions.h"

#include <algorithm>
#include <cstdio>

namespace {

// GetJobPositionData is not given the document, so the validation with this document's material
// has to come first.
mcToolpathPosData Position(const KorvaneCadDoc& document)
{
    dz::machining::ValidateJobPositionData(document.MaterialBlock());
    mcToolpathPosData position;
    dz::machining::GetJobPositionData(position);
    return position;
}

} // namespace

// The document is held by reference and must outlive the job. The tool list is made once here, and
// the pointers Tool() hands out point into it.
SampleJob::SampleJob(KorvaneCadDoc& document) : document_(document), tools_(MakeShippedTools()) {}

bool SampleJob::NewProject(const QString& title, double width, double height, double thickness)
{
    // OnNewDocument gets no arguments: title and material wait in this local object, which must be
    // filled before the call and still be in scope during it.
    PendingNewDocument pending;
    pending.title = title;
    pending.material = std::make_unique<mcMaterialBlock>();
    pending.material->SetBlock(true, width, height, thickness, mcMaterialBlock::kBottomLeft, gePoint2(0, 0),
                               mcMaterialBlock::kTopSurface);
    return document_.OnNewDocument();
}

// Ownership of the contours passes to the group and then to the document. The returned pointers
// are for selecting and must not be deleted.
std::vector<vcCadObject*> SampleJob::Draw(Contours contours)
{
    auto group = std::make_unique<vdContourGroup>();
    for (auto& contour : contours)
        group->AddTail(std::move(contour));
    std::vector<vcCadObject*> created;
    document_.AddContourGroupToDrawing(std::move(group), {.withUndo = false}, &created);
    return created;
}

vcCadObject* SampleJob::Text(const QString& text, const QString& face, bool bold, const geBox2& box)
{
    // The text is built at the origin with the box's height, then fitted in two steps: one scale
    // for both directions, so the letters keep their proportions, then a move to the box's centre.
    txtAutoLayout layout;
    layout.fontName = face;
    layout.bold = bold;
    layout.height = box.YLength();
    layout.anchor = gePoint2{0.0, 0.0};
    txtBuildReport report;
    std::unique_ptr<txtBlock> block = layout.CreateTextBlock(text, &report);
    if (!block) {
        std::fprintf(stderr, "text \"%s\": %s\n", qPrintable(text), qPrintable(report.error));
        return nullptr;
    }
    const geBox2 made = block->GetBoundingBox();
    // The smaller ratio wins, so neither side overflows. A text made 400 x 50 for a 260 x 60 box
    // gives 0.65 and 1.2; with 0.65 it becomes 260 x 32.5.
    const double scale = std::min(box.XLength() / made.XLength(), box.YLength() / made.YLength());
    block->Transform(dz::geometry::ScalingMatrix2D(made.Centre(), geVector2{scale, scale}));
    // Measured again after scaling, so that the move starts from where the text now lies.
    const gePoint2 middle = block->GetBoundingBox().Centre();
    const gePoint2 centre = box.Centre();
    block->Transform(dz::geometry::TranslationMatrix2D(geVector2{centre.x - middle.x, centre.y - middle.y}));
    // Taken before the move below, which hands the block to the layer and leaves the unique_ptr
    // empty.
    vcCadObject* placed = block.get();
    document_.GetLayerManager().GetActiveLayer()->AddObject(std::move(block));
    return placed;
}

void SampleJob::Select(const std::vector<vcCadObject*>& objects)
{
    document_.GetSelection().Clear();
    // A copy of the document's selection, kept because Cut has to walk the objects to place tabs.
    // Changing the selection other than through here would leave the two out of step.
    selected_ = objects;
    for (vcCadObject* object : objects)
        document_.GetSelection().Add(object);
}

// The name must match exactly, including case, and the first match is returned. The tool stays
// owned by the list.
const mcTool* SampleJob::Tool(const QString& name) const
{
    for (const auto& tool : tools_)
        if (tool->GetName() == name)
            return tool.get();
    std::fprintf(stderr, "no shipped tool \"%s\"\n", qPrintable(name));
    return nullptr;
}

bool SampleJob::Carve(const Kerfex& carve)
{
    const mcTool* vbit = Tool(carve.vbit);
    // An empty name means no clearing tool, while a name that isn't found makes the whole carve
    // fail. Both look-ups run before the test, so two wrong names give two messages.
    const mcTool* flat = carve.flatTool.isEmpty() ? nullptr : Tool(carve.flatTool);
    if (vbit == nullptr || (!carve.flatTool.isEmpty() && flat == nullptr))
        return false;
    mcKerfexParameterData record;
    record.ToolpathName = carve.name;
    // Flat bottom and area clearing are set independently: a depth of 5 without a flat tool limits
    // the depth but leaves area clearing off.
    record.DoFlatBottom = carve.flatDepth > 0.0;
    record.FlatDepth = carve.flatDepth;
    record.UseAreaClearTool = flat != nullptr;
    // The pair of parts is found again by its group, as the form gives it.
    record.GroupId = dz::util::NewUuid();
    uiUnattendedFeedback unattended;
    return uiKerfexCalculation::CalculateToolpath(&document_, unattended, record, Position(document_), vbit, flat, nullptr, true) != nullptr;
}

bool SampleJob::Cut(const Profile& profile)
{
    const mcTool* tool = Tool(profile.tool);
    if (tool == nullptr)
        return false;
    uiProfileRecords records;
    records.profile.ToolpathName = profile.name;
    records.profile.CutDepth = profile.depth;
    records.profile.ProfileType = profile.side;
    if (profile.tabs > 0) {
        // Tabs are placed on the contours themselves before the calculation runs, while the record
        // carries their size. Selected objects that are not vcCadContour are passed over.
        for (vcCadObject* object : selected_) {
            if (auto* contour = dynamic_cast<vcCadContour*>(object))
                contour->CreateTabs(0.0, profile.tabs, profile.tabs, false);
        }
        records.profile.UseTabs = true;
        records.profile.TabLength = profile.tabLength;
        records.profile.TabThickness = profile.tabThickness;
        records.tabs.NumTabs = profile.tabs;
    }
    uiUnattendedFeedback unattended;
    return uiProfileCalculation::CalculateToolpath(&document_, unattended, records, Position(document_), tool, true) != nullptr;
}

bool SampleJob::Clear(const Pocket& pocket)
{
    const mcTool* tool = Tool(pocket.tool);
    if (tool == nullptr)
        return false;
    mcPocketParameterData record;
    record.ToolpathName = pocket.name;
    record.CutDepth = pocket.depth;
    record.DoRaster = pocket.raster;
    uiUnattendedFeedback unattended;
    return uiPocketCalculation::CalculateToolpath(&document_, unattended, record, Position(document_), tool, nullptr, true) != nullptr;
}

// The method hides the struct of the same name, so the parameter type needs the word "struct".
bool SampleJob::Texture(const struct Texture& texture)
{
    const mcTool* tool = Tool(texture.tool);
    if (tool == nullptr)
        return false;
    mcTextureParameterData record;
    record.ToolpathName = texture.name;
    // Set takes the value together with its ratio limits; passing the record's own limits back
    // changes the value alone.
    record.Length.Set(texture.length, record.Length.GetMinRatio(), record.Length.GetMaxRatio());
    record.Depth.Set(texture.depth, record.Depth.GetMinRatio(), record.Depth.GetMaxRatio());
    record.Stepover.Set(texture.stepover, record.Stepover.GetMinRatio(), record.Stepover.GetMaxRatio());
    uiUnattendedFeedback unattended;
    return uiTextureCalculation::CreateTextureToolpath(&document_, unattended, record, Position(document_), tool, nullptr);
}

bool SampleJob::Import(const QString& path)
{
    // The test is case-sensitive, and a path with any other ending, such as ".k3m", goes to
    // ReadK3x_file.
    return path.endsWith(QStringLiteral(".k3d")) ? document_.ImportK3dFile(path) : document_.ReadK3x_file(path);
}
