/*
 * Forwards the application's script commands, counting and lookup to the script list and runs to
 * luaScriptRunner's static calls; its only state is a reference to the list, which must outlive
 * the service.
 */
#include "scripting/widgets/luaScriptRunService.h"

#include "scripting/luaScriptList.h"
#include "scripting/luaScriptRunner.h"

luaScriptRunService::luaScriptRunService(const luaScriptList& list) : list_(list) {}

int luaScriptRunService::ScriptCount() const
{
    return list_.ScriptCount();
}

std::optional<ScriptRunService::Script> luaScriptRunService::ScriptAt(int index) const
{
    // A negative index is answered here without asking the list; one that the list has no script
    // for comes back as nullptr below.
    if (index < 0)
        return std::nullopt;
    const luaScriptInfo* script = list_.FindScript(0, index);
    if (script == nullptr)
        return std::nullopt;
    return Script{script->Name(), script->Path()};
}

QString luaScriptRunService::RunFile(const QString& path)
{
    return luaScriptRunner::RunFile(path);
}

QString luaScriptRunService::RunText(const QString& text)
{
    return luaScriptRunner::RunClipboardText(text.toUtf8());
}
