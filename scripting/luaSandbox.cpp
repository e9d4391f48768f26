// The functions here are called by Lua and may raise Lua errors (argument
// checks, errors of the functions they call). Lua raises errors by longjmp,
// so none of them keeps a C++ object with a destructor alive across a Lua
// call; the file reading is done in helpers that return before Lua is
// called.

#include "scripting/luaSandbox.h"

#include "scripting/luaChunkLoader.h"
#include "scripting/luaDebugGuards.h"
#include "scripting/luaNumberConversion.h"
#include "scripting/luaPatternMatching.h"
#include "scripting/luaRunMonitor.h"
#include "scripting/luaScriptExit.h"
#include "scripting/luaStringComparisons.h"
#include "scripting/luaStringCopies.h"
#include "scripting/luaStringRepeat.h"
#include "scripting/luaTableLibrary.h"
#include "scripting/luaText.h"

#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/object_rep.hpp>

#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

void SetField(lua_State* L, int table, const char* name, lua_CFunction function, int upvalues = 0)
{
    table = lua_absindex(L, table);
    lua_pushcclosure(L, function, upvalues);
    lua_setfield(L, table, name);
}

void ClearField(lua_State* L, int table, const char* name)
{
    table = lua_absindex(L, table);
    lua_pushnil(L);
    lua_setfield(L, table, name);
}

// Replaces global or table function `name` by `function` with the old
// function as its upvalue.
void Wrap(lua_State* L, int table, const char* name, lua_CFunction function)
{
    table = lua_absindex(L, table);
    lua_getfield(L, table, name);
    lua_pushcclosure(L, function, 1);
    lua_setfield(L, table, name);
}

// Calls upvalue 1 with the arguments as given; returns all its results.
int CallOriginal(lua_State* L)
{
    const int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, n, LUA_MULTRET);
    return lua_gettop(L);
}

// ---- Loading: text only, compiled in pieces (luaChunkLoader) -------------------------

QByteArray ReadFileText(const char* path, bool& opened)
{
    QFile file(QString::fromUtf8(path));
    opened = file.open(QIODevice::ReadOnly);
    if (!opened)
        return {};
    QByteArray bytes = dz::scripting::ScriptSourceAsUtf8(file.readAll());
    // A first line "#..." (a Unix interpreter line) is dropped, its line
    // break kept so that line numbers stay.
    if (bytes.startsWith('#')) {
        const qsizetype end = bytes.indexOf('\n');
        bytes = end < 0 ? QByteArray() : bytes.mid(end);
    }
    return bytes;
}

int LoadOpenedText(lua_State* L, const QByteArray& text, const char* chunkName)
{
    return LoadTextChunk(L, text.constData(), static_cast<std::size_t>(text.size()), chunkName);
}

int LoadFile(lua_State* L, const char* path, const char* chunkName, bool& opened)
{
    const QByteArray text = ReadFileText(path, opened);
    return opened ? LoadOpenedText(L, text, chunkName) : LUA_ERRFILE;
}

// loadfile(filename [, mode [, env]]) for file scripts.
int LoadFileText(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    const bool hasEnv = !lua_isnone(L, 3);
    lua_pushfstring(L, "@%s", path);
    const int status = LoadScriptFile(L, path, lua_tostring(L, -1));
    if (status != LUA_OK) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    if (hasEnv) {
        lua_pushvalue(L, 3);
        lua_setupvalue(L, -2, 1);
    }
    return 1;
}

// dofile(filename) for file scripts; never reads the program's input.
int DoFileText(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    lua_settop(L, 1);
    lua_pushfstring(L, "@%s", path);
    if (LoadScriptFile(L, path, lua_tostring(L, -1)) != LUA_OK)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 2;
}

// A module name: letters, digits, "_" and "-" in parts joined by ".", so
// that a name cannot climb out of the folders (no "/", no "..").
bool IsModuleName(const char* name)
{
    bool partStarted = false;
    for (const char* p = name; *p; ++p) {
        const char c = *p;
        if (c == '.') {
            if (!partStarted)
                return false;
            partStarted = false;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                   c == '-') {
            partStarted = true;
        } else {
            return false;
        }
    }
    return partStarted;
}

// The searcher of require: the upvalues are the folders, in the order they
// are searched.
int SearchScriptFolders(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    if (!IsModuleName(name)) {
        lua_pushfstring(L, "\n\tno module name '%s' (letters, digits, '_', '-' and '.' only)", name);
        return 1;
    }
    luaL_gsub(L, name, ".", "/");
    const int relative = lua_gettop(L);
    // The "no file" lines of the folders, for require's message.
    lua_pushliteral(L, "");
    const int notFound = lua_gettop(L);
    for (int folder = 1; lua_type(L, lua_upvalueindex(folder)) == LUA_TSTRING; ++folder) {
        std::size_t folderLength = 0;
        const char* folderPath = lua_tolstring(L, lua_upvalueindex(folder), &folderLength);
        if (folderLength == 0)
            continue;
        lua_pushfstring(L, "%s/%s.lua", folderPath, lua_tostring(L, relative));
        lua_pushfstring(L, "@%s", lua_tostring(L, -1));
        bool opened = false;
        const int status = LoadFile(L, lua_tostring(L, -2), lua_tostring(L, -1), opened);
        if (status == LUA_OK) {
            lua_pushvalue(L, -3);  // the file name, handed to the loader
            return 2;
        }
        if (opened)
            return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, lua_tostring(L, -3),
                              lua_tostring(L, -1));
        lua_pushfstring(L, "\n\tno file '%s'", lua_tostring(L, -2));
        lua_replace(L, -3);
        lua_pop(L, 1);
        lua_concat(L, 2);  // the joined text takes the place of the old one
        lua_settop(L, notFound);
    }
    return 1;
}

// Lua's own searcher of package.path, loading text only: upvalue 1 is
// package.searchpath as the library made it, upvalue 2 the package table.
int SearchPackagePath(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    lua_getfield(L, lua_upvalueindex(2), "path");
    if (!lua_isstring(L, -1))
        return luaL_error(L, "'package.path' must be a string");
    const int path = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, path);
    lua_call(L, 2, 2);
    if (lua_isnil(L, -2))
        return 1;  // where it looked
    lua_pop(L, 1);
    const int file = lua_gettop(L);
    lua_pushfstring(L, "@%s", lua_tostring(L, file));
    if (LoadScriptFile(L, lua_tostring(L, file), lua_tostring(L, -1)) != LUA_OK)
        return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, lua_tostring(L, file),
                          lua_tostring(L, -1));
    lua_pushvalue(L, file);
    return 2;
}

// A refused function: raises its upvalue, the message.
int Refused(lua_State* L)
{
    return luaL_error(L, "%s", lua_tostring(L, lua_upvalueindex(1)));
}

// ---- Metatables and the collector --------------------------------------------------------

int GetMetatable(lua_State* L)
{
    if (lua_type(L, 1) == LUA_TUSERDATA) {
        lua_pushnil(L);
        return 1;
    }
    return CallOriginal(L);
}

int SetMetatable(lua_State* L)
{
    if (lua_istable(L, 2)) {
        lua_pushliteral(L, "__gc");
        lua_rawget(L, 2);
        const bool hasGc = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (hasGc)
            return luaL_error(L, "__gc metamethods are not available to scripts");
    }
    return CallOriginal(L);
}

// The collector runs only where the run's monitor lets it: the options
// that would switch it on or change its pace do nothing.
int CollectGarbage(lua_State* L)
{
    static const char* const kAllowed[] = {"collect", "count", "step", "isrunning"};
    const char* option = luaL_optstring(L, 1, "collect");
    for (const char* allowed : kAllowed)
        if (std::strcmp(option, allowed) == 0)
            return CallOriginal(L);
    lua_pushinteger(L, 0);
    return 1;
}

// ---- Message handlers: none of the script's once a stop holds -----------------------------

// The stop is raised from the hook, where Lua runs the message handler
// with the hooks off: a script's handler that loops there could never be
// stopped. Once a stop holds, the error passes the handler by.
int StopPassingHandler(lua_State* L)
{
    if (luaRunMonitor::Of(L).StopHolds())
        return 1;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

// xpcall(f, handler, ...) with a handler function wrapped as above; any
// other handler runs no code (Lua reports "error in error handling").
int GuardedXpcall(lua_State* L)
{
    if (lua_isfunction(L, 2)) {
        lua_pushvalue(L, 2);
        lua_pushcclosure(L, &StopPassingHandler, 1);
        lua_replace(L, 2);
    }
    return CallOriginal(L);
}

// ---- Coroutines: the monitor must know which thread runs ----------------------------------

// Resumes `co` with `arguments` values from L; the number of results moved
// to L, or -1 with the error on L.
int ResumeThread(lua_State* L, lua_State* co, int arguments)
{
    if (!lua_checkstack(co, arguments)) {
        lua_pushliteral(L, "too many arguments to resume");
        return -1;
    }
    if (lua_status(co) == LUA_OK && lua_gettop(co) == 0) {
        lua_pushliteral(L, "cannot resume dead coroutine");
        return -1;
    }
    lua_xmove(L, co, arguments);
    luaRunMonitor& monitor = luaRunMonitor::Of(L);
    monitor.Resuming(co);
    const int status = lua_resume(co, L, arguments);
    monitor.Resumed(L);
    if (status != LUA_OK && status != LUA_YIELD) {
        lua_xmove(co, L, 1);
        return -1;
    }
    const int results = lua_gettop(co);
    if (!lua_checkstack(L, results + 1)) {
        lua_pop(co, results);
        lua_pushliteral(L, "too many results to resume");
        return -1;
    }
    lua_xmove(co, L, results);
    return results;
}

int Resume(lua_State* L)
{
    lua_State* co = lua_tothread(L, 1);
    luaL_argcheck(L, co != nullptr, 1, "coroutine expected");
    const int results = ResumeThread(L, co, lua_gettop(L) - 1);
    if (results < 0 && IsScriptExit(L, -1))
        return lua_error(L);
    if (results < 0) {
        lua_pushboolean(L, 0);
        lua_insert(L, -2);
        return 2;
    }
    lua_pushboolean(L, 1);
    lua_insert(L, -(results + 1));
    return results + 1;
}

int CallWrapped(lua_State* L)
{
    lua_State* co = lua_tothread(L, lua_upvalueindex(1));
    const int results = ResumeThread(L, co, lua_gettop(L));
    if (results < 0) {
        if (lua_isstring(L, -1) && !IsScriptExit(L, -1)) {
            luaL_where(L, 1);
            lua_insert(L, -2);
            lua_concat(L, 2);
        }
        return lua_error(L);
    }
    return results;
}

int Wrap(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_State* co = lua_newthread(L);
    lua_pushvalue(L, 1);
    lua_xmove(L, co, 1);
    lua_pushcclosure(L, &CallWrapped, 1);
    return 1;
}

// ---- The binding ------------------------------------------------------------------------

// __newindex of bound classes and objects: names beginning with "__"
// belong to the binding.
int GuardedNewIndex(lua_State* L)
{
    if (lua_type(L, 2) == LUA_TSTRING) {
        const char* key = lua_tostring(L, 2);
        if (key[0] == '_' && key[1] == '_')
            return luaL_error(L, "'%s' is reserved for the binding", key);
    }
    return CallOriginal(L);
}

void GuardNewIndex(lua_State* L, int metatableRef)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, metatableRef);
    if (lua_istable(L, -1))
        Wrap(L, -1, "__newindex", &GuardedNewIndex);
    lua_pop(L, 1);
}

// Whether the value at the index is a bound object that holds its object
// (a constructor that failed leaves an empty one).
bool IsLiveInstance(luabind::detail::object_rep& rep)
{
    if (rep.crep() == nullptr)
        return false;
    const luabind::detail::class_rep& cls = *rep.crep();
    return rep.get_instance(cls.classes().get(cls.type())).first != nullptr;
}

// The operators of bound objects. The binding looks the operator up on each
// operand that is one of its objects and ends the process when none defines
// it while the first operand is not one of its objects (nil < object,
// 2 * point, "x" .. object). The operator runs only when a live operand
// defines it; otherwise, and for an empty object, it is the script's error.
int GuardedOperator(lua_State* L)
{
    const char* name = lua_tostring(L, lua_upvalueindex(2));
    const int operands = std::min(lua_gettop(L), 2);
    bool defined = false;
    for (int i = 1; i <= operands; ++i) {
        luabind::detail::object_rep* rep = luabind::detail::get_instance(L, i);
        if (rep == nullptr)
            continue;
        if (!IsLiveInstance(*rep))
            return luaL_error(L, "No such operator defined");
        if (!defined) {
            lua_getfield(L, i, name);
            defined = !lua_isnil(L, -1);
            lua_pop(L, 1);
        }
    }
    if (!defined)
        return luaL_error(L, "No such operator defined");
    return CallOriginal(L);
}

constexpr const char* kOperators[] = {"__add", "__sub", "__mul", "__div", "__mod", "__pow",
                                      "__unm", "__concat", "__len", "__lt",  "__le"};

void GuardOperators(lua_State* L, int metatableRef)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, metatableRef);
    if (lua_istable(L, -1)) {
        for (const char* name : kOperators) {
            lua_getfield(L, -1, name);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                continue;
            }
            lua_pushstring(L, name);
            lua_pushcclosure(L, &GuardedOperator, 2);
            lua_setfield(L, -2, name);
        }
    }
    lua_pop(L, 1);
}

// Lua's file handles find their methods in their own metatable
// (metatable.__index is the metatable), so io.stdout.__index handed a
// script the table whose __gc closes every file. The methods move to a
// table of their own; the metatable keeps only the metamethods.
void GuardFileHandles(lua_State* L)
{
    luaL_getmetatable(L, LUA_FILEHANDLE);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const int metatable = lua_gettop(L);
    lua_newtable(L);
    lua_pushnil(L);
    while (lua_next(L, metatable)) {
        const char* key = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : "__";
        if (std::strncmp(key, "__", 2) == 0) {
            lua_pop(L, 1);
            continue;
        }
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, -4);
    }
    lua_setfield(L, metatable, "__index");
    lua_pop(L, 1);
}

void OpenLibrary(lua_State* L, const char* name, lua_CFunction open)
{
    luaL_requiref(L, name, open, 1);
    lua_pop(L, 1);
}

} // namespace

int LoadScriptFile(lua_State* L, const char* path, const char* chunkName)
{
    bool opened = false;
    const int status = LoadFile(L, path, chunkName, opened);
    if (!opened)
        lua_pushfstring(L, "cannot open %s", path);
    return status;
}

void RefuseFunction(lua_State* L, int table, const char* name, const char* message)
{
    table = lua_absindex(L, table);
    lua_pushstring(L, message);
    lua_pushcclosure(L, &Refused, 1);
    lua_setfield(L, table, name);
}

void OpenGuardedLibraries(lua_State* L)
{
    OpenLibrary(L, "_G", luaopen_base);
    OpenLibrary(L, LUA_LOADLIBNAME, luaopen_package);
    OpenLibrary(L, LUA_COLIBNAME, luaopen_coroutine);
    OpenLibrary(L, LUA_TABLIBNAME, luaopen_table);
    OpenLibrary(L, LUA_IOLIBNAME, luaopen_io);
    OpenLibrary(L, LUA_OSLIBNAME, luaopen_os);
    OpenLibrary(L, LUA_STRLIBNAME, luaopen_string);
    OpenLibrary(L, LUA_BITLIBNAME, luaopen_bit32);
    OpenLibrary(L, LUA_MATHLIBNAME, luaopen_math);
    OpenLibrary(L, LUA_DBLIBNAME, luaopen_debug);

    lua_pushglobaltable(L);
    const int globals = lua_gettop(L);
    SetField(L, globals, "load", &LoadChunkForScript);
    lua_getfield(L, globals, "load");
    lua_setfield(L, globals, "loadstring");
    SetField(L, globals, "dofile", &DoFileText);
    SetField(L, globals, "loadfile", &LoadFileText);
    Wrap(L, globals, "getmetatable", &GetMetatable);
    Wrap(L, globals, "setmetatable", &SetMetatable);
    Wrap(L, globals, "collectgarbage", &CollectGarbage);
    Wrap(L, globals, "xpcall", &GuardedXpcall);
    WatchStringComparisons();

    lua_getfield(L, globals, LUA_STRLIBNAME);
    ClearField(L, -1, "dump");
    lua_pop(L, 1);
    OpenPatternMatching(L);
    OpenStringRepeat(L);
    OpenStringCopies(L);
    OpenNumberConversion(L);
    OpenChargedTableFunctions(L);
    GuardFileHandles(L);

    // Modules on package.path are read as text too.
    lua_getfield(L, globals, LUA_LOADLIBNAME);
    lua_getfield(L, -1, "searchers");
    lua_getfield(L, -2, "searchpath");
    lua_pushvalue(L, -3);
    lua_pushcclosure(L, &SearchPackagePath, 2);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);

    // What would end or change the whole program: each origin puts back
    // what it may have.
    lua_getfield(L, globals, LUA_OSLIBNAME);
    ClearField(L, -1, "execute");
    ClearField(L, -1, "exit");
    lua_pop(L, 1);

    lua_getfield(L, globals, LUA_COLIBNAME);
    SetField(L, -1, "resume", &Resume);
    SetField(L, -1, "wrap", &Wrap);
    lua_pop(L, 1);

    lua_getfield(L, globals, LUA_DBLIBNAME);
    RefuseFunction(L, -1, "sethook",
                   "'debug.sethook' is not available: the program watches the script through the hook");
    lua_pop(L, 1);
    GuardDebugLibrary(L);

    lua_pop(L, 1);
}

void GuardBinding(lua_State* L)
{
    lua_pushglobaltable(L);
    for (const char* name : {"class", "property", "super"})
        ClearField(L, -1, name);
    lua_pop(L, 1);

    const luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(L);
    if (!registry)
        return;
    GuardNewIndex(L, registry->cpp_class());
    for (const auto& [type, cls] : registry->get_classes()) {
        GuardNewIndex(L, cls->metatable_ref());
        GuardOperators(L, cls->metatable_ref());
    }
}

void OpenScriptFolderSearch(lua_State* L, const std::vector<QByteArray>& folders)
{
    lua_getglobal(L, LUA_LOADLIBNAME);
    lua_getfield(L, -1, "searchers");
    const int searchers = lua_gettop(L);
    for (const QByteArray& folder : folders)
        lua_pushlstring(L, folder.constData(), static_cast<std::size_t>(folder.size()));
    lua_pushcclosure(L, &SearchScriptFolders, static_cast<int>(folders.size()));
    // After the preloaded modules, before Lua's own searchers.
    for (int i = static_cast<int>(luaL_len(L, searchers)); i >= 2; --i) {
        lua_rawgeti(L, searchers, i);
        lua_rawseti(L, searchers, i + 1);
    }
    lua_rawseti(L, searchers, 2);
    lua_pop(L, 2);
}
