#pragma once
// What undo states, entity groups, commands and interactive tools of the
// drawing model need of the open project: its layer manager, its selection,
// the one way changes are recorded, and the status bar's cursor position.
// The project document implements it; tests use a plain holder of the two.

#include "geometry/gePoint2.h"
#include "platform/Export.h"

#include <memory>

class umUndoRedoState;
class vcCadLayerManager;
class vcSelectionList;

class DZ_EXPORT vcDrawingDocument {
public:
    virtual ~vcDrawingDocument() = default;

    virtual vcCadLayerManager& GetLayerManager() = 0;
    virtual vcSelectionList& GetSelection() = 0;

    // Records a change: marks the document modified and pushes the state;
    // false for null (and, in a document that keeps no history, always).
    virtual bool AddUndoState(std::unique_ptr<umUndoRedoState> state);
    // Shows the world point in the status bar (nothing without one).
    virtual void ShowCursorPosition(const gePoint2& world);
    // Marks the document modified for a change that records no undo state
    // (holding tabs); nothing in a document that keeps no such mark.
    virtual void MarkModified();
    // Makes the select tool current in the mode (0 selection, 1 transform);
    // nothing in a document without tools.
    virtual void SetSelectToolMode(int mode, int subMode);
};
