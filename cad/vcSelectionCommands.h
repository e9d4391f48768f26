#pragma once
// The selection commands the select tool runs from the keyboard (Delete,
// G, U) and from its right-button context menu (guide properties, layer
// moves, grouping, joining, closing), and the document commands the node
// edit tool reaches from its menus (closing the vector, converting text
// before node editing, ungrouping). They belong to the subsystem of the
// document's editing commands, which registers its implementation at
// start-up; without one the keys and the right button do nothing.

#include "cad/vcCanvas.h"
#include "geometry/gePoint2.h"
#include "platform/Export.h"

class vcCadTool;
class vcDrawingView;
class vcSelectTool;

class DZ_EXPORT vcSelectionCommands {
public:
    // The items of the selection's context menu (resource 221) and the
    // Edit menu commands they share.
    enum MenuCommand : int {
        kCopy = 57634,
        kCut = 57635,
        kPaste = 57637,
        kDelete = 33061,
        kSelectAll = 32981,
        kClearSelection = 33082,
        kSelectOpen = 32995,
        kSelectDuplicates = 33002,
        kSelectActiveLayer = 33141,
        kGroup = 33078,
        kUngroup = 33079,
        kTextToCurves = 33077,
        kTextToLines = 33132,
        kJoinLine = 33091,
        kJoinCurve = 33092,
        kJoinEnds = 33093,
        kCloseLine = 33096,
        kCloseCurve = 33095,
        kCloseEnds = 33097,
        kNodeEdit = 33098,
        kToggleNodeEdit = 33076,
        kHorizontalGuide = 33148,
        kVerticalGuide = 33149,
    };

    virtual ~vcSelectionCommands() = default;

    // Each answers false when it changed nothing.
    virtual bool DeleteSelection(vcSelectTool& tool, vcDrawingView* view) = 0;
    virtual bool GroupSelection(vcSelectTool& tool, vcDrawingView* view) = 0;
    virtual bool UngroupSelection(vcSelectTool& tool, vcDrawingView* view, bool allLevels) = 0;
    // The right button went down at the point: a guide's properties there,
    // or the selection's context menu.
    virtual void ContextMenu(vcSelectTool& tool, vcDrawingView* view, unsigned flags, const vcPixel& pixel,
                             const gePoint2& world) = 0;
    // Closes the one selected open vector: mode 0 with a line, 1 with a
    // smooth curve, 2 by moving its ends together.
    virtual bool CloseSelected(vcCadTool& tool, vcDrawingView* view, int mode) { return false; }
    // Replaces the selected text blocks by their outlines.
    virtual bool ConvertTextToCurves(vcCadTool& tool, vcDrawingView* view) { return false; }
    // Dissolves the selected groups (all levels: nested groups too).
    virtual bool UngroupForEditing(vcCadTool& tool, vcDrawingView* view, bool allLevels) { return false; }
};

namespace dz::cad {

// The registered commands or null.
DZ_EXPORT vcSelectionCommands* SelectionCommands();
// Registers the commands (null removes them); returns the previous ones so
// that tests can put them back.
DZ_EXPORT vcSelectionCommands* SetSelectionCommands(vcSelectionCommands* commands);

} // namespace dz::cad
