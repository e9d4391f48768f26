#include "scripting/luaErrorText.h"

#include <lua.hpp>

#include <cstdlib>
#include <cstring>

namespace {

// The error value as text: strings and numbers as they are, anything else
// by its type (a table, nil, a bound object), as Lua's own interpreter
// names them.
void PushMessage(lua_State* L, int index)
{
    index = lua_absindex(L, index);
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
        lua_pushvalue(L, index);
        lua_tostring(L, -1);
    } else {
        lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, index));
    }
}

} // namespace

int ScriptErrorHandler(lua_State* L)
{
    lua_Debug frame;
    std::memset(&frame, 0, sizeof frame);
    lua_Debug first;
    std::memset(&first, 0, sizeof first);
    bool haveFirst = false;
    bool found = false;
    for (int level = 1; lua_getstack(L, level, &frame); ++level) {
        lua_getinfo(L, "Sln", &frame);
        if (!haveFirst) {
            first = frame;
            haveFirst = true;
        }
        if (std::strcmp(frame.what, "C") != 0) {
            found = true;
            break;
        }
    }
    if (!found)
        frame = first;
    const int error = lua_gettop(L);
    lua_pushfstring(L, "Script: %s\nLine: %d", haveFirst ? frame.short_src : "?",
                    haveFirst ? frame.currentline : -1);
    int parts = 1;
    if (frame.name) {
        lua_pushfstring(L, "\n(%s %s)\n", frame.namewhat, frame.name);
        ++parts;
    }
    lua_pushliteral(L, " ");
    PushMessage(L, error);
    lua_concat(L, parts + 2);
    return 1;
}

void PushErrorTextWithoutFrame(lua_State* L, const char* shortSource, const char* message)
{
    // Lua's load and runtime messages begin "<short source>:<line>:".
    int line = -1;
    const std::size_t sourceLength = std::strlen(shortSource);
    if (std::strncmp(message, shortSource, sourceLength) == 0 && message[sourceLength] == ':') {
        char* end = nullptr;
        const long value = std::strtol(message + sourceLength + 1, &end, 10);
        if (end != message + sourceLength + 1 && *end == ':' && value >= 0 && value < 1000000000)
            line = static_cast<int>(value);
    }
    lua_pushfstring(L, "Script: %s\nLine: %d %s", shortSource, line, message);
}
