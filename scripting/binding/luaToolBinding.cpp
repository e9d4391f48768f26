// The binding units "luaTool" (Tool: cutting values and the tool they
// make) and "luaToolDatabase" (ToolDatabase: the user picks a tool from the
// tool database form).
//
// A Tool made without a name is an end mill with a 90 degree angle.
//
// Mended fault: every value written into a tool must be a finite number.

#include "scripting/binding/luaBinders.h"

#include "machining/mcTool.h"
#include "machining/mcToolType.h"
#include "scripting/binding/luaBindingSupport.h"
#include "scripting/binding/luaTool.h"
#include "scripting/luaDocumentHost.h"
#include "scripting/luaText.h"
#include "util/utParameter.h"

#include <vector>

namespace {

// The kinds the tool database form offers a script, in this order.
const std::vector<int> kSelectableKinds = {
    static_cast<int>(mcToolType::EndMill), static_cast<int>(mcToolType::RadiusedEndMill),
    static_cast<int>(mcToolType::VBit),    static_cast<int>(mcToolType::BallNose),
    static_cast<int>(mcToolType::Engraving), static_cast<int>(mcToolType::RadiusedEngraving),
    static_cast<int>(mcToolType::FormTool),
};

// Tool is registered without a holder class of its own, hence luaConstructValue and not the
// luaConstruct used for spans.
void NewTool(const luabind::argument& self) { luaConstructValue<luaTool>(self, std::make_unique<luaTool>()); }

// The name is taken as an untyped object so that nil is accepted as well as a string. Nil leaves
// the text empty, and the luaTool constructor then ignores the kind too.
void NewNamedTool(const luabind::argument& self, const luabind::object& name, double kind)
{
    QString text;
    if (luabind::type(name) != LUA_TNIL)
        text = FromScriptString(luabind::object_cast<std::string>(name));
    luaConstructValue<luaTool>(self, std::make_unique<luaTool>(text, kind));
}

int GetKind(const luaTool& t) { return t.Kind(); }
// Stricter than the constructor, which turns an unknown kind into EndMill: here it is a script
// error and the old kind stays. A tool already made is not touched; the new kind takes effect at
// the next CreateTool.
void SetKind(luaTool& t, int kind)
{
    if (!IsToolTypeCode(kind))
        throw luaUsageError("tool type is not one of the Tool type constants");
    t.SetKind(kind);
}

bool GetInMM(const luaTool& t) { return t.ToolInMM; }
// Sets the flag alone. Diameter, stepdown and the other values keep their numbers and are not
// converted.
void SetInMM(luaTool& t, bool on) { t.ToolInMM = on; }

// A length or feed of the tool: written only when finite.
template <double mcToolData::*Field>
double GetValue(const luaTool& t)
{
    return t.*Field;
}
// The field is a template argument, so each one gets a plain function of its own that luabind can
// bind as a property setter. Finiteness is the only test: a ToolDia of 0 is stored here, and
// CreateTool then returns false.
template <double mcToolData::*Field>
void SetValue(luaTool& t, double value)
{
    luaCheckFinite(value, "tool value");
    t.*Field = value;
}

int GetRateUnits(const luaTool& t) { return t.RateUnits; }
void SetRateUnits(luaTool& t, int units)
{
    // The test relies on MM_SEC and FEET_MIN being the two ends of a run without gaps. With the
    // ends at 0 and 5, as in the RateUnits constants, 5 passes and 6 is refused.
    if (units < static_cast<int>(mcFeedRateUnits::MM_SEC) || units > static_cast<int>(mcFeedRateUnits::FEET_MIN))
        throw luaUsageError("rate units are not one of the Tool rate constants");
    t.RateUnits = units;
}
int GetSpindleSpeed(const luaTool& t) { return t.SpindleSpeed; }
void SetSpindleSpeed(luaTool& t, int speed) { t.SpindleSpeed = speed; }
int GetToolNumber(const luaTool& t) { return t.ToolNumber; }
void SetToolNumber(luaTool& t, int number) { t.ToolNumber = number; }
double GetAngle(const luaTool& t) { return t.Angle(); }
// An angle of 200 is stored without complaint; the limits apply in CreateTool, and there only to a
// V-bit, which needs an angle above 0 and below 179.
void SetAngle(luaTool& t, double angle)
{
    luaCheckFinite(angle, "angle");
    t.SetAngle(angle);
}
bool CreateTool(luaTool& t) { return t.CreateTool(); }

// The tool record's own parameters, always there.
void SetDouble(luaTool& t, const std::string& name, double value) { t.SetDouble(FromScriptString(name), value); }
void SetInt(luaTool& t, const std::string& name, int value) { t.SetInt(FromScriptString(name), value); }
void SetBool(luaTool& t, const std::string& name, bool value) { t.SetBool(FromScriptString(name), value); }
// Name and text are both script strings and both need converting; the setters above convert the
// name alone.
void SetString(luaTool& t, const std::string& name, const std::string& value)
{
    t.SetString(FromScriptString(name), FromScriptString(value));
}
bool ParameterExists(const luaTool& t, const std::string& name, int type)
{
    // Tested before the cast, so that a number outside the enumeration gives a plain false and
    // never becomes a utParameterType. This needs utp_Double to stay the lowest and utp_UUID the
    // highest of the types.
    if (type < utp_Double || type > utp_UUID)
        return false;
    return t.Has(FromScriptString(name), static_cast<utParameterType>(type));
}
// The getters take the tool as non-const because create lets a read add the parameter;
// ParameterExists only looks and takes it const.
double GetDouble(luaTool& t, const std::string& name, double value, bool create)
{
    return t.GetDouble(FromScriptString(name), value, create);
}
int GetInt(luaTool& t, const std::string& name, int value, bool create)
{
    return t.GetInt(FromScriptString(name), value, create);
}
bool GetBool(luaTool& t, const std::string& name, bool value, bool create)
{
    return t.GetBool(FromScriptString(name), value, create);
}
// Converts three times: the name and the default on the way in, the result on the way out.
std::string GetString(luaTool& t, const std::string& name, const std::string& value, bool create)
{
    return ToScriptString(t.GetString(FromScriptString(name), FromScriptString(value), create));
}

// ---- ToolDatabase ---------------------------------------------------------------------

struct luaToolDatabase {
};

// A new Tool holding the chosen tool, or nil.
std::unique_ptr<luaTool> SelectTool(const luaToolDatabase&)
{
    // The ToolDatabase value holds no state; the choice is made by the document host. Without a
    // host the script gets nil, the same as when no tool is chosen.
    luaDocumentHost* host = dz::scripting::GetDocumentHost();
    if (host == nullptr)
        return nullptr;
    std::unique_ptr<mcTool> chosen = host->ChooseTool(kSelectableKinds);
    // The test is needed here because the luaTool constructor reads the tool at once.
    if (!chosen)
        return nullptr;
    // The new Tool takes over the chosen one and keeps it as its made tool, so it is usable
    // without CreateTool. Calling CreateTool discards it and builds anew from the values: a chosen
    // FormTool would then give false and leave no made tool, since only ball nose, end mill and
    // V-bit can be built.
    return std::make_unique<luaTool>(std::move(chosen));
}

} // namespace

bool BindTool(lua_State* L)
{
    if (!L)
        return false;
    using namespace luabind;
    // The ToolType numbers are stored as the kind and cast to mcToolType in CreateTool, so they
    // must match that enumeration: VBit, 3 here, has to reach the V-bit case. The highest, 10, is
    // also the upper limit in the luaTool constructor, so a new kind means changing both. Each
    // numeric field is bound with its setter, so a script's assignment passes the finite check.
    module(L)[class_<luaTool>("Tool")
                  .enum_("ToolType")[(value("BallNose", 0), value("EndMill", 1), value("RadiusedEndMill", 2),
                                      value("VBit", 3), value("Engraving", 4), value("RadiusedEngraving", 5),
                                      value("ThroughDrill", 6), value("BradPointDrill", 7), value("FormTool", 8),
                                      value("DiamondDrag", 9), value("RadiusedFlatEngraving", 10))]
                  .enum_("RateUnits")[(value("MM_SEC", 0), value("MM_MIN", 1), value("METRES_MIN", 2),
                                       value("INCHES_SEC", 3), value("INCHES_MIN", 4), value("FEET_MIN", 5))]
                  .def("__init", &NewTool)
                  .def("__init", &NewNamedTool)
                  .property("ToolType", &GetKind, &SetKind)
                  .property("InMM", &GetInMM, &SetInMM)
                  .property("ToolDia", &GetValue<&mcToolData::ToolDia>, &SetValue<&mcToolData::ToolDia>)
                  .property("Stepdown", &GetValue<&mcToolData::Stepdown>, &SetValue<&mcToolData::Stepdown>)
                  .property("Stepover", &GetValue<&mcToolData::Stepover>, &SetValue<&mcToolData::Stepover>)
                  .property("ClearStepover", &GetValue<&mcToolData::ClearStepover>,
                            &SetValue<&mcToolData::ClearStepover>)
                  .property("FeedRate", &GetValue<&mcToolData::FeedRate>, &SetValue<&mcToolData::FeedRate>)
                  .property("PlungeRate", &GetValue<&mcToolData::PlungeRate>, &SetValue<&mcToolData::PlungeRate>)
                  .property("RateUnits", &GetRateUnits, &SetRateUnits)
                  .property("SpindleSpeed", &GetSpindleSpeed, &SetSpindleSpeed)
                  .property("ToolNumber", &GetToolNumber, &SetToolNumber)
                  .property("VBit_Angle", &GetAngle, &SetAngle)
                  .def("CreateTool", &CreateTool)
                  .def("SetDouble", &SetDouble)
                  .def("SetInt", &SetInt)
                  .def("SetBool", &SetBool)
                  .def("SetString", &SetString)
                  .def("ParameterExists", &ParameterExists)
                  .def("GetDouble", &GetDouble)
                  .def("GetInt", &GetInt)
                  .def("GetBool", &GetBool)
                  .def("GetString", &GetString)];
    return true;
}

bool BindToolDatabase(lua_State* L)
{
    if (!L)
        return false;
    using namespace luabind;
    module(L)[class_<luaToolDatabase>("ToolDatabase").def(constructor<>()).def("SelectTool", &SelectTool)];
    return true;
}
