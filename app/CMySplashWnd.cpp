/*
 * Ties the caller's flag to the window's lifetime through constructor and destructor.
 */
#include "app/CMySplashWnd.h"

CMySplashWnd::CMySplashWnd(bool& shownFlag, int bitmapId) : shown_(shownFlag)
{
    shown_ = true;
    SetBitmapId(bitmapId);
}

CMySplashWnd::~CMySplashWnd()
{
    shown_ = false;
}
