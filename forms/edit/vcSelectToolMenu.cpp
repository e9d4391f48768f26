// The select tool's right-button menu: which items the selection allows,
// the "Mover a capa" submenu, moving the selection to a layer, and the
// guide properties.

#include "forms/edit/vcSelectTool.h"

#include "cad/umVectorLayerMoveState.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObject.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcEditDialogs.h"
#include "cad/vcPopupMenu.h"
#include "cad/vcSelectionCommands.h"
#include "cad/vcSelectionList.h"
#include "cad/vcSelectionTests.h"
#include "resources/StringTable.h"
#include "util/GuidFunctions.h"

using namespace dz::cad;

namespace {

using enum vcSelectionCommands::MenuCommand;

// Sets all the listed items to the same state, for commands that depend on one condition.
void EnableAll(vcPopupMenu& menu, std::initializer_list<int> ids, bool on)
{
    for (int id : ids)
        menu.Enable(id, on);
}

} // namespace

// Starts from the menu resource and switches items by what the selection holds, then adds the
// layer submenu. Without a selection object it returns an empty menu and leaves layers and checked
// untouched.
vcPopupMenu vcSelectTool::BuildContextMenu(std::vector<vcCadLayer*>* layers, vcCadLayer** checked)
{
    vcSelectionList* selection = GetSelection();
    if (selection == nullptr)
        return {};
    vcPopupMenu menu = vcPopupMenu::FromResource(kContextMenu);
    bool multiLine = false;
    const bool text = vcSelectionHasText(selection, false, &multiLine);
    menu.Enable(kTextToCurves, text);
    // Splitting into lines needs more than one line of text; multiLine starts as false, so the
    // item stays off unless the test sets it.
    menu.Enable(kTextToLines, text && multiLine);
    if (selection->IsEmpty()) {
        EnableAll(menu, {kCut, kCopy, kClearSelection, kGroup, kUngroup, kJoinLine, kJoinCurve, kJoinEnds, kCloseLine,
                         kCloseCurve, kCloseEnds},
                  false);
    } else {
        // Grouping needs at least two objects. Joining needs exactly two open contours and closing
        // exactly one, so those two sets of items are never on together.
        menu.Enable(kGroup, selection->Count() >= 2);
        menu.Enable(kUngroup, vcSelectionHasKind(selection, RUNTIME_CLASS(vcCadObjectGroup), true));
        EnableAll(menu, {kJoinLine, kJoinCurve, kJoinEnds}, vcSelectionIsTwoOpenContours(selection));
        EnableAll(menu, {kCloseLine, kCloseCurve, kCloseEnds}, vcSelectionIsOneOpenContour(selection));
    }
    BuildLayerMenu(menu, layers, checked);
    return menu;
}

// Fills layers with the layers in menu order and sets checked to the ticked one. Both are reset
// first, so they hold nothing stale when there is no document. The pointers are not owned: the
// layers belong to the layer manager.
bool vcSelectTool::BuildLayerMenu(vcPopupMenu& menu, std::vector<vcCadLayer*>* layers, vcCadLayer** checked)
{
    if (checked != nullptr)
        *checked = nullptr;
    if (layers != nullptr)
        layers->clear();
    vcDrawingDocument* document = GetDocument();
    if (document == nullptr)
        return false;
    vcCadLayer* common = nullptr;
    GUID commonId;
    const vcSelectionList& selection = document->GetSelection();
    // A tick needs one layer shared by the whole selection; otherwise common stays null and no
    // item is ticked.
    if (selection.GetCommonLayerId(commonId))
        common = document->GetLayerManager().GetLayerWithId(commonId);
    menu.AppendSeparator();
    vcMenuItem& submenu = menu.AppendSubmenu(dz::resources::ResourceString(kMoveToLayerTitle));
    // Counts only the layers that are shown, so a command id minus kFirstLayerItem is the index
    // into layers. With A, a system layer and B, the items are 0 for A and 1 for B, and layers
    // holds A and B. Raising it for skipped layers would send the selection to the wrong one.
    int item = 0;
    for (const auto& layer : document->GetLayerManager().GetLayers()) {
        if (layer->IsSystemLayer())
            continue;
        const bool tick = layer.get() == common;
        submenu.items.push_back(
            {vcMenuItem::Kind::Command, kFirstLayerItem + item, layer->GetName(), true, tick, {}});
        if (layers != nullptr)
            layers->push_back(layer.get());
        if (tick && checked != nullptr)
            *checked = layer.get();
        ++item;
    }
    submenu.items.push_back({vcMenuItem::Kind::Separator, 0, QString(), true, false, {}});
    submenu.items.push_back(
        {vcMenuItem::Kind::Command, kNewLayerCommand, dz::resources::ResourceString(kNewLayerItemText), true, false, {}});
    return true;
}

// Returns true only if something was moved. An empty selection, or one already wholly on the
// layer, changes nothing and adds no undo step.
bool vcSelectTool::MoveSelectionToLayer(vcDrawingView* view, vcCadLayer& layer)
{
    vcDrawingDocument* document = GetDocument();
    if (document == nullptr || document->GetSelection().IsEmpty())
        return false;
    vcSelectionList& selection = document->GetSelection();
    bool any = false;
    for (const vcCadObject* object : selection)
        any = any || dz::util::CompareGuid(object->GetLayerId(), layer.GetId()) != 0;
    if (!any)
        return false;
    // A hidden target is shown first, or the moved objects would vanish from the drawing.
    if (!layer.IsVisible()) {
        layer.SetVisible(true);
        layer.NotifyChanged();
    }
    vcCadLayerManager& layers = document->GetLayerManager();
    // Built before the loop, while the objects still report the layers they came from; after it
    // their old layers could no longer be read from them.
    auto state = std::make_unique<umVectorLayerMoveState>(kChangeLayerText, selection, layer);
    for (vcCadObject* object : selection) {
        if (dz::util::CompareGuid(object->GetLayerId(), layer.GetId()) == 0)
            continue;
        // Each object is moved by the layer that holds it now, since a selection may span several
        // layers. One whose layer is not found is passed over.
        if (vcCadLayer* source = layers.GetLayerWithId(object->GetLayerId()))
            source->MoveObject(object->GetId(), &layer);
    }
    document->AddUndoState(std::move(state));
    if (view != nullptr)
        view->InvalidateView(true);
    return true;
}

bool vcSelectTool::MoveSelectionToNewLayer(vcDrawingView* view)
{
    vcDrawingDocument* document = GetDocument();
    // The dialog is a hook that may be unset; then the command does nothing.
    const auto& newLayer = EditDialogs().newLayer;
    if (document == nullptr || document->GetSelection().IsEmpty() || !newLayer)
        return false;
    // Cancel makes no layer: then nothing moves.
    if (!newLayer(*document))
        return false;
    // The dialog's result only says whether to go on. The target is whichever layer is active
    // afterwards, so the hook has to leave the new layer active.
    vcCadLayer* active = document->GetLayerManager().GetActiveLayer();
    return active != nullptr && MoveSelectionToLayer(view, *active);
}

void vcSelectTool::EditGuideProperties(vcGuideLine& guide, vcDrawingView* view)
{
    // Does nothing without a document or when no dialog is installed.
    vcDrawingDocument* document = GetDocument();
    const auto& dialog = EditDialogs().guideProperties;
    if (document != nullptr && dialog)
        dialog(guide, view, *document);
}
