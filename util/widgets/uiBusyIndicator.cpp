#include "util/widgets/uiBusyIndicator.h"

#include <QWidget>

uiBusyIndicator::uiBusyIndicator(const QString& text) : bar_(text, false, SkinBusyOptions{})
{
    Tick();
}

void uiBusyIndicator::Tick()
{
    bar_.Advance(true);
    // The status bar holds both the bar and the text; painted now, as the
    // step gives the event loop no turn.
    if (QWidget* view = bar_.Window(); view != nullptr && view->parentWidget() != nullptr)
        view->parentWidget()->repaint();
}
