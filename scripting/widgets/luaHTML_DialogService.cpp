#include "scripting/widgets/luaHTML_DialogService.h"

#include "scripting/widgets/luaHTML_DialogWindow.h"

#include <QApplication>

luaHTML_DialogService::luaHTML_DialogService() : previous_(SetHTML_DialogHost(this)) {}

luaHTML_DialogService::~luaHTML_DialogService()
{
    SetHTML_DialogHost(previous_);
}

bool luaHTML_DialogService::Show(luaHTML_Dialog& dialog)
{
    luaHTML_DialogWindow window(dialog, QApplication::activeWindow());
    return window.exec() == QDialog::Accepted;
}
