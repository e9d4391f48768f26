// The base items of the script API (MessageBox, DisplayMessageBox, Object,
// POSITION, UUID), then the binder list.

#include "scripting/luaApplicationInterface.h"

#include "platform/Guid.h"
#include "scripting/binding/luaBind.h"
#include "scripting/binding/luaPosition.h"
#include "scripting/luaBinderRegistration.h"
#include "scripting/luaText.h"
#include "util/MessageBoxes.h"

namespace {

// Shows a script's text as plain text; nothing a script says is markup.
void ShowScriptText(const char* text, std::size_t length) noexcept
{
    try {
        dz::util::MessageBoxText(FromScriptString({text, length}).toHtmlEscaped(), MB_OK);
    } catch (...) {
        // A box that cannot be shown is not the script's error.
    }
}

// MessageBox(text): nil or an empty text shows nothing.
int ScriptMessageBox(lua_State* L)
{
    if (lua_isnoneornil(L, 1))
        return 0;
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    if (length > 0)
        ShowScriptText(text, length);
    return 0;
}

int IsSerializable(const CObject& object)
{
    const CRuntimeClass* cls = object.GetRuntimeClass();
    return cls && cls->schema != 0xFFFF ? 1 : 0;
}

const char* ClassName(const CObject& object)
{
    const CRuntimeClass* cls = object.GetRuntimeClass();
    return cls ? cls->className : nullptr;
}

} // namespace

bool KorvaneScriptInterface::RegisterAPI(lua_State* L)
{
    if (!L)
        return false;
    luabind::open(L);
    lua_register(L, "MessageBox", &ScriptMessageBox);
    lua_register(L, "DisplayMessageBox", &ScriptMessageBox);
    using namespace luabind;
    module(L)[(class_<CObject>("Object").def("IsSerializable", &IsSerializable).property("ClassName", &ClassName),
               class_<luaPosition>("POSITION"), class_<GUID>("UUID"))];
    return dz::scripting::BindAll(L);
}
