#pragma once
// What the text form needs of the program around it: the open project and
// closing itself in the drawing tool box. The program's text hooks
// implement it; tests pass a double.

class KorvaneCadDoc;

class uiTextFormHost {
public:
    virtual ~uiTextFormHost() = default;
    // The open project, or null.
    virtual KorvaneCadDoc* Project() = 0;
    // Closes the form hosted in the drawing tool box once the current event
    // is handled, fills the tool box with its command groups again and puts
    // the select tool back in its selection mode.
    virtual void CloseForm() = 0;
};
