#include "app/ScriptingHooks.h"

#include "scripting/luaScriptList.h"
#include "scripting/luaScriptRunner.h"
#include "scripting/widgets/luaScriptsMenu.h"

#include <QStandardPaths>

ScriptingHooks::ScriptingHooks()
    : service_(luaScriptList::Instance()), previousService_(dz::project::SetScriptRunService(&service_))
{
}

ScriptingHooks::~ScriptingHooks()
{
    dz::project::SetScriptRunService(previousService_);
}

void ScriptingHooks::ScanScripts(const QString& installFolder)
{
    // The user's own scripts live beside the other files the program keeps
    // for the user (~/.local/share/Korvane/Dravon Zentaro/Scripts).
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    luaScriptList::Instance().Rescan(installFolder, userFolder.isEmpty() ? QString() : userFolder + u'/');
}

void ScriptingHooks::RegisterCommands(CommandRouter& router)
{
    // The application's commands run the menu's scripts through the
    // service; the menu only needs the router to send its ids.
    router_ = &router;
}

int ScriptingHooks::ScriptCount() const
{
    return luaScriptList::Instance().Count();
}

void ScriptingHooks::BuildScriptsMenu(QMenu& menu, int firstId)
{
    CommandRouter* router = router_;
    dz::scripting::BuildScriptsMenu(menu, firstId, luaScriptList::Instance(), [router](int id) {
        if (router)
            router->Execute(id);
    });
}
