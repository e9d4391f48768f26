#pragma once
// What the binding units share: making script-owned objects in a class's
// constructor, moving ownership between a script and the document model,
// the checks on numbers and coordinates that enter spans, contours and
// groups, telling list positions that a list changed, and returning two
// values from one call.

#include "geometry/gePoint3.h"
#include "scripting/binding/luaRef.h"

#include <cmath>
#include <memory>
#include <utility>

// ---- Construction ----------------------------------------------------------

// The body of a "__init" member: gives the new script value (`self`, made
// by luabind) the object, owned by the script and held as a reference to
// the hierarchy's root. `Shown` is the bound class the value shows (the
// object's own class unless that class is not bound). Throwing before the
// call leaves the value empty.
template <class Root, class T, class Shown = T>
void luaConstruct(const luabind::argument& self, std::unique_ptr<T> object)
{
    using Holder = luabind::detail::pointer_holder<luaRef<Root>, Root>;
    luabind::detail::object_rep* rep = luabind::touserdata<luabind::detail::object_rep>(self);
    void* naked = static_cast<Shown*>(object.get());
    luaRef<Root> ref(object.release(), true);
    void* storage = rep->allocate(sizeof(Holder));
    rep->set_instance(new (storage) Holder(std::move(ref), luabind::detail::registered_class<Shown>::id, naked));
}

// The same for a value class (points, vectors...), held the way luabind
// holds the values it makes itself.
template <class T>
void luaConstructValue(const luabind::argument& self, const T& value)
{
    using Holder = luabind::detail::pointer_holder<std::unique_ptr<T>, T>;
    luabind::detail::object_rep* rep = luabind::touserdata<luabind::detail::object_rep>(self);
    auto object = std::make_unique<T>(value);
    void* naked = object.get();
    void* storage = rep->allocate(sizeof(Holder));
    rep->set_instance(new (storage) Holder(std::move(object), luabind::detail::registered_class<T>::id, naked));
}

// The same for a value class that cannot be copied (a tool description).
template <class T>
void luaConstructValue(const luabind::argument& self, std::unique_ptr<T> object)
{
    using Holder = luabind::detail::pointer_holder<std::unique_ptr<T>, T>;
    luabind::detail::object_rep* rep = luabind::touserdata<luabind::detail::object_rep>(self);
    void* naked = object.get();
    void* storage = rep->allocate(sizeof(Holder));
    rep->set_instance(new (storage) Holder(std::move(object), luabind::detail::registered_class<T>::id, naked));
}

// ---- Casts -----------------------------------------------------------------------------

// The casts of the API (CastSpanToArcSpan, CastCadObjectToCadContour...): the
// very value given when its object is of the kind, else nil; no copy, no
// change of owner.
template <class Base, class Kind>
luabind::object luaSameValueIfKind(const luabind::argument& value)
{
    const Base* object = luabind::object_cast<const Base*>(value);
    if (!object || !dynamic_cast<const Kind*>(object))
        return luabind::object();
    lua_State* L = value.interpreter();
    value.push(L);
    luabind::object same(luabind::from_stack(L, -1));
    lua_pop(L, 1);
    return same;
}

// ---- Ownership -------------------------------------------------------------

// Takes an object away from the script for a receiver that adopts it. Only
// what the script owns can be given away: an object that belongs to a
// contour, a group or the document stays there.
template <class T>
std::unique_ptr<T> luaTakeFromScript(luaRef<T>& ref)
{
    T* object = ref.get();
    if (!object)
        throw luaUsageError("object expected, got nil");
    if (!ref.IsOwned())
        throw luaUsageError("object belongs to another owner and cannot be given away");
    return std::unique_ptr<T>(ref.Release());
}

// What a receiver refused goes back to the script.
template <class T, class U>
void luaReturnToScript(luaRef<T>& ref, std::unique_ptr<U>& refused)
{
    if (refused) {
        (void)refused.release();
        ref.Reclaim();
    }
}

// ---- List positions ---------------------------------------------------------

// Every call that may add, remove or reorder the elements of a list (spans
// of a contour, contours of a group) reports it, so that the positions a
// script holds in that list become stale (see luaPosition.h).
inline void luaListChanged(const CObject& owner)
{
    if (CObjectLiveness* cell = owner.ExistingLiveness())
        cell->CountChange();
}

// ---- Numbers ------------------------------------------------------------------

// Coordinates that enter spans, contours and groups: finite, and small
// enough that the areas, lengths and boxes computed from them stay finite
// (a non-finite value would also make the project unreadable).
inline constexpr double kLargestScriptCoordinate = 1e100;

void luaCheckFinite(double value, const char* what);
void luaCheckCoordinate(double value);
void luaCheckPoint(const gePoint2& point);
void luaCheckPoint(const gePoint3& point);
// A tolerance where the operation gives zero and below no meaning.
void luaCheckTolerance(double value);
// An argument the operation takes but never reads: nil or a number.
void luaCheckIgnored(const luabind::object& value);

// ---- Two results ------------------------------------------------------------

// A call that returns a value and an out value (span:ClosestDistSq,
// contour:FindClosestPoint, the list walks).
template <class A, class B>
struct luaTwoResults {
    mutable A first;
    mutable B second;
};

namespace luabind {

template <class A, class B>
struct default_converter<luaTwoResults<A, B>> : native_converter_base<luaTwoResults<A, B>> {
    static int compute_score(lua_State*, int) { return -1; }
    luaTwoResults<A, B> from(lua_State*, int) { throw luaUsageError("not an argument type"); }
    void to(lua_State* L, const luaTwoResults<A, B>& results)
    {
        default_converter<A>().apply(L, std::move(results.first));
        default_converter<B>().apply(L, std::move(results.second));
    }
};

namespace detail {
template <class A, class B>
struct type_to_string<luaTwoResults<A, B>> {
    static void get(lua_State* L)
    {
        type_to_string<A>::get(L);
        lua_pushliteral(L, ", ");
        type_to_string<B>::get(L);
        lua_concat(L, 3);
    }
};
} // namespace detail

} // namespace luabind
