#pragma once
// Registers the program's help window (HelpWindow) as the Ayuda menu's
// viewer while the object lives; the program makes one in its main. One
// window serves every page and is reused (closing it hides it); it goes
// with the service.

#include "platform/Export.h"

#include "app/HelpViewer.h"

#include <memory>

class HelpWindow;

class DZ_EXPORT HelpWindowService {
public:
    HelpWindowService();
    ~HelpWindowService();
    HelpWindowService(const HelpWindowService&) = delete;
    HelpWindowService& operator=(const HelpWindowService&) = delete;

    // Shows the page in the window (made at the first page, for the page's
    // own folder); false for a page outside that folder.
    bool Show(const QString& page);
    HelpWindow* Window() const { return window_.get(); }

private:
    dz::app::HelpViewer previous_;
    std::unique_ptr<HelpWindow> window_;
};
