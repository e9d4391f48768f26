#pragma once
// The list of binding units: one node per area of the document model, each
// with its name and the binder that registers the unit's classes,
// functions and constants into a state.
//
// The nodes are made on first use, in the fixed order of the units, each
// linked at the head, so the list runs in the reverse of that order and so
// do the binders. No unit relies on another unit's classes (only on the
// base items registered before the list runs), so the order is safe.

#include "platform/Export.h"

#include <QString>

struct lua_State;

using luaBinderFunction = bool (*)(lua_State* L);

class DZ_EXPORT luaBinderRegistration {
public:
    // Links the node at the head of the list that `head` points to.
    luaBinderRegistration(const QString& name, luaBinderFunction binder, const luaBinderRegistration*& head);
    luaBinderRegistration(const luaBinderRegistration&) = delete;
    luaBinderRegistration& operator=(const luaBinderRegistration&) = delete;

    const QString& Name() const { return name_; }
    luaBinderFunction Binder() const { return binder_; }
    const luaBinderRegistration* Next() const { return next_; }

private:
    QString name_;
    luaBinderFunction binder_;
    const luaBinderRegistration* next_;
};

namespace dz::scripting {

// The head of the process-wide list (built on first use, never changed).
DZ_EXPORT const luaBinderRegistration* BinderListHead();

// Runs every binder from the head; false at the first that fails (the rest
// do not run).
DZ_EXPORT bool BindAll(lua_State* L);

} // namespace dz::scripting
