#include "scripting/binding/luaBorrowingObjectList.h"

#include "cad/vcCadObject.h"
#include "scripting/binding/luaBindingSupport.h"

#include <unordered_set>

bool luaBorrowingObjectList::Borrow(vcCadObject& object, bool atHead)
{
    DropDeadObjects();
    cells_[&object] = luaCellRef(object.Liveness());
    return atHead ? AddHead(&object) : AddTail(&object);
}

void luaBorrowingObjectList::DropDeadObjects()
{
    const std::uint64_t deaths = CObjectLiveness::DeathCount();
    if (deaths == deathsSeen_)
        return;
    deathsSeen_ = deaths;
    bool dropped = false;
    std::unordered_set<const vcCadObject*> present;
    for (Position p = begin(); p != end();) {
        const Position at = p++;
        const auto cell = cells_.find(*at);
        if (cell == cells_.end() || !cell->second.IsAlive()) {
            Unlink(at);
            dropped = true;
        } else {
            present.insert(*at);
        }
    }
    for (auto it = cells_.begin(); it != cells_.end();)
        it = present.count(it->first) ? std::next(it) : cells_.erase(it);
    if (dropped)
        luaListChanged(*this);
}

vcCadObjectList* get_pointer(const luaRef<vcCadObjectList>& ref)
{
    vcCadObjectList* list = ref.get();
    if (auto* borrowing = dynamic_cast<luaBorrowingObjectList*>(list))
        borrowing->DropDeadObjects();
    return list;
}
