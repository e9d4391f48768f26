// The binding unit "luaParameterList": the ParameterList class with the
// parameter type constants, which are also the type argument of the tools'
// ParameterExists.

#include "scripting/binding/luaBinders.h"

#include "scripting/binding/luaParameterList.h"
#include "util/utParameter.h"

// Returns false on a null state, before anything is registered.
bool BindParameterList(lua_State* L)
{
    if (!L)
        return false;
    using namespace luabind;
    // No constructor is registered, so a script can only use a list handed to it by some other
    // binding. The members are bound straight to the class, with no wrappers in between. luabind
    // has no default arguments, so a script must pass the default value and the create flag to
    // each getter. The utp_ values are the numbers ParameterExists takes as its int type.
    module(L)[class_<luaParameterList>("ParameterList")
                  .enum_("ParameterType")[(value("utp_Double", utp_Double), value("utp_Int", utp_Int),
                                           value("utp_Bool", utp_Bool), value("utp_String", utp_String),
                                           value("utp_UUID", utp_UUID))]
                  .def("SetDouble", &luaParameterList::SetDouble)
                  .def("SetInt", &luaParameterList::SetInt)
                  .def("SetBool", &luaParameterList::SetBool)
                  .def("SetString", &luaParameterList::SetString)
                  .def("ParameterExists", &luaParameterList::ParameterExists)
                  .def("GetDouble", &luaParameterList::GetDouble)
                  .def("GetInt", &luaParameterList::GetInt)
                  .def("GetBool", &luaParameterList::GetBool)
                  .def("GetString", &luaParameterList::GetString)];
    return true;
}
