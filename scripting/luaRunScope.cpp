/*
 * Holds one shared pointer to the registered scope, which SetRunScope swaps and CurrentRunScope
 * reads afresh on each call.
 */
#include "scripting/luaRunScope.h"

namespace {

class NoRunScope : public luaRunScope {
public:
    void Begin() override {}
    void EndKept() override {}
    void EndCancelled() override {}
};

luaRunScope*& Registered()
{
    static luaRunScope* scope = nullptr;
    return scope;
}

} // namespace

luaRunScope& dz::scripting::CurrentRunScope()
{
    static NoRunScope none;
    luaRunScope* scope = Registered();
    return scope ? *scope : none;
}

luaRunScope* dz::scripting::SetRunScope(luaRunScope* scope)
{
    // Read before the overwrite, so handing the result back later restores the earlier
    // registration, null included.
    luaRunScope* previous = Registered();
    Registered() = scope;
    return previous;
}
