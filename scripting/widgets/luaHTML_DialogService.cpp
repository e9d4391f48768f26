/*
 * Shows script forms as modal dialogs, registering itself as host on construction and putting the
 * previous host back on destruction. Nested services must therefore end in reverse order.
 */
#include "scripting/widgets/luaHTML_DialogService.h"

#include "resources/StringTable.h"
#include "scripting/widgets/luaHTML_DialogWindow.h"
#include "scripting/widgets/luaNoPeerConnections.h"
#include "util/MessageBoxes.h"

#include <QApplication>

namespace {

// "El formulario del script solo puede mostrar una página de este equipo ..."
constexpr int kNotALocalPage = 43020;

} // namespace

luaHTML_DialogService::luaHTML_DialogService() : previous_(dz::scripting::SetHTML_DialogHost(this))
{
    AllowNoWebRtcUdp();
}

luaHTML_DialogService::~luaHTML_DialogService()
{
    dz::scripting::SetHTML_DialogHost(previous_);
}

bool luaHTML_DialogService::Show(luaHTML_Dialog& dialog)
{
    // An empty page address passes this check and still opens the window.
    if (!dialog.Page().isEmpty() && !luaHTML_DialogWindow::IsLocalPage(dialog.Page())) {
        // Escaped, so markup in the address appears as text.
        dz::util::MessageBoxText(dz::resources::ResourceString(kNotALocalPage, dialog.Page().toHtmlEscaped()), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    luaHTML_DialogWindow window(dialog, QApplication::activeWindow());
    return window.exec() == QDialog::Accepted;
}
