#pragma once

#include "platform/Export.h"
// Scripting's part of the program's start: the script list is scanned in
// its start-up step, the "Macro" menu is built from it, and the menu's
// commands (32000 to 32099) run the scripts.

#include "app/CommandRouter.h"
#include "app/StartupHooks.h"

class DZ_EXPORT ScriptingHooks : public StartupHooks {
public:
    void ScanScripts(const QString& installFolder) override;
    void RegisterCommands(CommandRouter& router) override;
    int ScriptCount() const override;
    void BuildScriptsMenu(QMenu& menu, int firstId) override;

    static constexpr int kFirstScriptCommand = 32000;

private:
    CommandRouter* router_ = nullptr;
    CommandRouter::Registration registration_;
};
