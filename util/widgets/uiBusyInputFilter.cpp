#include "util/widgets/uiBusyInputFilter.h"

#include "util/widgets/uiCancelButton.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

uiBusyInputFilter::uiBusyInputFilter()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

uiBusyInputFilter::~uiBusyInputFilter()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool uiBusyInputFilter::IsUserInput(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        // A window closed by its user; a close that code asks for is not input.
        return event.spontaneous();
    default:
        return false;
    }
}

bool uiBusyInputFilter::AcceptsInputWhileBusy(const QObject* receiver, const QEvent& event)
{
    // The window system hands input to a top-level window, which passes it
    // on to the widget under the pointer or with the focus; the rule is
    // applied there. Closing the window itself is refused here.
    if (receiver->isWindowType())
        return event.type() != QEvent::Close;
    for (const QObject* object = receiver; object != nullptr; object = object->parent()) {
        if (dynamic_cast<const uiCancelButton*>(object) != nullptr)
            return event.type() != QEvent::Close;
        if (!object->isWidgetType())
            break;
    }
    return false;
}

bool uiBusyInputFilter::eventFilter(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::Quit && receiver == QCoreApplication::instance()) {
        quitRequested_ = true;
        return true;
    }
    if (IsUserInput(*event) && !AcceptsInputWhileBusy(receiver, *event))
        return true;
    return false;
}
