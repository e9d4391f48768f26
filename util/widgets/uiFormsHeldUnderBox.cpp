/*
 * Disables the tool-box forms and top-level dialogs while an object of this class lives and
 * enables them again in its destructor. The constructor picks the windows and passes them to Hold,
 * which disables, marks and lists them; IsHeld looks for that mark up the parent chain.
 */
#include "util/widgets/uiFormsHeldUnderBox.h"

#include "util/widgets/utTaskPanelDlg.h"

#include <QApplication>
#include <QDialog>

namespace {

// Marks a window held, for IsHeld.
const char* const kHeldProperty = "dzHeldUnderBox";

bool Inside(const QWidget& widget, const QWidget* window)
{
    return window != nullptr && (&widget == window || window->isAncestorOf(&widget));
}

} // namespace

// The focus is noted before a window is disabled, because Qt takes it away from a control that
// becomes disabled.
uiFormsHeldUnderBox::uiFormsHeldUnderBox(const QWidget* exempt) : focus_(QApplication::focusWidget())
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (Inside(*top, exempt))
            continue;
        if (qobject_cast<QDialog*>(top) != nullptr || dynamic_cast<utTaskPanelDlg*>(top) != nullptr) {
            Hold(*top);
            continue;
        }
        // Depth first, a form before the pages inside it: once the form is
        // held, its pages are no longer enabled and are left alone.
        for (utTaskPanelDlg* form : top->findChildren<utTaskPanelDlg*>())
            if (!Inside(*form, exempt))
                Hold(*form);
    }
}

uiFormsHeldUnderBox::~uiFormsHeldUnderBox()
{
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
        if (QWidget* window = *it) {
            window->setProperty(kHeldProperty, QVariant());
            window->setEnabled(true);
        }
    }
    if (focus_ != nullptr && focus_->isEnabled() && focus_->isVisible())
        focus_->setFocus(Qt::OtherFocusReason);
}

void uiFormsHeldUnderBox::Hold(QWidget& window)
{
    // A window already disabled is not listed, so the destructor enables only what this object
    // disabled itself.
    if (!window.isEnabled())
        return;
    window.setProperty(kHeldProperty, true);
    window.setEnabled(false);
    held_.emplace_back(&window);
}

bool uiFormsHeldUnderBox::IsHeld(const QWidget& widget)
{
    for (const QWidget* w = &widget; w != nullptr; w = w->parentWidget())
        if (w->property(kHeldProperty).toBool())
            return true;
    return false;
}
