#pragma once

#include "platform/Export.h"
// Scripting's part of the program's start: the script list is scanned in
// its start-up step (the installation's "Scripts" folder, then the user's)
// and the "Macro" menu is built from it. While the hooks
// live, the engine serves the application's script commands (the menu's ids
// from 32000, and pasted scripts) as its ScriptRunService.

#include "app/CommandRouter.h"
#include "app/StartupHooks.h"
#include "scripting/widgets/luaScriptRunService.h"

class DZ_EXPORT ScriptingHooks : public StartupHooks {
public:
    ScriptingHooks();
    ~ScriptingHooks() override;
    ScriptingHooks(const ScriptingHooks&) = delete;
    ScriptingHooks& operator=(const ScriptingHooks&) = delete;

    void ScanScripts(const QString& installFolder) override;
    void RegisterCommands(CommandRouter& router) override;
    int ScriptCount() const override;
    void BuildScriptsMenu(QMenu& menu, int firstId) override;

    static constexpr int kFirstScriptCommand = 32000;

private:
    CommandRouter* router_ = nullptr;
    luaScriptRunService service_;
    ScriptRunService* previousService_ = nullptr;
};
