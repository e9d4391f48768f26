#include "util/widgets/uiBusyInputFilter.h"

#include "util/widgets/uiCancelButton.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// A user's close of a window, held back during a computation.
class HeldCloseEvent : public QEvent {
public:
    explicit HeldCloseEvent(QWindow* closed) : QEvent(TypeId()), window(closed) {}
    static Type TypeId()
    {
        static const Type type = static_cast<Type>(registerEventType());
        return type;
    }
    QPointer<QWindow> window;
};

// Receives the held closes: outside a computation it closes their windows
// as their user did.
class HeldCloseCarrier : public QObject {
protected:
    bool event(QEvent* event) override
    {
        if (event->type() != HeldCloseEvent::TypeId())
            return QObject::event(event);
        if (QWindow* window = static_cast<HeldCloseEvent*>(event)->window.data())
            window->close();
        return true;
    }
};

HeldCloseCarrier& Carrier()
{
    static HeldCloseCarrier carrier;
    return carrier;
}

} // namespace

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

void uiBusyInputFilter::HoldClose(QWindow* window)
{
    if (window != nullptr && std::find(heldCloses_.begin(), heldCloses_.end(), window) == heldCloses_.end())
        heldCloses_.emplace_back(window);
}

void uiBusyInputFilter::PassOnHeldCloses(const std::vector<QPointer<QWindow>>& windows)
{
    for (const QPointer<QWindow>& window : windows)
        if (!window.isNull())
            QCoreApplication::postEvent(&Carrier(), new HeldCloseEvent(window.data()));
}

bool uiBusyInputFilter::eventFilter(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::Quit && receiver == QCoreApplication::instance()) {
        quitRequested_ = true;
        return true;
    }
    if (event->type() == HeldCloseEvent::TypeId() && receiver == &Carrier()) {
        HoldClose(static_cast<HeldCloseEvent*>(event)->window.data());
        return true;
    }
    // The window system closes a window through its native window first.
    if (event->type() == QEvent::Close && event->spontaneous() && receiver->isWindowType()) {
        HoldClose(static_cast<QWindow*>(receiver));
        return true;
    }
    if (IsUserInput(*event) && !AcceptsInputWhileBusy(receiver, *event))
        return true;
    return false;
}
