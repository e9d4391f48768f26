#pragma once
// The document's side of the select tool's keys and right-button menu and
// of the node edit tool's menus: deleting, grouping and ungrouping, the
// selection's context menu (221) with its layer moves, joining and closing,
// text commands and guide lines, run on the tool's project document.
// Registered once for the program (DocumentHooks); tests register it too.

#include "cad/vcPopupMenu.h"
#include "cad/vcSelectionCommands.h"

#include <vector>

class KorvaneCadDoc;
class vcCadLayer;

class DZ_EXPORT DocumentSelectionCommands : public vcSelectionCommands {
public:
    bool DeleteSelection(vcSelectTool& tool, vcDrawingView* view) override;
    bool GroupSelection(vcSelectTool& tool, vcDrawingView* view) override;
    bool UngroupSelection(vcSelectTool& tool, vcDrawingView* view, bool allLevels) override;
    void ContextMenu(vcSelectTool& tool, vcDrawingView* view, unsigned flags, const vcPixel& pixel,
                     const gePoint2& world) override;
    bool CloseSelected(vcCadTool& tool, vcDrawingView* view, int mode) override;
    bool ConvertTextToCurves(vcCadTool& tool, vcDrawingView* view) override;
    bool UngroupForEditing(vcCadTool& tool, vcDrawingView* view, bool allLevels) override;

private:
    // The menu's choice, run on the document.
    void Run(vcSelectTool& tool, KorvaneCadDoc& document, vcDrawingView* view, const vcMenuChoice& choice,
             const gePoint2& world, const std::vector<vcCadLayer*>& layers, const vcCadLayer* checked);
};
