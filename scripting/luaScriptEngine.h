#pragma once
// One script run's engine: a fresh Lua state with the script libraries,
// bound once to the script API, used for exactly one run (a script file or
// clipboard text), then closed. Nothing survives from one run to the next.
//
// A run loads the chunk (text only), runs it, then calls the script's
// global Main with the script's folder (file scripts) or "CLIPBOARD_DATA"
// (clipboard text) and reports the result:
// - Main returning true succeeds; false, nil or nothing fails silently;
//   any other value fails with a box naming its type.
// - At most one message box per run, with the script and line: the chunk's
//   error first, else Main's. After a syntax error (or a file that cannot
//   be read) Main is not called.
// - A cancel ends the run without a box; running out of memory or the
//   instruction limit ends it with a box.
// - Boxes show plain text: nothing a script says is taken as markup.
//
// The status strings are the callers' record only: "Script Call
// Suceeded", "Script Call Failed!", or an "ERROR: ..." when nothing ran.

#include "platform/Export.h"
#include "scripting/luaRunLimits.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

struct lua_State;
class luaApplicationInterface;
class luaRunMonitor;
class utProgressBar;

class DZ_EXPORT luaScriptEngine {
public:
    // `progress` (borrowed, may be null) is pumped while the script runs;
    // its Cancel stops the script.
    explicit luaScriptEngine(const luaRunLimits& limits = {}, utProgressBar* progress = nullptr);
    ~luaScriptEngine();
    luaScriptEngine(const luaScriptEngine&) = delete;
    luaScriptEngine& operator=(const luaScriptEngine&) = delete;

    // Registers the API once: false for a null interface, a closed engine,
    // a second bind, or a failed registration.
    bool BindInterface(luaApplicationInterface* api);

    // The "Scripts" folder where require also looks for modules.
    void SetScriptsFolder(const QString& folder) { scriptsFolder_ = folder; }

    QString RunScriptFile(const QString& path);
    // The text as copied (UTF-8; other text is taken as Windows-1252).
    QString RunScriptText(QByteArrayView text);

    // Closes the state (script-owned objects are destroyed); the run
    // operations then report "not initialised". Anything the closing runs
    // is stopped at its first instruction.
    void Close();

    // After a run: whether the user cancelled it.
    bool WasCancelled() const { return cancelled_; }
    lua_State* State() const { return L_; }

    static const QString kSucceeded;
    static const QString kFailed;

private:
    QString Run(QByteArrayView text, const QByteArray& chunkName, const QByteArray& mainArgument,
                bool loadFailed = false, const QByteArray& loadError = {});
    // Shows the error text on top of the stack, once per run.
    void Report();

    std::unique_ptr<luaRunMonitor> monitor_;
    lua_State* L_ = nullptr;
    bool bound_ = false;
    bool reported_ = false;
    bool cancelled_ = false;
    QString scriptsFolder_;
};
