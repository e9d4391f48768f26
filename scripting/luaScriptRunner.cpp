/*
 * Runs scripts one at a time, each with a new engine and interface, inside a run scope and under a
 * progress bar. Both public run functions go through the local Run, which differs only in the
 * origin and the engine call it is given. Clipboard text can be confirmed first through
 * ConfirmAndRunClipboardText.
 */
#include "scripting/luaScriptRunner.h"

#include "resources/StringTable.h"
#include "scripting/luaApplicationInterface.h"
#include "scripting/luaRunScope.h"
#include "scripting/luaScriptEngine.h"
#include "scripting/luaScriptList.h"
#include "util/MessageBoxes.h"
#include "voronoi/vdProgress.h"

#include <functional>

namespace {

bool& Running()
{
    static bool running = false;
    return running;
}

// Marks the run for its whole length, however it ends.
class RunningFlag {
public:
    RunningFlag() { Running() = true; }
    ~RunningFlag() { Running() = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;
};

QString Run(luaScriptOrigin origin, const luaRunLimits& limits,
            const std::function<QString(luaScriptEngine&)>& run)
{
    // Tested before the flag object exists: a refused nested call must not clear the outer run's
    // flag on its way out.
    if (Running())
        return QStringLiteral("ERROR: a script is already running");
    const RunningFlag running;
    luaRunScope& scope = dz::scripting::CurrentRunScope();
    scope.Begin();
    std::unique_ptr<vdProgress> bar = vdProgress::Create(dz::resources::ResourceString(luaScriptRunner::kRunningScriptString));
    QString status;
    bool cancelled = false;
    {
        KorvaneScriptInterface api;
        // Declared after api so that it is destroyed first; the bar, which it borrows, is closed
        // only after this block.
        luaScriptEngine engine(origin, limits, bar.get());
        engine.SetScriptsFolders(luaScriptList::Instance().ScriptsFolders());
        // The result is not needed here: after a failed bind the run itself returns an "ERROR:
        // ..." status.
        engine.BindInterface(&api);
        status = run(engine);
        cancelled = engine.WasCancelled();
        engine.Close();
    }
    if (bar)
        bar->Close();
    bar.reset();
    if (cancelled)
        scope.EndCancelled();
    else
        scope.EndKept();
    return status;
}

} // namespace

QString luaScriptRunner::RunFile(const QString& path, const luaRunLimits& limits)
{
    return Run(luaScriptOrigin::kMenuScript, limits,
               [&path](luaScriptEngine& engine) { return engine.RunScriptFile(path); });
}

QString luaScriptRunner::RunClipboardText(QByteArrayView text, const luaRunLimits& limits)
{
    return Run(luaScriptOrigin::kClipboardText, limits,
               [text](luaScriptEngine& engine) { return engine.RunScriptText(text); });
}

bool luaScriptRunner::IsRunning()
{
    return Running();
}

bool luaScriptRunner::IsClipboardScript(const QString& text)
{
    return text.startsWith(QStringLiteral("-- KORVANE LUA SCRIPT"));
}

bool luaScriptRunner::ConfirmClipboardScript()
{
    return dz::util::MessageBoxById(kConfirmClipboardString, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

bool luaScriptRunner::ConfirmAndRunClipboardText(QByteArrayView text, const luaRunLimits& limits)
{
    // True means the user agreed and the run was attempted, not that the script succeeded; its
    // status is dropped.
    if (Running() || !ConfirmClipboardScript())
        return false;
    RunClipboardText(text, limits);
    return true;
}
