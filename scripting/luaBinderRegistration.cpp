#include "scripting/luaBinderRegistration.h"

#include "scripting/binding/luaBinders.h"

luaBinderRegistration::luaBinderRegistration(const QString& name, luaBinderFunction binder,
                                             const luaBinderRegistration*& head)
    : name_(name), binder_(binder), next_(head)
{
    head = this;
}

namespace {

// The units in their fixed order. The document-model units of later
// subsystems (layers, drawing objects, tools and toolpaths, selection, the
// document, HTML dialogs) take their places in this order when they exist.
struct BinderList {
    const luaBinderRegistration* head = nullptr;
    luaBinderRegistration contour{QStringLiteral("luaContour"), &BindContour, head};
    luaBinderRegistration contourGroup{QStringLiteral("luaContourGroup"), &BindContourGroup, head};
    luaBinderRegistration geometry{QStringLiteral("luaGeometry"), &BindGeometry, head};
    luaBinderRegistration parameterList{QStringLiteral("luaParameterList"), &BindParameterList, head};
    luaBinderRegistration span{QStringLiteral("luaSpan"), &BindSpan, head};
};

} // namespace

const luaBinderRegistration* BinderListHead()
{
    static const BinderList list;
    return list.head;
}

bool BindAll(lua_State* L)
{
    for (const luaBinderRegistration* node = BinderListHead(); node; node = node->Next())
        if (!node->Binder()(L))
            return false;
    return true;
}
