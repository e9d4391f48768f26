#pragma once
// Shows scripts' HTML forms in the web view dialog (luaHTML_DialogWindow):
// registered as the luaHTML_DialogHost while the object lives. The program
// makes one in its main; the web view needs Qt::AA_ShareOpenGLContexts set
// before the QApplication is made.

#include "platform/Export.h"
#include "scripting/luaHTML_Dialog.h"

class DZ_EXPORT luaHTML_DialogService : public luaHTML_DialogHost {
public:
    luaHTML_DialogService();
    ~luaHTML_DialogService() override;
    luaHTML_DialogService(const luaHTML_DialogService&) = delete;
    luaHTML_DialogService& operator=(const luaHTML_DialogService&) = delete;

    // Modal over the active window. A script calls this between its own
    // instructions, never from inside the busy bar's event pump, so the
    // dialog's event loop runs without the busy rule and takes the user's
    // input. A page that is not a local file (a web address) is not shown:
    // a message names it, and the result is false.
    bool Show(luaHTML_Dialog& dialog) override;

private:
    luaHTML_DialogHost* previous_ = nullptr;
};
