/*
 * Carries out the select and node edit tools' commands on the project document that the tool
 * belongs to. The overrides look that document up through DocumentOf and do nothing when there is
 * none. ContextMenu either opens a guide's properties or shows the tool's menu, then gives the
 * choice to Run together with the layer list the menu was built from, since the layer items are
 * positions in that list.
 */
#include "project/DocumentSelectionCommands.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadTool.h"
#include "cad/vcPopupMenu.h"
#include "forms/edit/vcSelectTool.h"

#include <vector>

namespace {

KorvaneCadDoc* DocumentOf(const vcCadTool& tool)
{
    // Null when the tool has no document or one of another class, which is why callers test the
    // result.
    return dynamic_cast<KorvaneCadDoc*>(tool.GetDocument());
}

// The join and close modes of the menus' items.
int ModeOf(int command)
{
    // The default stands for the two remaining items, kJoinEnds and kCloseEnds, which give mode 2.
    switch (command) {
    case DocumentSelectionCommands::kJoinLine:
    case DocumentSelectionCommands::kCloseLine: return 0;
    case DocumentSelectionCommands::kJoinCurve:
    case DocumentSelectionCommands::kCloseCurve: return 1;
    default: return 2;
    }
}

} // namespace

bool DocumentSelectionCommands::DeleteSelection(vcSelectTool& tool, vcDrawingView*)
{
    KorvaneCadDoc* document = DocumentOf(tool);
    return document != nullptr && document->DeleteSelectionCommand(KorvaneCadDoc::kDeleteVectorText);
}

bool DocumentSelectionCommands::GroupSelection(vcSelectTool& tool, vcDrawingView* view)
{
    KorvaneCadDoc* document = DocumentOf(tool);
    return document != nullptr && document->GroupSelection(view);
}

bool DocumentSelectionCommands::UngroupSelection(vcSelectTool& tool, vcDrawingView* view, bool allLevels)
{
    KorvaneCadDoc* document = DocumentOf(tool);
    return document != nullptr && document->UngroupSelection(view, allLevels);
}

bool DocumentSelectionCommands::CloseSelected(vcCadTool& tool, vcDrawingView*, int mode)
{
    KorvaneCadDoc* document = DocumentOf(tool);
    return document != nullptr && document->CloseSelectedVector(mode);
}

bool DocumentSelectionCommands::ConvertTextToCurves(vcCadTool& tool, vcDrawingView* view)
{
    KorvaneCadDoc* document = DocumentOf(tool);
    return document != nullptr && document->ConvertTextToCurves(view);
}

bool DocumentSelectionCommands::UngroupForEditing(vcCadTool& tool, vcDrawingView* view, bool allLevels)
{
    KorvaneCadDoc* document = DocumentOf(tool);
    return document != nullptr && document->UngroupSelection(view, allLevels);
}

void DocumentSelectionCommands::ContextMenu(vcSelectTool& tool, vcDrawingView* view, unsigned, const vcPixel& pixel,
                                            const gePoint2& world)
{
    KorvaneCadDoc* document = DocumentOf(tool);
    if (document == nullptr || view == nullptr)
        return;
    // A guide under the pointer takes the click in place of the menu, but not while the tool holds
    // the capture.
    if (!tool.HasCapture()) {
        if (vcGuideLine* guide = document->FindGuideAt(*view, world)) {
            tool.EditGuideProperties(*guide, view);
            return;
        }
    }
    std::vector<vcCadLayer*> layers;
    vcCadLayer* checked = nullptr;
    const vcPopupMenu menu = tool.BuildContextMenu(&layers, &checked);
    const vcMenuChoice choice = view->TrackPopupMenu(menu, pixel);
    Run(tool, *document, view, choice, world, layers, checked);
}

void DocumentSelectionCommands::Run(vcSelectTool& tool, KorvaneCadDoc& document, vcDrawingView* view,
                                    const vcMenuChoice& choice, const gePoint2& world,
                                    const std::vector<vcCadLayer*>& layers, const vcCadLayer* checked)
{
    const int id = choice.id;
    // An id of 0 means no choice, so it is dropped before it can reach the default case and be
    // posted.
    if (id == 0)
        return;
    // A layer item moves to the layer it lists, not to the manager's layer
    // of that number (the system layer is not listed).
    const int index = id - vcSelectTool::kFirstLayerItem;
    // With three layers listed, kFirstLayerItem + 2 gives index 2 and moves the selection;
    // kFirstLayerItem + 3 is past the list and goes on to the switch. The test for a negative
    // index must come before the cast, which would turn it into a huge number.
    if (index >= 0 && index < static_cast<int>(layers.size())) {
        // Choosing the layer that is already checked changes nothing, yet the command still counts
        // as handled.
        if (layers[static_cast<std::size_t>(index)] != checked)
            tool.MoveSelectionToLayer(view, *layers[static_cast<std::size_t>(index)]);
        return;
    }
    switch (id) {
    case kDelete: tool.DeleteSelection(view); break;
    case kTextToCurves: document.ConvertTextToCurves(view); break;
    case kGroup: tool.GroupSelection(view); break;
    // Shift held with the choice ungroups all levels instead of one.
    case kUngroup: tool.UngroupSelection(view, (choice.flags & MK_SHIFT) != 0); break;
    case kJoinLine:
    case kJoinCurve:
    case kJoinEnds: document.JoinSelectedVectors(ModeOf(id)); break;
    case kCloseLine:
    case kCloseCurve:
    case kCloseEnds: document.CloseSelectedVector(ModeOf(id)); break;
    case kNodeEdit: document.PostCommand(kToggleNodeEdit); break;
    case vcSelectTool::kNewLayerCommand: tool.MoveSelectionToNewLayer(view); break;
    case kTextToLines: document.SplitTextIntoLines(view); break;
    case kHorizontalGuide: document.AddHorizontalGuide(view, world); break;
    case kVerticalGuide: document.AddVerticalGuide(view, world); break;
    // Items without a case of their own are posted to the document under their own id.
    default: document.PostCommand(id); break;
    }
}
