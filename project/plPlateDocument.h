#pragma once
// What plate production needs of the open project besides its drawing: the
// undo history (the run is one batch, aborted when the user cancels), the
// document's undo and redo commands (a second run first takes the first one
// back, and gives it back when it is cancelled), the modified mark (a
// cancelled run leaves it as it was), the document's parameters (the
// dialog's state travels with the project), the material's rectangle and
// the redraw of the 2D view, and the project's toolpath list (the plates'
// toolpaths are copied into it). The project
// document's adapter implements it (app/PlateProjectDocument); tests may
// use the same adapter on a test document.

#include "geometry/geBox2.h"
#include "platform/Export.h"

class mcToolpathManager;
class umUndoManager;
class utParameterList;
class vcDrawingDocument;

class DZ_EXPORT plPlateDocument {
public:
    virtual ~plPlateDocument() = default;

    // Layers, selection and the recording of changes.
    virtual vcDrawingDocument& Drawing() = 0;
    virtual umUndoManager& UndoManager() = 0;
    virtual utParameterList& Parameters() = 0;
    virtual mcToolpathManager& Toolpaths() = 0;
    // The material's XY rectangle; empty when no material is defined.
    virtual geBox2 MaterialRect() const = 0;
    // The document's undo and redo commands: one step, the selection kept
    // where it can be, the views redrawn.
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual bool IsModified() const = 0;
    virtual void SetModified(bool modified) = 0;
    virtual void RedrawView() = 0;
};
