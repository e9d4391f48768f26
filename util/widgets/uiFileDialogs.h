#pragma once

#include "platform/Export.h"
// The open and save file dialogs of the program, through one injectable
// service as message boxes are, so that tests answer them. Filters come as
// the string table writes them: "Description|*.a;*.b|...||".
//
// Every save request passes the program's save-folder rule on its way to
// the dialogs (registered or the program's own), so that no caller can
// propose a folder the rule keeps the user out of.

#include <QString>

#include <functional>

class QFileDialog;

struct uiFileDialogRequest {
    QString title;
    // "Description|*.a;*.b|Other|*.c||".
    QString filter;
    // Added to a typed name without one ("kfx").
    QString defaultSuffix;
    // The folder and name the dialog starts with; a path ending in "/" is a
    // folder alone.
    QString proposed;
};

class DZ_EXPORT uiFileDialogs {
public:
    virtual ~uiFileDialogs();
    // The chosen file; an empty text when the user cancelled.
    virtual QString OpenFileName(const uiFileDialogRequest& request) = 0;
    // The chosen file; the dialog asks before an existing file is replaced.
    virtual QString SaveFileName(const uiFileDialogRequest& request) = 0;
};

namespace dz::util {

// The registered dialogs (the program's own QFileDialog when none is),
// save requests adjusted by the save-folder rule.
DZ_EXPORT uiFileDialogs& FileDialogs();
// Installs the dialogs (not owned); nullptr restores the program's own.
// Returns the previous ones.
DZ_EXPORT uiFileDialogs* SetFileDialogs(uiFileDialogs* dialogs);

// What a save dialog proposes for the caller's proposal (a path, a bare
// name or nothing). Without a rule the proposal goes as it is.
using uiSaveProposalRule = std::function<QString(const QString& proposed)>;
// Installs the rule; returns the previous one.
DZ_EXPORT uiSaveProposalRule SetSaveProposalRule(uiSaveProposalRule rule);
// The folder a save dialog starts in when its caller has none: the rule's
// for no proposal, else the documents folder (the home folder without one).
DZ_EXPORT QString DefaultSaveFolder();

// Sets up a dialog for the request as the program's own dialogs show it:
// open or save, its filters, proposed file and default suffix.
DZ_EXPORT void PrepareFileDialog(QFileDialog& dialog, const uiFileDialogRequest& request, bool save);

// "Desc (*.a;*.b)|*.a;*.b|..." as Qt's name filters "Desc (*.a *.b);;...".
DZ_EXPORT QString QtFileFilter(const QString& filter);

} // namespace dz::util
