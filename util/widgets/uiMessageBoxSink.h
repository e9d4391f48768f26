#pragma once
// The program's message boxes: every message of the message sink shown as a
// modal QMessageBox over the main window, in rich text (line breaks and tabs
// of the text kept), with the buttons, icon and default button of its
// MB_* type; the answer is the ID* of the button pressed. The splash window
// is closed first so that it cannot hide the box. The forms and dialogs
// behind the box are held while it is up (uiFormsHeldUnderBox).
//
// Texts are rich text: callers escape the user text they insert.

#include "platform/Export.h"
#include "util/MessageBoxes.h"

class QMessageBox;

class DZ_EXPORT uiMessageBoxSink : public utMessageSink {
public:
    int Show(const QString& text, unsigned type, const QString& caption) override;

    // The rich text shown for a message text.
    static QString RichText(const QString& text);
    // Sets up a box for the text, type and caption (for showing, or for tests).
    static void Prepare(QMessageBox& box, const QString& text, unsigned type, const QString& caption);
    // The answer for the button the box was closed with (nullptr: closed
    // without a button).
    static int Result(const QMessageBox& box, unsigned type);
};
