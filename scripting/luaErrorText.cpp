/*
 * Finds where a script error happened and builds the text for one message box. SetErrorPlace
 * leaves the address of a plain struct in the Lua registry, and the message handler looks it up
 * and fills it while the stack of the failed call still stands. Errors without a stack go through
 * SetPlaceWithoutFrame, which reads the line out of the message. ScriptErrorText then needs only
 * the struct and the message, no Lua state.
 */
#include "scripting/luaErrorText.h"

#include "resources/StringTable.h"
#include "scripting/luaErrorTranslation.h"
#include "scripting/luaScriptExit.h"
#include "scripting/luaStrings.h"

#include <lua.hpp>

#include <cstdlib>
#include <cstring>

using namespace dz::resources;

namespace {

// Only its address counts: a registry key that no other code can hit by chance.
char kPlaceTag;

void CopyText(char (&to)[luaErrorPlace::kTextSize], const char* from)
{
    // strncpy writes no terminator when the text fills the room, so the last byte is set by hand.
    std::strncpy(to, from ? from : "", sizeof to - 1);
    to[sizeof to - 1] = '\0';
}

// The error value as text: strings and numbers as they are, anything else
// by its type (a table, nil, a bound object), as Lua's own interpreter
// names them.
void PushMessage(lua_State* L, int index)
{
    // A relative index such as -1 would name another value after the pushes below.
    index = lua_absindex(L, index);
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
        // lua_tostring changes a number in place, so it works on a copy.
        lua_pushvalue(L, index);
        lua_tostring(L, -1);
    } else {
        lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, index));
    }
}

// How the function is named, as the box says it.
int KindText(const QByteArray& kind)
{
    if (kind == "global")
        return kStrScriptKindGlobal;
    if (kind == "local")
        return kStrScriptKindLocal;
    if (kind == "method")
        return kStrScriptKindMethod;
    if (kind == "metamethod")
        return kStrScriptKindMetamethod;
    if (kind == "for iterator")
        return kStrScriptKindIterator;
    return kStrScriptKindFunction;
}

} // namespace

void SetErrorPlace(lua_State* L, luaErrorPlace* place)
{
    // The registry holds the bare address, so the struct must outlive every run that may fill it,
    // or be replaced by null.
    lua_pushlightuserdata(L, place);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kPlaceTag);
}

int dz::scripting::ScriptErrorHandler(lua_State* L)
{
    if (IsScriptExit(L, -1))
        return 1;
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kPlaceTag);
    auto* place = static_cast<luaErrorPlace*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (place) {
        lua_Debug frame;
        std::memset(&frame, 0, sizeof frame);
        lua_Debug first;
        std::memset(&first, 0, sizeof first);
        bool haveFirst = false;
        bool found = false;
        // Level 0 is this handler itself; level 1 is the function that raised the error.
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
        // With only C functions on the stack the innermost one is reported, and Lua gives its line
        // as -1.
        if (!found)
            frame = first;
        *place = luaErrorPlace{};
        if (haveFirst) {
            CopyText(place->source, frame.short_src);
            place->line = frame.currentline;
            if (frame.name) {
                CopyText(place->kind, frame.namewhat);
                CopyText(place->name, frame.name);
            }
        }
    }
    PushMessage(L, -1);
    return 1;
}

void SetPlaceWithoutFrame(luaErrorPlace& place, const char* shortSource, const char* message)
{
    place = luaErrorPlace{};
    CopyText(place.source, shortSource);
    // Lua's load and runtime messages begin "<short source>:<line>:".
    const std::size_t sourceLength = std::strlen(shortSource);
    if (std::strncmp(message, shortSource, sourceLength) == 0 && message[sourceLength] == ':') {
        char* end = nullptr;
        // With source "a.lua", "a.lua:12: text" gives 12, while "a.lua:x" has no digits and leaves
        // the line at -1. The upper bound below keeps the value inside an int.
        const long value = std::strtol(message + sourceLength + 1, &end, 10);
        if (end != message + sourceLength + 1 && *end == ':' && value >= 0 && value < 1000000000)
            place.line = static_cast<int>(value);
    }
}

QString dz::scripting::ScriptErrorText(const luaErrorPlace& place, const QString& message)
{
    // In one pass: a script's name (a pasted script is named after its
    // text) may itself hold "%1".
    QString text =
        ResourceString(kStrScriptErrorPlace).arg(QString::fromUtf8(place.source), QString::number(place.line));
    if (place.name[0] != '\0') {
        text += ResourceString(kStrScriptErrorFunction)
                    .arg(ResourceString(KindText(QByteArray(place.kind))), QString::fromUtf8(place.name));
    }
    return text + u' ' + dz::scripting::TranslateScriptMessage(message, QString::fromUtf8(place.source));
}
