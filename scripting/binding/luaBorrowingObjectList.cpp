/*
 * Purges dead objects from a borrowed list before Borrow adds to it and whenever get_pointer
 * unwraps the list for luabind.
 */
#include "scripting/binding/luaBorrowingObjectList.h"

#include "cad/vcCadObject.h"
#include "scripting/binding/luaBindingSupport.h"

bool luaBorrowingObjectList::Borrow(vcCadObject& object, bool atHead)
{
    DropDeadObjects();
    cells_.Remember(object);
    return atHead ? AddHead(&object) : AddTail(&object);
}

void luaBorrowingObjectList::DropDeadObjects()
{
    // Positions held by the script go stale only when something was really unlinked.
    if (cells_.DropDead(begin(), end(), [this](Position at) { Unlink(at); }))
        luaListChanged(*this);
}

vcCadObjectList* get_pointer(const luaRef<vcCadObjectList>& ref)
{
    vcCadObjectList* list = ref.get();
    if (auto* borrowing = dynamic_cast<luaBorrowingObjectList*>(list))
        borrowing->DropDeadObjects();
    return list;
}
