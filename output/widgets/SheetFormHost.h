#pragma once
// What the material form needs of the program around it: the open project,
// the installation folder (for the engraver's library), the keyboard state,
// and the tool-box and window steps after OK and Cancel. The application
// registers its implementation with every form it makes; tests pass a
// double.
//
// CONTRACT
// - The steps that can close the form (CloseForm, SetStartupMode,
//   ShowDrawingTab, ShowDrawingToolbox) run after the form's own handler
//   has returned, in the order they were asked for: the form is never
//   deleted inside its handler.

#include <QString>
#include <Qt>

class KorvaneCadDoc;

class SheetFormHost {
public:
    virtual ~SheetFormHost() = default;

    // The open project, or nullptr.
    virtual KorvaneCadDoc* Document() = 0;
    // With a trailing "/".
    virtual QString InstallFolder() = 0;
    virtual Qt::KeyboardModifiers KeyboardModifiers() = 0;

    virtual void CloseForm() = 0;
    virtual void SetStartupMode(bool on) = 0;
    virtual void ShowDrawingTab() = 0;
    virtual void ShowDrawingToolbox() = 0;
    virtual void PostCommand(int commandId) = 0;
    virtual void UpdateSelectionStatus() = 0;
    // The start-up panel's own drawing, switched off while the form of a
    // new project is open.
    virtual void SetStartupPanelDrawing(bool on) = 0;
    // The open project's 2D view gets the focus.
    virtual void FocusView() = 0;
};
