/*
 * Runs one script in a Lua state of its own and turns the outcome into a status string and at most
 * one message box. The constructor makes the state through the monitor and opens the libraries,
 * BindInterface adds the API, and either entry point then hands its text to Run, which executes
 * the chunk and calls Main. Error details pass through place_, whose address the state is given.
 * Without a successful BindInterface a run only returns an "ERROR: ..." string.
 */
#include "scripting/luaScriptEngine.h"

#include "scripting/binding/luaBind.h"
#include "scripting/luaApplicationInterface.h"
#include "scripting/luaChunkLoader.h"
#include "scripting/luaCompat51.h"
#include "scripting/luaErrorText.h"
#include "scripting/luaLibrarySetup.h"
#include "scripting/luaRunMonitor.h"
#include "scripting/luaSandbox.h"
#include "scripting/luaScriptExit.h"
#include "scripting/luaText.h"
#include "util/MessageBoxes.h"

#include <QFile>
#include <QFileInfo>

#include <clocale>
#include <exception>
#include <string>
#include <vector>

using namespace dz::scripting;

const QString luaScriptEngine::kSucceeded = QStringLiteral("Script Call Suceeded");
const QString luaScriptEngine::kFailed = QStringLiteral("Script Call Failed!");

namespace {

// What Main receives in a clipboard run.
constexpr char kClipboardArgument[] = "CLIPBOARD_DATA";

// ---- Calls into Lua that must not be left unprotected --------------------------------
//
// A Lua error outside any protected call ends the process (Lua's panic), and
// the script can make ordinary-looking calls raise (a metatable on _G) or
// loop: everything the engine asks of a state after the script ran goes
// through lua_pcall.

struct LibraryRequest {
    luaScriptOrigin origin;
    utProgressBar* progress;
    luaErrorPlace* place;
};

int OpenLibrariesProtected(lua_State* L)
{
    const auto* request = static_cast<const LibraryRequest*>(lua_touserdata(L, 1));
    OpenLibrariesFor(L, request->origin, request->progress);
    OpenLua51Compatibility(L);
    SetErrorPlace(L, request->place);
    return 0;
}

int GuardBindingProtected(lua_State* L)
{
    GuardBinding(L);
    return 0;
}

int OpenScriptFolderSearchProtected(lua_State* L)
{
    OpenScriptFolderSearch(L, *static_cast<const std::vector<QByteArray>*>(lua_touserdata(L, 1)));
    return 0;
}

// The process's C locale, put back when the run ends.
class LocaleKeeper {
public:
    LocaleKeeper()
    {
        // A null second argument only queries. The name is copied because a later setlocale may
        // overwrite the buffer returned here.
        const char* current = std::setlocale(LC_ALL, nullptr);
        saved_ = current ? current : "";
    }
    ~LocaleKeeper()
    {
        // An empty name would select the environment's locale, so after a failed query nothing is
        // restored.
        if (!saved_.empty())
            std::setlocale(LC_ALL, saved_.c_str());
    }
    LocaleKeeper(const LocaleKeeper&) = delete;
    LocaleKeeper& operator=(const LocaleKeeper&) = delete;

private:
    std::string saved_;
};

// Runs the function with data as its one argument, a light userdata at index 1. Results are
// dropped and an error value is popped, so the stack ends as it began.
bool CallProtected(lua_State* L, lua_CFunction function, void* data = nullptr)
{
    lua_pushcfunction(L, function);
    lua_pushlightuserdata(L, data);
    const bool ok = lua_pcall(L, 1, 0, 0) == LUA_OK;
    if (!ok)
        lua_pop(L, 1);
    return ok;
}

// Looks Main up and calls it with the argument: returns 0 and Main's type
// when Main is no function, else 1, Main's result, its source and the line
// where it is defined.
int RunMain(lua_State* L)
{
    // The raw lookup passes by a metatable on _G: a Main that only an __index would supply counts
    // as nil.
    lua_pushglobaltable(L);
    lua_pushliteral(L, "Main");
    lua_rawget(L, -2);
    if (lua_type(L, -1) != LUA_TFUNCTION) {
        lua_pushinteger(L, 0);
        lua_pushstring(L, luaL_typename(L, -2));
        return 2;
    }
    lua_Debug where;
    lua_pushvalue(L, -1);
    lua_getinfo(L, ">S", &where);
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    lua_pushinteger(L, 1);
    lua_insert(L, -2);
    lua_pushstring(L, where.short_src);
    lua_pushinteger(L, where.linedefined);
    return 4;
}

// Lua's short form of a chunk name (what error messages begin with).
QByteArray ShortSource(lua_State* L, const QByteArray& chunkName)
{
    if (luaL_loadbufferx(L, "", 0, chunkName.constData(), "t") != LUA_OK) {
        lua_pop(L, 1);
        return chunkName;
    }
    lua_Debug where;
    lua_getinfo(L, ">S", &where);
    return QByteArray(where.short_src);
}

} // namespace

luaScriptEngine::luaScriptEngine(luaScriptOrigin origin, const luaRunLimits& limits, utProgressBar* progress)
    : origin_(origin), monitor_(std::make_unique<luaRunMonitor>(limits, progress))
{
    // If the state cannot be made or its libraries fail to open, L_ ends up null. The constructor
    // reports nothing; BindInterface and the runs refuse from then on.
    L_ = monitor_->NewState();
    LibraryRequest request{origin, progress, &place_};
    if (L_ && !CallProtected(L_, &OpenLibrariesProtected, &request))
        Close();
}

luaScriptEngine::~luaScriptEngine()
{
    // Closed here because members are destroyed after this body: the state was made by monitor_
    // and given the address of place_, so both must still exist.
    Close();
}

bool luaScriptEngine::BindInterface(luaApplicationInterface* api)
{
    if (!api || !L_ || bound_)
        return false;
    RegisterScriptErrorTexts();
    try {
        if (!api->RegisterAPI(L_))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    if (!CallProtected(L_, &GuardBindingProtected))
        return false;
    bound_ = true;
    return true;
}

void luaScriptEngine::Close()
{
    if (!L_)
        return;
    // lua_close runs the finalizers still pending, so the stop has to be in force before it.
    monitor_->StopForClose();
    lua_close(L_);
    L_ = nullptr;
    bound_ = false;
}

void luaScriptEngine::Report()
{
    std::size_t length = 0;
    // Only a real string is read: lua_tolstring would turn a number into text in place. Other
    // error values show as "?".
    const char* text = lua_type(L_, -1) == LUA_TSTRING ? lua_tolstring(L_, -1, &length) : nullptr;
    Report(text ? FromScriptString({text, length}) : QStringLiteral("?"));
    lua_pop(L_, 1);
}

void luaScriptEngine::Report(const QString& message)
{
    if (reported_)
        return;
    reported_ = true;
    dz::util::MessageBoxText(ScriptErrorText(place_, message).toHtmlEscaped(), MB_OK);
}

std::optional<QString> luaScriptEngine::ExitStatus()
{
    if (!IsScriptExit(L_, -1))
        return std::nullopt;
    lua_pop(L_, 1);
    return ScriptExitSucceeded(L_) ? kSucceeded : kFailed;
}

QString luaScriptEngine::RunScriptFile(const QString& path)
{
    if (!L_ || !bound_)
        return QStringLiteral("ERROR: script engine not initialised");
    if (path.isEmpty())
        return QStringLiteral("ERROR: invalid script path");
    const QFileInfo info(path);
    const QByteArray scriptFolder = info.absolutePath().toUtf8();
    if (origin_ == luaScriptOrigin::kMenuScript) {
        std::vector<QByteArray> folders{scriptFolder};
        for (const QString& folder : scriptsFolders_) {
            if (!folder.isEmpty())
                folders.push_back(QFileInfo(folder).absoluteFilePath().toUtf8());
        }
        if (!CallProtected(L_, &OpenScriptFolderSearchProtected, &folders))
            return kFailed;
    }
    const QByteArray chunkName = "@" + path.toUtf8();
    QFile file(path);
    // An unreadable file still goes through Run, so its error reaches the box the same way as a
    // syntax error.
    if (!file.open(QIODevice::ReadOnly))
        return Run({}, chunkName, scriptFolder, true, "cannot open " + path.toUtf8());
    QByteArray text = ScriptSourceAsUtf8(file.readAll());
    // A first line "#..." is skipped as Lua's own file loader does, its
    // line break kept so that line numbers stay.
    if (text.startsWith('#')) {
        const qsizetype end = text.indexOf('\n');
        text = end < 0 ? QByteArray() : text.mid(end);
    }
    return Run(text, chunkName, scriptFolder);
}

QString luaScriptEngine::RunScriptText(QByteArrayView text)
{
    if (!L_ || !bound_)
        return QStringLiteral("ERROR: scripting not inititalised");
    if (text.isEmpty())
        return QStringLiteral("ERROR: invalid Lua command");
    const QByteArray source = ScriptSourceAsUtf8(text);
    // Lua names a text chunk after the text itself ([string "first line..."]).
    return Run(source, source, kClipboardArgument);
}

QString luaScriptEngine::Run(QByteArrayView text, const QByteArray& chunkName, const QByteArray& mainArgument,
                             bool loadFailed, const QByteArray& loadError)
{
    luabind::set_pcall_callback(&ScriptErrorHandler);
    const LocaleKeeper locale;
    const luaRunMonitor::ActiveRun active(*monitor_);
    reported_ = false;
    // Emptying the stack puts the handler at index 1, the value of kHandler; it has to stay there
    // until the last lua_pcall.
    lua_settop(L_, 0);
    const QByteArray shortSource = ShortSource(L_, chunkName);
    lua_pushcfunction(L_, &ScriptErrorHandler);
    constexpr int kHandler = 1;

    // The chunk: a syntax error (or a file that cannot be read) ends the run.
    const int loaded = loadFailed ? LUA_ERRFILE
                                  : LoadTextChunk(L_, text.data(), static_cast<std::size_t>(text.size()),
                                                  chunkName.constData());
    if (loaded != LUA_OK) {
        // Copied before the pop, after which Lua may free the string. With loadFailed nothing was
        // pushed, so nothing is popped.
        const QByteArray message = loadFailed ? loadError : QByteArray(lua_tostring(L_, -1));
        if (!loadFailed)
            lua_pop(L_, 1);
        // Cancelled while the chunk compiled: nothing to report.
        cancelled_ = monitor_->UserCancelled();
        if (monitor_->StopReason() == luaRunMonitor::Stop::Cancelled)
            return kFailed;
        SetPlaceWithoutFrame(place_, shortSource.constData(), message.constData());
        Report(FromScriptString({message.constData(), static_cast<std::size_t>(message.size())}));
        return kFailed;
    }
    // Takes the error value off the stack in either case. Lua skips the message handler when
    // memory runs out, and LUA_ERRERR means the handler itself failed, so for these two the place
    // is set here from the chunk's name.
    const auto reportFailure = [this, &shortSource](int status) {
        if (monitor_->StopReason() == luaRunMonitor::Stop::Cancelled) {
            lua_pop(L_, 1);
            return;
        }
        if (status == LUA_ERRMEM || status == LUA_ERRERR) {
            const char* message = lua_tostring(L_, -1);
            SetPlaceWithoutFrame(place_, shortSource.constData(), message ? message : "");
        }
        Report();
    };
    const int ran = lua_pcall(L_, 0, 0, kHandler);
    // An exit in the chunk is final and Main is not called. After an ordinary error Main still
    // runs, but reported_ keeps a second error from showing a box.
    if (ran != LUA_OK) {
        if (std::optional<QString> exited = ExitStatus())
            return *exited;
        reportFailure(ran);
        // Main would only raise the stop again.
        if (monitor_->Stopped()) {
            cancelled_ = monitor_->UserCancelled();
            return kFailed;
        }
    }

    lua_pushcfunction(L_, &RunMain);
    lua_pushlstring(L_, mainArgument.constData(), static_cast<std::size_t>(mainArgument.size()));
    // Four results are asked for, so lua_pcall pads the short answer with nil and the offsets
    // below hold in both cases: Main = 5 gives 0, "number", nil, nil; a Main returning true gives
    // 1, true, its source and its line.
    const int called = lua_pcall(L_, 1, 4, kHandler);
    // Read before the outcome is judged, because a cancel overrides both an exit with success and
    // a true result.
    cancelled_ = monitor_->UserCancelled();
    if (called != LUA_OK) {
        if (std::optional<QString> exited = ExitStatus())
            return cancelled_ ? kFailed : *exited;
        reportFailure(called);
        return kFailed;
    }
    QString status = kFailed;
    if (lua_tointeger(L_, -4) == 0) {
        SetPlaceWithoutFrame(place_, shortSource.constData(), "");
        Report(QStringLiteral("global 'Main' is not a function (a %1 value)")
                   .arg(QString::fromLatin1(lua_tostring(L_, -3))));
    } else if (lua_type(L_, -3) == LUA_TBOOLEAN) {
        if (lua_toboolean(L_, -3))
            status = kSucceeded;
    } else if (!lua_isnil(L_, -3)) {
        SetPlaceWithoutFrame(place_, lua_tostring(L_, -2), "");
        place_.line = static_cast<int>(lua_tointeger(L_, -1));
        Report(QStringLiteral("Main returned a %1 value instead of true or false")
                   .arg(QString::fromLatin1(luaL_typename(L_, -3))));
    }
    lua_settop(L_, 0);
    return cancelled_ ? kFailed : status;
}
