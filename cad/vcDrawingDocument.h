#pragma once
// What undo states, entity groups, commands and interactive tools of the
// drawing model need of the open project: its layer manager, its selection,
// the one way changes are recorded, the status bar, its guide lines and
// snap grid, and whether the drawing may be changed now. The guide
// operations the tools and commands use are built here on those, so every
// document has them. The project document implements it; tests use a plain
// holder.

#include "geometry/gePoint2.h"
#include "platform/Export.h"

#include <QByteArray>

#include <memory>
#include <optional>

class umUndoManager;
class umUndoRedoState;
class vcCadObjectList;
class vcDrawingFormLink;
class vcCadLayerManager;
class vcDrawingView;
class vcGuideLine;
class vcGuideLineManager;
class vcSelectionList;
class vcSnapGrid;

class DZ_EXPORT vcDrawingDocument {
public:
    virtual ~vcDrawingDocument();

    virtual vcCadLayerManager& GetLayerManager() = 0;
    virtual vcSelectionList& GetSelection() = 0;

    // Records a change: marks the document modified and pushes the state;
    // false for null (and, in a document that keeps no history, always).
    virtual bool AddUndoState(std::unique_ptr<umUndoRedoState> state);
    // Shows the world point in the status bar (nothing without one).
    virtual void ShowCursorPosition(const gePoint2& world);
    // Refreshes the selection's text in the status bar.
    virtual void UpdateSelectionStatus();
    // The drawing may be changed: no form that edits the job (the material
    // set-up) is open. True by default.
    virtual bool IsDrawingEditable() const;
    // Closes the drawing form and shows the toolpath pane.
    virtual void ShowToolpathTab();
    // The history AddUndoState pushes onto (a cancelled command takes its
    // open batch back there); null in a document that keeps none.
    virtual umUndoManager* FindUndoManager();
    // The 2D view that shows the document, or null.
    virtual vcDrawingView* FirstDrawingView() const;
    // Posts a command to the main window: it runs after the current event
    // (nothing in a document without one).
    virtual void PostCommand(int commandId);

    // True when the select tool is the current tool; its mode goes to *mode
    // (when given). False in a document without tools.
    virtual bool IsSelectToolActive(int* mode) const;

    // Makes the select tool current and sets its mode (0 selection,
    // 1 transform) and sub-mode; nothing in a document without tools.
    virtual void SetSelectToolMode(int mode, int subMode);

    // The form the drawing tool box hosts, as the drawing tools see it;
    // null when the box hosts none (or a form that is no drawing form).
    virtual vcDrawingFormLink* HostedDrawingForm();
    // Closes the form the drawing tool box hosts, whatever its kind, and
    // refills the tool box with its command groups when the form had taken
    // it whole; false when no form was hosted.
    virtual bool CloseDrawingToolboxForm();

    // The document's guide lines and snap grid; null in a document without.
    virtual vcGuideLineManager* FindGuideManager();
    virtual vcSnapGrid* FindSnapGrid();

    // ---- Guide lines -------------------------------------------------------
    // Appends the guide (null: nothing) and returns it; the view is redrawn
    // when asked and given.
    vcGuideLine* AddGuide(std::unique_ptr<vcGuideLine> guide, vcDrawingView* view, bool redraw);
    // Removes and deletes the guide; false when it was not there. Redraws
    // when asked, whatever the result.
    bool DeleteGuide(vcDrawingView* view, const vcGuideLine* guide, bool redraw);
    // While the guides are visible, the nearest guide within the view's pick
    // distance of the point; null otherwise.
    vcGuideLine* FindGuideAt(const vcDrawingView& view, const gePoint2& point);
    // A new horizontal (angle 0) or vertical (angle 90) guide through the
    // point, appended, the view redrawn; null without a guide manager.
    vcGuideLine* AddHorizontalGuide(vcDrawingView* view, const gePoint2& point);
    vcGuideLine* AddVerticalGuide(vcDrawingView* view, const gePoint2& point);
    // While the guides are visible, deletes the guide FindGuideAt finds and
    // redraws.
    void DeleteGuideAt(vcDrawingView* view, const gePoint2& point);
    // Marks the document modified for a change that records no undo state
    // (holding tabs); nothing in a document that keeps no such mark.
    virtual void MarkModified();

    // ---- Copies as vector data (cad/vcObjectListBytes.h) ------------------------
    // The clipboard commands carry these bytes; commands that place copies
    // (plates, copies along vectors) copy and paste through them without
    // the system clipboard, so that no clipboard content (a script, say)
    // can take part.
    // The objects as vector data; nothing for an empty list or when writing
    // fails.
    virtual std::optional<QByteArray> CopyObjectsToBytes(const vcCadObjectList& objects) const;
    // Reads the vector data (nothing changes when it does not read: false)
    // and pastes the objects (PasteObjects).
    virtual bool PasteObjectsFromBytes(const QByteArray& bytes, bool useRecordedLayers);
    // Pastes the objects as the paste command does: new GUIDs, the
    // selection cleared, the objects onto the active layer (bitmaps onto
    // the bitmap layer; with useRecordedLayers onto the layer each names,
    // where it exists) with one creation undo state "Pegar vectores" (322),
    // then selected. True for an empty list (nothing pasted); false, nothing
    // changed, without an active layer. No redraw.
    bool PasteObjects(std::unique_ptr<vcCadObjectList> objects, bool useRecordedLayers);
};
