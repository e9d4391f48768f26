#pragma once
// The object list a script makes with CadObjectList(false): it borrows its
// objects, never deletes them, and remembers each one's liveness cell, so
// that an object deleted elsewhere (a layer the script removed and let go,
// an object the script owned) is dropped from the list before the list is
// used again, never followed.
//
// The script values of the borrowed objects are kept alive for as long as
// they are in the list by the binding (luaObjectListBinding.cpp), which
// ties them to the list's script value.

#include "cad/vcCadObjectList.h"
#include "scripting/binding/luaBorrowedCells.h"

class luaBorrowingObjectList : public vcCadObjectList {
public:
    luaBorrowingObjectList() : vcCadObjectList(Ownership::borrowing) {}

    bool Borrow(vcCadObject& object, bool atHead);
    // Unlinks the objects that died since the last look, and forgets the
    // cells of objects no longer in the list.
    void DropDeadObjects();

private:
    luaBorrowedCells<vcCadObject> cells_;
};
