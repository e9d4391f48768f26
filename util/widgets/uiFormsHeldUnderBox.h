#pragma once
// While a message box (or a file dialog) is up, the forms and dialogs behind it are held: each
// is disabled until the box closes, so a press that reaches one of their
// buttons without passing the box (a screen reader's action, a script's
// click()) does nothing. A form can then neither close nor apply under its
// own box, and the handler that showed the box comes back to the form as it
// left it.
//
// CONTRACT
// - Held are the tool-box forms (every utTaskPanelDlg that is not inside
//   another one held) and every top-level dialog, but never the window
//   exempted (the box itself) nor anything inside it.
// - Only what was enabled is held; what the program had disabled stays so.
// - When the hold ends, what it held and still lives is enabled again and
//   the focus goes back to the control that had it, if that still lives.
// - Holds nest: an inner hold takes nothing an outer one holds.

#include "platform/Export.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class DZ_EXPORT uiFormsHeldUnderBox {
public:
    explicit uiFormsHeldUnderBox(const QWidget* exempt);
    ~uiFormsHeldUnderBox();
    uiFormsHeldUnderBox(const uiFormsHeldUnderBox&) = delete;
    uiFormsHeldUnderBox& operator=(const uiFormsHeldUnderBox&) = delete;

    // Whether the widget is, or lies inside, a form or dialog held by a
    // box that is up now.
    static bool IsHeld(const QWidget& widget);

private:
    void Hold(QWidget& window);

    std::vector<QPointer<QWidget>> held_;
    QPointer<QWidget> focus_;
};
