/*
 * Shows a start-up picture centred on the primary screen and refuses to let it close until the
 * holder allows it. StartSplash takes a window from the factory, has it load and show itself, then
 * pumps events so that it paints. CloseSplash hands the focus on before it unlocks, closes and
 * deletes the window.
 */
#include "util/widgets/utCSplashWnd.h"

#include "util/widgets/uiApplicationShell.h"
#include "util/widgets/uiResourceImages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>

utCSplashWnd::utCSplashWnd()
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
}

bool utCSplashWnd::LoadBitmap()
{
    const QPixmap picture = dz::util::LoadResourceBitmap(bitmapId_);
    bitmapSize_ = picture.isNull() ? QSize() : picture.size();
    setPixmap(picture);
    return !picture.isNull();
}

bool utCSplashWnd::Create()
{
    LoadBitmap();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // Uses the size the picture gave the window, so loading comes first. A 400 by 300 window
        // in a 1920 by 1040 area at 0,0 goes to 959 - 199 = 760, 519 - 149 = 370.
        move(available.center() - rect().center());
    }
    show();
    return true;
}

void utCSplashWnd::closeEvent(QCloseEvent* event)
{
    if (closeAllowed_)
        QSplashScreen::closeEvent(event);
    else
        event->ignore();
}

void utCSplashWnd::mousePressEvent(QMouseEvent*)
{
    // A click does not close the splash (QSplashScreen would hide).
}

utSplashHolder::~utSplashHolder()
{
    CloseSplashDefault();
}

bool utSplashHolder::StartSplash(const Factory& factory)
{
    if (QApplication::instance() == nullptr || !factory)
        return false;
    started_ = true;
    window_ = factory();
    if (window_ && !window_->Create())
        window_.reset();
    Pump();
    return true;
}

bool utSplashHolder::CloseSplash(QWidget* activate)
{
    if (!started_)
        return false;
    // Cleared first, so a second call, such as the destructor's after an explicit close, returns
    // false.
    started_ = false;
    if (activate == nullptr) {
        if (uiApplicationShell* shell = dz::util::GetApplicationShell())
            activate = shell->MainWindow();
    }
    if (activate != nullptr) {
        activate->raise();
        activate->activateWindow();
    }
    if (window_) {
        // Without this, closeEvent would ignore the close request that follows.
        window_->AllowClose();
        window_->close();
        window_.reset();
    }
    return true;
}

void utSplashHolder::Pump()
{
    if (QApplication::instance() != nullptr)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
