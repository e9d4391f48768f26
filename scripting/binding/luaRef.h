#pragma once
// A script's reference to a document-model object (a span, a contour, a
// group...): the holder luabind keeps inside each script value of such a
// class.
//
// CONTRACT
// - The reference keeps the object's liveness cell. Every use of the object
//   through luabind asks get_pointer, which throws luaUsageError "object no
//   longer exists" once the object is gone, so a call on (or with) a dead
//   object is a script error, never an access to freed memory.
// - Owned: the script owns the object and deletes it when the value is
//   collected or the state closes. Not owned: something else (a contour, a
//   group, a layer) owns it; the script only looks. Ownership moves only
//   through Release and Reclaim (see luaOwnership.h); the reference cannot
//   be copied, so no two values own one object.
// - T may be const: the script then gets a read-only view, on which only
//   the class's const members match.
// - Every class of one hierarchy is held by a reference to its root
//   (luaRef<vdSpan> for every span kind), so that ownership can be found
//   whatever kind a value shows.

#include "platform/CObject.h"
#include "platform/Export.h"
#include "scripting/binding/luaBind.h"

#include <type_traits>
#include <utility>

template <class T>
class luaRef {
public:
    using element_type = T;

    luaRef() = default;
    // `owned`: the script owns the new reference's object.
    luaRef(T* object, bool owned) : object_(object), owned_(owned && object != nullptr)
    {
        if (object_) {
            cell_ = &object_->Liveness();
            cell_->AddRef();
        }
    }
    // What luabind's constructors make: the script owns the new object.
    explicit luaRef(T* object) : luaRef(object, true) {}
    luaRef(luaRef&& other) noexcept
        : object_(std::exchange(other.object_, nullptr)), cell_(std::exchange(other.cell_, nullptr)),
          owned_(std::exchange(other.owned_, false))
    {
    }
    luaRef& operator=(luaRef&& other) noexcept
    {
        if (this != &other) {
            Reset();
            object_ = std::exchange(other.object_, nullptr);
            cell_ = std::exchange(other.cell_, nullptr);
            owned_ = std::exchange(other.owned_, false);
        }
        return *this;
    }
    luaRef(const luaRef&) = delete;
    luaRef& operator=(const luaRef&) = delete;
    ~luaRef() { Reset(); }

    // The object; throws when it no longer exists.
    T* get() const
    {
        if (cell_ && !cell_->IsAlive())
            throw luaUsageError("object no longer exists");
        return object_;
    }
    bool IsAlive() const { return cell_ == nullptr || cell_->IsAlive(); }
    bool IsOwned() const { return owned_; }
    // The object without the liveness test: only for comparing addresses.
    T* Address() const { return object_; }
    CObjectLiveness* Cell() const { return cell_; }

    // Gives up ownership (the caller now owns the object); the reference
    // still looks at it while it lives.
    T* Release()
    {
        owned_ = false;
        return object_;
    }
    // Takes ownership back after a receiver refused the object.
    void Reclaim() { owned_ = object_ != nullptr && IsAlive(); }

private:
    void Reset()
    {
        if (cell_) {
            // A dead object was deleted by its other owner already.
            if (owned_ && cell_->IsAlive())
                delete object_;
            cell_->Release();
        }
        object_ = nullptr;
        cell_ = nullptr;
        owned_ = false;
    }

    T* object_ = nullptr;
    CObjectLiveness* cell_ = nullptr;
    bool owned_ = false;
};

// luabind reaches the object through this (found by argument lookup).
template <class T>
T* get_pointer(const luaRef<T>& ref)
{
    return ref.get();
}

// A group also drops the borrowed contours that died elsewhere before
// anyone looks into it (luaBorrowingGroup.h).
class vdContourGroup;
DZ_EXPORT vdContourGroup* get_pointer(const luaRef<vdContourGroup>& ref);
// So does a borrowing object list with its objects (luaBorrowingObjectList.h).
class vcCadObjectList;
DZ_EXPORT vcCadObjectList* get_pointer(const luaRef<vcCadObjectList>& ref);

// A reference the script does not own.
template <class T>
luaRef<T> luaBorrowed(T* object)
{
    return luaRef<T>(object, false);
}
template <class T>
luaRef<const T> luaReadOnly(const T* object)
{
    return luaRef<const T>(object, false);
}
// A new object that the script owns from now on.
template <class T, class U>
luaRef<T> luaAdopted(std::unique_ptr<U> object)
{
    return luaRef<T>(object.release(), true);
}

namespace luabind::detail {

// Signatures in "no matching overload" messages name the class, not the
// holder.
template <class T>
struct type_to_string<luaRef<T>> {
    static void get(lua_State* L) { type_to_string<T>::get(L); }
};

} // namespace luabind::detail
