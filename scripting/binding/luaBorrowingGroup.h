#pragma once
// The contour group a script makes with ContourGroup(false): it borrows its
// contours and never deletes them, and it remembers each one's liveness
// cell, so that a contour deleted elsewhere (by the group or document that
// owns it) is dropped from the list before the group is used again, never
// followed.
//
// The script values of the borrowed contours are kept alive for as long as
// they are in the group by the binding (luaContourGroupBinding.cpp), which
// ties them to the group's script value.

#include "geometry/vdContourGroup.h"
#include "scripting/binding/luaBorrowedCells.h"

class luaBorrowingGroup : public vdContourGroup {
public:
    luaBorrowingGroup() : vdContourGroup(false) {}

    // Adds the contour (an empty one is not added, as for any group).
    bool Borrow(vdContour& contour, bool atHead);
    // Moves every contour of the other borrowing group to the tail.
    void TakeOver(luaBorrowingGroup& other);
    // Unlinks the contours that died since the last look, and forgets the
    // cells of contours no longer in the list.
    void DropDeadContours();

private:
    luaBorrowedCells<vdContour> cells_;
};
