#pragma once
// What the project document needs of the program around it: the material
// settings a new document starts from, the main window's layouts, tool
// boxes and status bar, posting commands, the save question and dialog, and
// the recent-file list. The shell registers its implementation with every
// document it makes (the document template passes it to the constructor);
// tests pass a double.
//
// CONTRACT
// - Every call runs on the user-interface thread and may do nothing when
//   the program has no main window (yet).

#include "geometry/gePoint2.h"
#include "platform/Export.h"

#include <QString>
#include <Qt>

class KorvaneCadDoc;
class mcMachineProperties;
class mcMaterialBlock;
class vcDrawingFormLink;

class DZ_EXPORT KorvaneDocumentHost {
public:
    virtual ~KorvaneDocumentHost();

    // The material a new document starts from: the units and origins the
    // program remembers, no sheet (an empty block by default).
    virtual const mcMaterialBlock& StartingMaterial();
    // A document was made with this host (its material set from
    // StartingMaterial); nothing by default.
    virtual void OnDocumentMade(KorvaneCadDoc& document);
    // The machine bed the 2D view shows; null when there is none.
    virtual mcMachineProperties* MachineProperties() = 0;

    // Main window.
    virtual void SetStartupMode(bool on) = 0;
    virtual void ShowDrawingTab() = 0;
    // Rebuilds the toolpath tool box (closing its form); the document being
    // made hands itself, before the shell knows it as the open one, so that
    // the list panel shows its toolpaths instead of the last project's.
    virtual void RefreshToolpathToolbox(KorvaneCadDoc& document) = 0;
    // Removes a form hosted in the drawing tool box and refills the tool
    // box with its command groups.
    virtual void RefreshDrawingToolbox() = 0;
    virtual void UpdateSelectionStatus() = 0;
    virtual void ShowCursorPosition(const gePoint2& world) = 0;
    // Posts a command to the main window: it runs after the current one.
    virtual void PostCommand(int commandId) = 0;

    // The material sheet form for a new project (in the start-up tool box;
    // its Cancel closes the project) and for a drawing opened without
    // material (in the drawing tool box, centring allowed, no Cancel).
    // Each form edits the document's material and closes with the document.
    virtual void ShowNewProjectMaterialForm(KorvaneCadDoc& document) = 0;
    virtual void ShowOpenedFileMaterialForm(KorvaneCadDoc& document) = 0;

    // Files.
    // The save question for a modified project; false when the caller must
    // stop. With close, the project is closed afterwards.
    virtual bool CloseProjectPrompt(bool close) = 0;
    // The save dialog for a project file, proposing the path; an empty text
    // when the user cancelled.
    virtual QString AskProjectSavePath(const QString& proposed) = 0;
    virtual void AddRecentFile(const QString& path) = 0;
    // The project was written whole to the path (nothing by default): the
    // program's save dialogs start in the folder the user last saved in.
    virtual void OnProjectSaved(const QString& path);

    // The document is going (still whole): the program drops what belongs to
    // the project (simulation, toolpaths, the 3D view's frame, the material
    // forms), remembers its material's units and origins, and returns to
    // the start-up layout.
    virtual void OnDocumentClosed(const KorvaneCadDoc& document) = 0;

    // The drawing may be edited: no material set-up form is open (true by
    // default).
    virtual bool IsDrawingEditable();
    // Closes the drawing tool box's form and shows the toolpath pane
    // (nothing by default).
    virtual void ShowToolpathTab();

    // The drawing tool box's hosted form as the drawing tools see it (null
    // by default), and closing it as the drawing forms' close handler does
    // without choosing a tool (false by default: no form was hosted).
    virtual vcDrawingFormLink* HostedDrawingForm();
    virtual bool CloseDrawingToolboxForm();

    // The keys held at this moment (none by default): imports read Ctrl.
    virtual Qt::KeyboardModifiers KeyboardModifiers();
    // The installation folder, with a trailing "/" (empty by default).
    virtual QString InstallFolder();
};
