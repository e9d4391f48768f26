/*
 * Builds a contour toolpath from a script's contours, tool and options, all within the
 * constructor, and optionally shows a preview of it. The finished toolpath sits in toolpath_,
 * which doubles as the error state: each early exit before it is set leaves it null. Take empties
 * it when the script hands the toolpath on, and GiveBack refills it after a refusal. The
 * destructor removes the preview only if a toolpath is still held, so one that was handed over
 * keeps its preview.
 */
#include "scripting/binding/luaExternalToolpath.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcCadLayer.h"
#include "machining/vcCadToolpathPreview.h"
#include "cad/veEntityGroup.h"
#include "geometry/vdContourGroup.h"
#include "machining/mcContourGroupToolpath.h"
#include "machining/mcRampingData.h"
#include "machining/mcTool.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcToolpathDepths.h"
#include "scripting/binding/luaDocumentRules.h"
#include "scripting/binding/luaTool.h"
#include "util/MetricUnits.h"

#include <algorithm>
#include <cmath>

using namespace dz::util;

luaExternalToolpath::luaExternalToolpath(const QString& name, luaTool* tool, const mcToolpathPosData* posData,
                                         const luaExternalToolpathOptions* options, const vdContourGroup* group)
{
    if (name.isEmpty() || group == nullptr || group->IsEmpty() || tool == nullptr || posData == nullptr ||
        options == nullptr)
        return;
    // The tool is made on first need; a tool already made is used as it is.
    if (tool->Made() == nullptr && !tool->CreateTool())
        return;
    const mcTool& made = *tool->Made();
    // The sign is dropped for the cut, so -2.5 and 2.5 both start at 2.5, while the StartDepth
    // property below stores the number as given.
    const double start = std::fabs(options->StartDepth);
    mcToolpathDepths depths;
    depths.SetStartOffset(start);
    depths.AddDepth(0.0);
    const mcRampingData ramping;
    // The toolpath is cut from the material of the script's document, in
    // its toolpath space; the script's contours are drawing ones.
    KorvaneCadDoc* document = luaCurrentDocument();
    const mcMaterialBlock& material = dz::project::ToolpathManagerOf(document).Material();
    std::unique_ptr<vdContourGroup> turned;
    // A copy is turned, so the script's own contours stay in drawing space. The copy lives to the
    // end of the constructor.
    if (document != nullptr && document->OutputDirection() != 0) {
        turned = group->Clone();
        document->TurnIntoToolpathSpace(*turned);
    }
    auto toolpath = std::make_unique<mcContourGroupToolpath>(name, made.Clone(made.InMM()), depths,
                                                             mcContourGroupToolpath::PassOrder{}, posData, material,
                                                             &ramping, turned ? turned.get() : group, nullptr);
    // A toolpath whose contours gave no cut is no toolpath.
    if (toolpath->IsEmpty() || toolpath->GetCutBox2D().IsEmpty())
        return;
    const bool metric = IsMetricUnits();
    toolpath->SetString(QStringLiteral("EditingDialog"), QStringLiteral("uiImportedToolpathForm"));
    toolpath->SetString(QStringLiteral("ToolpathType"), QStringLiteral("luaExternalToolpath"));
    toolpath->SetDouble(QStringLiteral("StartDepth"), options->StartDepth);
    toolpath->SetBool(QStringLiteral("InMM"), metric);
    // Error() is false from here on, whether or not a preview follows.
    toolpath_ = std::move(toolpath);

    if (!options->CreatePreview || document == nullptr)
        return;
    const double radius = made.GetRadius(metric);
    const double atDepth = made.GetRadiusAtDepth(static_cast<float>(start), metric);
    // The preview line is as wide as the cut at the start depth, but no wider than the tool: a
    // radius of 10 with 3 at that depth gives 6.
    const double width = 2.0 * std::min(radius, atDepth);
    // The preview layer, and perhaps the layer list, change.
    luaLayersChanged();
    // Asked for before and after the preview is added, because the layer may not exist until then.
    if (vcCadLayer* layer = document->GetLayerManager().GetToolpathPreviewLayer(false))
        luaObjectsChanged(*layer);
    // Uses the script's unturned contours, since the preview lies in the drawing.
    document->AddToolpathPreview(group->Clone(), toolpath_->GetId(), vcCadToolpathPreview::kLines, width, metric,
                                 {.showStart = false, .rotate = false});
    if (vcCadLayer* layer = document->GetLayerManager().GetToolpathPreviewLayer(false))
        luaObjectsChanged(*layer);
    previewShown_ = true;
}

luaExternalToolpath::~luaExternalToolpath()
{
    if (!toolpath_ || !previewShown_)
        return;
    KorvaneCadDoc* document = luaCurrentDocument();
    if (document == nullptr)
        return;
    // The preview leaves its layer and perhaps the selection.
    luaSelectionChanged();
    // The code does not look up which layer holds the preview, so the positions of all layers go
    // stale.
    for (const auto& layer : document->GetLayerManager().GetLayers())
        luaObjectsChanged(*layer);
    document->RemoveToolpathPreview(toolpath_->GetId(), true);
}

// Moving from the unique_ptr leaves it null, so Error() turns true and the destructor then leaves
// the preview alone.
std::unique_ptr<mcToolpath> luaExternalToolpath::Take()
{
    return std::move(toolpath_);
}
