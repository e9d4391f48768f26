/*
 * Installs an os.execute closure that carries the busy bar as its upvalue. Argument checks, which
 * can raise Lua errors, finish before the QProcess exists, because a longjmp would skip its
 * destructor.
 */
#include "scripting/luaShellCommand.h"

#include "util/utProgressBar.h"

#include <lua.hpp>

#include <QFileInfo>
#include <QProcess>

namespace {

constexpr char kShell[] = "/bin/sh";
// How long the command is waited for between two looks at Cancel.
constexpr int kPollMilliseconds = 50;

// Runs the command and returns its exit status; no Lua call in here.
int RunCommand(const char* command, utProgressBar* progress)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(QString::fromLatin1(kShell), {QStringLiteral("-c"), QString::fromUtf8(command)});
    if (!process.waitForStarted())
        return -1;
    while (!process.waitForFinished(kPollMilliseconds)) {
        // A false return can mean a timeout or a process already gone; only the first may keep
        // looping.
        if (process.state() == QProcess::NotRunning)
            break;
        if (progress && !progress->Step()) {
            process.kill();
            // Collects the killed child before the QProcess is destroyed.
            process.waitForFinished();
            return -1;
        }
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

bool ShellIsThere()
{
    return QFileInfo(QString::fromLatin1(kShell)).isExecutable();
}

int Execute(lua_State* L)
{
    // The string stays on the stack as argument 1, so the pointer holds throughout the run.
    const char* command = luaL_optstring(L, 1, nullptr);
    if (!command) {
        const bool shell = ShellIsThere();
        lua_pushinteger(L, shell ? 1 : 0);
        return 1;
    }
    auto* progress = static_cast<utProgressBar*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int status = RunCommand(command, progress);
    lua_pushinteger(L, status);
    return 1;
}

} // namespace

void OpenShellCommand(lua_State* L, utProgressBar* progress)
{
    // The os library must already be open: lua_setfield needs its table, at -2 beneath the
    // closure.
    lua_getglobal(L, LUA_OSLIBNAME);
    lua_pushlightuserdata(L, progress);
    lua_pushcclosure(L, &Execute, 1);
    lua_setfield(L, -2, "execute");
    lua_pop(L, 1);
}
