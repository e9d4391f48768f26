// The binding units "luaToolpathPosData" (safe heights and home position),
// "luaExternalToolpath" (a toolpath built from a script's contours, with
// its options) and "luaToolpathManager" (adds it to the job).
//
// Mended faults: the values written into position data and options must be
// finite numbers (the home position also fits the float it is stored in);
// the preview of a toolpath never added to the job goes with the toolpath
// (luaExternalToolpath).

#include "scripting/binding/luaBinders.h"

#include "project/KorvaneCadDoc.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcToolpathPosData.h"
#include "scripting/binding/luaBindingSupport.h"
#include "scripting/binding/luaDocumentRules.h"
#include "scripting/binding/luaExternalToolpath.h"
#include "scripting/binding/luaTool.h"
#include "scripting/luaText.h"

#include <cfloat>
#include <cmath>

namespace {

// ---- ToolpathPosData -----------------------------------------------------------------------

float CheckedFloat(double value, const char* what)
{
    luaCheckFinite(value, what);
    if (std::fabs(value) > FLT_MAX)
        throw luaUsageError(std::string(what) + " is too large");
    return static_cast<float>(value);
}

double HomeX(const mcToolpathPosData& p) { return p.HomeX; }
double HomeY(const mcToolpathPosData& p) { return p.HomeY; }
double HomeZ(const mcToolpathPosData& p) { return p.HomeZ; }
double HomeA(const mcToolpathPosData& p) { return p.HomeA; }
// The heights of a script's position data stand above the material of the
// script's document (an empty block, top at Z 0, without one).
const mcMaterialBlock& ScriptMaterial()
{
    return dz::project::ToolpathManagerOf(luaCurrentDocument()).Material();
}

double SafeZ(const mcToolpathPosData& p) { return p.GetSafeZ(ScriptMaterial()); }
bool GetInMM(const mcToolpathPosData& p) { return p.InMM; }
void SetInMM(mcToolpathPosData& p, bool on) { p.InMM = on; }
double GetSafeZGap(const mcToolpathPosData& p) { return p.SafeZGap; }

void SetSafeZGap(mcToolpathPosData& p, double gap)
{
    luaCheckFinite(gap, "safe Z gap");
    p.SafeZGap = gap;
    p.StartZGap = gap;
}

void SetHomePosition(mcToolpathPosData& p, double x, double y, double z)
{
    const float fx = CheckedFloat(x, "home position");
    const float fy = CheckedFloat(y, "home position");
    const float fz = CheckedFloat(z, "home position");
    p.HomeX = fx;
    p.HomeY = fy;
    p.HomeZ = fz;
}

void EnsureHomeZIsSafe(mcToolpathPosData& p) { p.CheckHeights(ScriptMaterial()); }

// ---- ExternalToolpathOptions ---------------------------------------------------------------------

double GetStartDepth(const luaExternalToolpathOptions& o) { return o.StartDepth; }
void SetStartDepth(luaExternalToolpathOptions& o, double depth)
{
    luaCheckFinite(depth, "start depth");
    o.StartDepth = depth;
}
bool GetCreatePreview(const luaExternalToolpathOptions& o) { return o.CreatePreview; }
void SetCreatePreview(luaExternalToolpathOptions& o, bool on) { o.CreatePreview = on; }

// ---- ExternalToolpath -------------------------------------------------------------------------------

void NewExternalToolpath(const luabind::argument& self, const luabind::object& name, luaTool* tool,
                         const mcToolpathPosData* posData, const luaExternalToolpathOptions* options,
                         const vdContourGroup* group)
{
    QString text;
    if (luabind::type(name) != LUA_TNIL)
        text = FromScriptString(luabind::object_cast<std::string>(name));
    luaConstructValue<luaExternalToolpath>(
        self, std::make_unique<luaExternalToolpath>(text, tool, posData, options, group));
}

bool Error(const luaExternalToolpath& t) { return t.Error(); }

// ---- ToolpathManager ----------------------------------------------------------------------------------

struct luaToolpathManager {
};

bool AddExternalToolpath(const luaToolpathManager&, luaExternalToolpath* toolpath)
{
    if (toolpath == nullptr || toolpath->Error())
        return false;
    // The toolpath joins the list of the script's document; without one
    // there is no list to take it.
    KorvaneCadDoc* document = luaCurrentDocument();
    if (document == nullptr)
        return false;
    std::unique_ptr<mcToolpath> taken = toolpath->Take();
    if (document->ToolpathManager().AddToolpath(taken))
        return true;
    toolpath->GiveBack(std::move(taken));
    return false;
}

} // namespace

bool BindToolpathPosData(lua_State* L)
{
    if (!L)
        return false;
    using namespace luabind;
    module(L)[class_<mcToolpathPosData>("ToolpathPosData")
                  .def(constructor<>())
                  .property("HomeX", &HomeX)
                  .property("HomeY", &HomeY)
                  .property("HomeZ", &HomeZ)
                  .property("HomeA", &HomeA)
                  .property("SafeZ", &SafeZ)
                  .property("InMM", &GetInMM, &SetInMM)
                  .property("SafeZGap", &GetSafeZGap, &SetSafeZGap)
                  .def("SetHomePosition", &SetHomePosition)
                  .def("EnsureHomeZIsSafe", &EnsureHomeZIsSafe)];
    return true;
}

bool BindExternalToolpath(lua_State* L)
{
    if (!L)
        return false;
    using namespace luabind;
    module(L)[(class_<luaExternalToolpathOptions>("ExternalToolpathOptions")
                   .def(constructor<>())
                   .property("StartDepth", &GetStartDepth, &SetStartDepth)
                   .property("CreatePreview", &GetCreatePreview, &SetCreatePreview),
               class_<luaExternalToolpath>("ExternalToolpath")
                   .def("__init", &NewExternalToolpath)
                   .def("Error", &Error))];
    return true;
}

bool BindToolpathManager(lua_State* L)
{
    if (!L)
        return false;
    using namespace luabind;
    module(L)[class_<luaToolpathManager>("ToolpathManager")
                  .def(constructor<>())
                  .def("AddExternalToolpath", &AddExternalToolpath)];
    return true;
}
