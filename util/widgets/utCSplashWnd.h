#pragma once

#include "platform/Export.h"
// The splash picture that stands in the middle of the screen while the
// program starts. It lives on the user-interface thread: start-up pumps
// events between its steps (user input excluded) so that it paints, and
// closes it half a second after the main window shows. Only the program
// closes it: Alt+F4 and clicks leave it standing.

#include <QSplashScreen>

#include <functional>
#include <memory>

class DZ_EXPORT utCSplashWnd : public QSplashScreen {
public:
    utCSplashWnd();

    void SetBitmapId(int bitmapId) { bitmapId_ = bitmapId; }
    int BitmapId() const { return bitmapId_; }
    // The picture's size; empty when the bitmap did not load.
    QSize BitmapSize() const { return bitmapSize_; }

    // Loads the bitmap and shows the window centred on the screen; false
    // when the window cannot be made.
    virtual bool Create();
    // A bitmap that does not load leaves the window empty (size 0).
    virtual bool LoadBitmap();

    // Lets the next close request through.
    void AllowClose() { closeAllowed_ = true; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int bitmapId_ = 0;
    QSize bitmapSize_;
    bool closeAllowed_ = false;
};

// Starts and closes the splash window for the application.
class DZ_EXPORT utSplashHolder {
public:
    using Factory = std::function<std::unique_ptr<utCSplashWnd>()>;

    utSplashHolder() = default;
    ~utSplashHolder();
    utSplashHolder(const utSplashHolder&) = delete;
    utSplashHolder& operator=(const utSplashHolder&) = delete;

    // Makes the window with the factory and shows it; false when no splash
    // can be started (no application object or no window class). A window
    // whose creation fails is dropped: the splash counts as started, without
    // a window.
    bool StartSplash(const Factory& factory);
    // Closes the splash and gives the focus to the window (the shell's main
    // window when nullptr), bringing it to the front. False when no splash
    // was started.
    bool CloseSplash(QWidget* activate = nullptr);
    bool CloseSplashDefault() { return CloseSplash(nullptr); }

    bool IsStarted() const { return started_; }
    utCSplashWnd* Window() const { return window_.get(); }

    // Lets the splash paint: dispatches pending events other than user input.
    static void Pump();

private:
    bool started_ = false;
    std::unique_ptr<utCSplashWnd> window_;
};
