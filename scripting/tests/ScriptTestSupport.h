#pragma once
// A bound script state for the binding tests: runs Lua snippets against
// the real API and renders what they return, or the error they raise.

#include "scripting/luaApplicationInterface.h"
#include "scripting/luaScriptEngine.h"

#include <lua.hpp>

#include <string>

class ScriptState {
public:
    explicit ScriptState(const luaRunLimits& limits = {}, utProgressBar* progress = nullptr,
                         luaApplicationInterface* api = nullptr,
                         luaScriptOrigin origin = luaScriptOrigin::kClipboardText)
        : engine_(origin, limits, progress)
    {
        engine_.BindInterface(api ? api : &interface_);
    }

    // Runs the chunk. Its results rendered with tostring and joined by ", ",
    // or "error: " and the message (without Lua's position prefix).
    std::string Run(const std::string& chunk)
    {
        lua_State* L = engine_.State();
        lua_settop(L, 0);
        if (luaL_loadbufferx(L, chunk.data(), chunk.size(), "=snippet", "t") != LUA_OK)
            return Error(L);
        if (lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK)
            return Error(L);
        std::string rendered;
        const int results = lua_gettop(L);
        for (int i = 1; i <= results; ++i) {
            if (i > 1)
                rendered += ", ";
            lua_getglobal(L, "tostring");
            lua_pushvalue(L, i);
            lua_call(L, 1, 1);
            rendered += lua_tostring(L, -1);
            lua_pop(L, 1);
        }
        lua_settop(L, 0);
        return rendered;
    }

    lua_State* L() const { return engine_.State(); }
    luaScriptEngine& Engine() { return engine_; }

private:
    static std::string Error(lua_State* L)
    {
        std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : luaL_typename(L, -1);
        lua_settop(L, 0);
        const std::string prefix = "snippet:";
        if (message.rfind(prefix, 0) == 0) {
            const auto colon = message.find(": ", prefix.size());
            if (colon != std::string::npos)
                message = message.substr(colon + 2);
        }
        return "error: " + message;
    }

    KorvaneScriptInterface interface_;
    luaScriptEngine engine_;
};
