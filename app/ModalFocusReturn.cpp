#include "app/ModalFocusReturn.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

// Time for the window system to say where the focus went before the
// program steps in: a window manager activates the main window itself.
constexpr int kSettleMilliseconds = 50;

} // namespace

ModalFocusReturn::ModalFocusReturn(QWidget& mainWindow) : main_(&mainWindow)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

ModalFocusReturn::~ModalFocusReturn()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool ModalFocusReturn::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Hide || type == QEvent::Show) && watched->isWidgetType()) {
        const auto* window = static_cast<QWidget*>(watched);
        // The main window shown (after the splash screen), or another of
        // the program's windows gone: menus and tips give the keyboard back
        // themselves.
        const Qt::WindowType kind = window->windowType();
        const bool transient = kind == Qt::Popup || kind == Qt::ToolTip;
        if (window->isWindow() && !transient && ((type == QEvent::Show) == (window == main_)))
            QTimer::singleShot(kSettleMilliseconds, this, [this] { ReturnFocus(); });
    }
    return QObject::eventFilter(watched, event);
}

void ModalFocusReturn::ReturnFocus()
{
    if (!main_ || !main_->isVisible() || QApplication::activeModalWidget() != nullptr
        || QApplication::activePopupWidget() != nullptr || QApplication::activeWindow() != nullptr)
        return;
    main_->activateWindow();
}
