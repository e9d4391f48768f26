#pragma once

#include "platform/Export.h"
// The program's splash window: the splash picture of the current start-up
// (bitmap 260, or 263 while fonts are converted). While it exists the
// application's splash-shown flag is set.

#include "util/widgets/utCSplashWnd.h"

class DZ_EXPORT CMySplashWnd : public utCSplashWnd {
public:
    // The flag lives in the application and outlives the window.
    CMySplashWnd(bool& shownFlag, int bitmapId);
    ~CMySplashWnd() override;

private:
    bool& shown_;
};
