#pragma once

#include "platform/Export.h"
// What the shell needs of the open project: whether it changed, its title,
// saving, closing and the selection summary of the status bar. The project
// document implements it; the shell finds it through StartupHooks::Document.
// Tests use a double.

#include "geometry/geBox2.h"

#include <QString>

class DZ_EXPORT ShellDocument {
public:
    virtual ~ShellDocument() = default;

    virtual bool IsModified() const = 0;
    virtual void SetModified(bool modified) = 0;
    virtual QString Title() const = 0;
    // The name the windows show: the title unless the project never had one
    // of its own.
    virtual QString WindowName() const { return Title(); }
    // Saves the project (asking for a name when it has none); false when it
    // was not written.
    virtual bool Save() = 0;
    // Closes the project; afterwards no hook reports it any more.
    virtual void Close() = 0;

    // The number of selected objects and the box around them (empty box
    // allowed).
    virtual int SelectedCount() const = 0;
    virtual geBox2 SelectionBox() const = 0;
};
