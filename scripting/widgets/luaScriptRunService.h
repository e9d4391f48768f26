#pragma once
// The scripting engine behind the application's script commands: the
// "Macro" menu's scripts (the program's script list, headings left out) and
// runs of a script file or of clipboard text. ScriptingHooks registers it
// for as long as the hooks live.

#include "project/ScriptRunService.h"
#include "platform/Export.h"

class luaScriptList;

class DZ_EXPORT luaScriptRunService : public ScriptRunService {
public:
    explicit luaScriptRunService(const luaScriptList& list);

    int ScriptCount() const override;
    std::optional<Script> ScriptAt(int index) const override;
    QString RunFile(const QString& path) override;
    // The text was confirmed by the user already.
    QString RunText(const QString& text) override;

private:
    const luaScriptList& list_;
};
