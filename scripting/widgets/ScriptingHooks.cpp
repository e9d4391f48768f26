/*
 * Connects the shared script list to the program's commands and its script menu. A menu choice
 * goes as a command id to the router, whose handler finds the script and runs its file. The router
 * must be registered before the menu is built.
 */
#include "scripting/widgets/ScriptingHooks.h"

#include "scripting/luaScriptList.h"
#include "scripting/luaScriptRunner.h"
#include "scripting/widgets/luaScriptsMenu.h"

void ScriptingHooks::ScanScripts(const QString& installFolder)
{
    luaScriptList::Instance().Rescan(installFolder);
}

void ScriptingHooks::RegisterCommands(CommandRouter& router)
{
    router_ = &router;
    // The application handles script commands, so that scripts run with or
    // without an open project.
    registration_ = router.AddRange(CommandRouter::Layer::Application, kFirstScriptCommand, kLastScriptCommand,
                                    [](int id) {
                                        // The lookup happens on each command, so an id without a
                                        // script does nothing.
                                        if (const luaScriptInfo* script =
                                                luaScriptList::Instance().FindScript(kFirstScriptCommand, id))
                                            luaScriptRunner::RunFile(script->Path());
                                    });
}

int ScriptingHooks::ScriptCount() const
{
    return luaScriptList::Instance().Count();
}

void ScriptingHooks::BuildScriptsMenu(QMenu& menu, int firstId)
{
    // Copied into the callback, so a later registration does not reach this menu.
    CommandRouter* router = router_;
    ::BuildScriptsMenu(menu, firstId, luaScriptList::Instance(), [router](int id) {
        if (router)
            router->Execute(id);
    });
}
