/*
 * Keeps a borrowed contour list free of dead contours by purging it when luabind unwraps the group
 * through get_pointer, and before Borrow or TakeOver changes it.
 */
#include "scripting/binding/luaBorrowingGroup.h"

#include "geometry/vdContour.h"
#include "scripting/binding/luaBindingSupport.h"

bool luaBorrowingGroup::Borrow(vdContour& contour, bool atHead)
{
    // Purged first, as a new contour at a dead one's address would overwrite its cell and make the
    // stale entry look alive.
    DropDeadContours();
    if (contour.IsEmpty())
        return true;
    cells_.Remember(contour);
    return atHead ? BorrowHead(&contour) : BorrowTail(&contour);
}

void luaBorrowingGroup::TakeOver(luaBorrowingGroup& other)
{
    DropDeadContours();
    other.DropDeadContours();
    cells_.TakeOver(other.cells_);
    MoveContoursFrom(other);
}

void luaBorrowingGroup::DropDeadContours()
{
    if (cells_.DropDead(GetHeadPosition(), End(), [this](Position at) { RemoveAt(at); }))
        luaListChanged(*this);
}

vdContourGroup* get_pointer(const luaRef<vdContourGroup>& ref)
{
    vdContourGroup* group = ref.get();
    if (auto* borrowing = dynamic_cast<luaBorrowingGroup*>(group))
        borrowing->DropDeadContours();
    return group;
}
