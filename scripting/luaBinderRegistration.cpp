/*
 * Links the binding units into one list and runs their binders on a Lua state. Constructing the
 * static BinderList constructs its nodes one after another, and each puts itself in front of the
 * shared head. BindAll then asks BinderListHead for the front node and follows Next() until null.
 */
#include "scripting/luaBinderRegistration.h"

#include "scripting/binding/luaBinders.h"

luaBinderRegistration::luaBinderRegistration(const QString& name, luaBinderFunction binder,
                                             const luaBinderRegistration*& head)
    : name_(name), binder_(binder), next_(head)
{
    // The old head is already saved in next_ by now; set earlier, the node would link to itself.
    head = this;
}

namespace {

// The units in their fixed order.
struct BinderList {
    // Stands before the nodes because members are initialised in declaration order and each node
    // reads and moves head: after the first two it points to cadLayerManager, whose next is
    // cadLayer, whose next is null.
    const luaBinderRegistration* head = nullptr;
    luaBinderRegistration cadLayer{QStringLiteral("luaCadLayer"), &BindCadLayer, head};
    luaBinderRegistration cadLayerManager{QStringLiteral("luaCadLayerManager"), &BindCadLayerManager, head};
    luaBinderRegistration cadObject{QStringLiteral("luaCadObject"), &BindCadObject, head};
    luaBinderRegistration contour{QStringLiteral("luaContour"), &BindContour, head};
    luaBinderRegistration contourGroup{QStringLiteral("luaContourGroup"), &BindContourGroup, head};
    luaBinderRegistration externalToolpath{QStringLiteral("luaExternalToolpath"), &BindExternalToolpath, head};
    luaBinderRegistration geometry{QStringLiteral("luaGeometry"), &BindGeometry, head};
    luaBinderRegistration htmlDialog{QStringLiteral("luaHTML_Dialog"), &BindHTML_Dialog, head};
    luaBinderRegistration parameterList{QStringLiteral("luaParameterList"), &BindParameterList, head};
    luaBinderRegistration span{QStringLiteral("luaSpan"), &BindSpan, head};
    luaBinderRegistration tool{QStringLiteral("luaTool"), &BindTool, head};
    luaBinderRegistration toolDatabase{QStringLiteral("luaToolDatabase"), &BindToolDatabase, head};
    luaBinderRegistration toolpathManager{QStringLiteral("luaToolpathManager"), &BindToolpathManager, head};
    luaBinderRegistration toolpathPosData{QStringLiteral("luaToolpathPosData"), &BindToolpathPosData, head};
    luaBinderRegistration vectorSelection{QStringLiteral("luaVectorSelection"), &BindVectorSelection, head};
    luaBinderRegistration document{QStringLiteral("luaKorvaneCadDoc"), &BindKorvaneCadDoc, head};
};

} // namespace

const luaBinderRegistration* dz::scripting::BinderListHead()
{
    static const BinderList list;
    return list.head;
}

bool dz::scripting::BindAll(lua_State* L)
{
    // A failure stops the walk but undoes nothing: what earlier binders registered stays in the
    // state.
    for (const luaBinderRegistration* node = dz::scripting::BinderListHead(); node; node = node->Next())
        if (!node->Binder()(L))
            return false;
    return true;
}
