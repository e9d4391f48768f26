#pragma once
// The object that registers the script API into a fresh Lua state: the
// engine calls RegisterAPI once per state (luaScriptEngine::BindInterface).

#include "platform/Export.h"

struct lua_State;

class DZ_EXPORT luaApplicationInterface {
public:
    virtual ~luaApplicationInterface() = default;
    // False when nothing or only part could be registered.
    virtual bool RegisterAPI(lua_State* L) = 0;
};

// The program's script API: the base items (MessageBox, Object, POSITION,
// UUID) and every binding unit of the binder list.
class DZ_EXPORT KorvaneScriptInterface : public luaApplicationInterface {
public:
    bool RegisterAPI(lua_State* L) override;
};
