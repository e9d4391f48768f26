// The binding unit "luaHTML_Dialog": HTML_Dialog, a form written in HTML
// through which a script asks the user for values (luaHTML_Dialog.h).
//
// Ids and texts may be nil: a nil id declares nothing (and a Get of it
// answers the empty value without a message); a nil text counts as empty.

#include "scripting/binding/luaBinders.h"

#include "scripting/binding/luaBindingSupport.h"
#include "scripting/luaHTML_Dialog.h"
#include "scripting/luaText.h"

namespace {

// Ids and texts reach the wrappers as raw luabind objects, because nil is allowed where a
// std::string parameter would not match it. Every wrapper that takes an id, and NewDialog for its
// page, goes through here.
QString Text(const luabind::object& value)
{
    // Nil has to be caught before the cast, since object_cast throws for a value it cannot turn
    // into a std::string.
    if (luabind::type(value) == LUA_TNIL)
        return QString();
    return FromScriptString(luabind::object_cast<std::string>(value));
}

// Registered as "__init", so self is the bare script argument and not yet a luaHTML_Dialog&. The
// new dialog is handed over in a unique_ptr, so it is not leaked if an exception is thrown on the
// way.
void NewDialog(const luabind::argument& self, const luabind::object& page, int width, int height)
{
    luaConstructValue<luaHTML_Dialog>(self, std::make_unique<luaHTML_Dialog>(Text(page), width, height));
}

bool ShowDialog(luaHTML_Dialog& d) { return d.ShowDialog(); }

bool AddLabelField(luaHTML_Dialog& d, const luabind::object& id, const luabind::object& text)
{
    return d.AddLabelField(Text(id), Text(text));
}
bool AddTextField(luaHTML_Dialog& d, const luabind::object& id, const luabind::object& text)
{
    return d.AddTextField(Text(id), Text(text));
}
bool AddDoubleField(luaHTML_Dialog& d, const luabind::object& id, double value)
{
    // Runs before the dialog is touched, so a value it refuses declares no field.
    luaCheckFinite(value, "number field value");
    return d.AddDoubleField(Text(id), value);
}
bool AddIntegerField(luaHTML_Dialog& d, const luabind::object& id, int value)
{
    return d.AddIntegerField(Text(id), value);
}
bool AddCheckBox(luaHTML_Dialog& d, const luabind::object& id, bool state) { return d.AddCheckBox(Text(id), state); }
bool AddRadioGroup(luaHTML_Dialog& d, const luabind::object& id, int index)
{
    return d.AddRadioGroup(Text(id), index);
}

// The way back from Text: the dialog answers a QString, which has to become a std::string before
// luabind can hand it to the script.
std::string GetTextField(const luaHTML_Dialog& d, const luabind::object& id)
{
    return ToScriptString(d.GetTextField(Text(id)));
}
double GetDoubleField(const luaHTML_Dialog& d, const luabind::object& id) { return d.GetDoubleField(Text(id)); }
int GetIntegerField(const luaHTML_Dialog& d, const luabind::object& id) { return d.GetIntegerField(Text(id)); }
bool GetCheckBox(const luaHTML_Dialog& d, const luabind::object& id) { return d.GetCheckBox(Text(id)); }
int GetRadioIndex(const luaHTML_Dialog& d, const luabind::object& id) { return d.GetRadioIndex(Text(id)); }

} // namespace

bool BindHTML_Dialog(lua_State* L)
{
    if (!L)
        return false;
    using namespace luabind;
    // module(L) without a name registers the class among the globals, so a script writes
    // HTML_Dialog(page, width, height). The wrappers are free functions that take the dialog as
    // first parameter, which luabind fills with self.
    module(L)[class_<luaHTML_Dialog>("HTML_Dialog")
                  .def("__init", &NewDialog)
                  .def("ShowDialog", &ShowDialog)
                  .def("AddLabelField", &AddLabelField)
                  .def("AddTextField", &AddTextField)
                  .def("GetTextField", &GetTextField)
                  .def("AddDoubleField", &AddDoubleField)
                  .def("GetDoubleField", &GetDoubleField)
                  .def("AddIntegerField", &AddIntegerField)
                  .def("GetIntegerField", &GetIntegerField)
                  .def("AddCheckBox", &AddCheckBox)
                  .def("GetCheckBox", &GetCheckBox)
                  .def("AddRadioGroup", &AddRadioGroup)
                  .def("GetRadioIndex", &GetRadioIndex)];
    return true;
}
