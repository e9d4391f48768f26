#pragma once
// One script run's engine: a fresh Lua state with the libraries its origin
// may reach (luaLibrarySetup) and the Lua 5.1 functions (luaCompat51),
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
//   be read) Main is not called. The box is in the program's language
//   (luaErrorText).
// - A menu script's os.exit ends the run where it is called: its status
//   (true, 0 or none: success) is the run's result, without a box.
// - The process's C locale is put back after the run (a menu script may
//   change it with os.setlocale).
// - A cancel ends the run without a box; running out of memory or the
//   instruction limit ends it with a box.
// - Boxes show plain text: nothing a script says is taken as markup.
//
// The status strings are the callers' record only: "Script Call
// Suceeded", "Script Call Failed!", or an "ERROR: ..." when nothing ran.

#include "platform/Export.h"
#include "scripting/luaErrorText.h"
#include "scripting/luaRunLimits.h"
#include "scripting/luaScriptOrigin.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct lua_State;
class luaApplicationInterface;
class luaRunMonitor;
class utProgressBar;

class DZ_EXPORT luaScriptEngine {
public:
    // `origin` decides what the script may reach. `progress` (borrowed, may
    // be null) is pumped while the script runs; its Cancel stops the script.
    explicit luaScriptEngine(luaScriptOrigin origin, const luaRunLimits& limits = {},
                             utProgressBar* progress = nullptr);
    ~luaScriptEngine();
    luaScriptEngine(const luaScriptEngine&) = delete;
    luaScriptEngine& operator=(const luaScriptEngine&) = delete;

    // Registers the API once: false for a null interface, a closed engine,
    // a second bind, or a failed registration.
    bool BindInterface(luaApplicationInterface* api);

    // The "Scripts" folders where a menu script's require also looks for
    // modules, after the script's own folder.
    void SetScriptsFolders(const QStringList& folders) { scriptsFolders_ = folders; }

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
    luaScriptOrigin Origin() const { return origin_; }

    static const QString kSucceeded;
    static const QString kFailed;

private:
    QString Run(QByteArrayView text, const QByteArray& chunkName, const QByteArray& mainArgument,
                bool loadFailed = false, const QByteArray& loadError = {});
    // Shows the error on top of the stack (popped) or the message at the
    // error place, once per run.
    void Report();
    void Report(const QString& message);
    // After a failed protected call: the run's status when the script ended
    // it with os.exit (the error value popped), else nothing.
    std::optional<QString> ExitStatus();

    luaScriptOrigin origin_;
    luaErrorPlace place_;
    std::unique_ptr<luaRunMonitor> monitor_;
    lua_State* L_ = nullptr;
    bool bound_ = false;
    bool reported_ = false;
    bool cancelled_ = false;
    QStringList scriptsFolders_;
};
