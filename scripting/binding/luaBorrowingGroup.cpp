#include "scripting/binding/luaBorrowingGroup.h"

#include "geometry/vdContour.h"
#include "scripting/binding/luaBindingSupport.h"

#include <unordered_set>

bool luaBorrowingGroup::Borrow(vdContour& contour, bool atHead)
{
    DropDeadContours();
    if (contour.IsEmpty())
        return true;
    cells_[&contour] = luaCellRef(contour.Liveness());
    return atHead ? BorrowHead(&contour) : BorrowTail(&contour);
}

void luaBorrowingGroup::TakeOver(luaBorrowingGroup& other)
{
    DropDeadContours();
    other.DropDeadContours();
    for (auto& [contour, cell] : other.cells_)
        cells_[contour] = cell;
    other.cells_.clear();
    MoveContoursFrom(other);
}

void luaBorrowingGroup::DropDeadContours()
{
    const std::uint64_t deaths = CObjectLiveness::DeathCount();
    if (deaths == deathsSeen_)
        return;
    deathsSeen_ = deaths;
    bool dropped = false;
    std::unordered_set<const vdContour*> present;
    for (Position p = GetHeadPosition(); p != End();) {
        const Position at = p++;
        const auto cell = cells_.find(*at);
        // Every contour came in through Borrow or TakeOver, so each has a
        // cell; one without would be a contour the script never saw.
        if (cell == cells_.end() || !cell->second.get()->IsAlive()) {
            if (cell != cells_.end())
                cells_.erase(cell);
            RemoveAt(at);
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

vdContourGroup* get_pointer(const luaRef<vdContourGroup>& ref)
{
    vdContourGroup* group = ref.get();
    if (auto* borrowing = dynamic_cast<luaBorrowingGroup*>(group))
        borrowing->DropDeadContours();
    return group;
}
