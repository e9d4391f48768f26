#pragma once
// What a borrowing list of a script (a contour group or an object list made
// with false) keeps of the objects it borrows: each one's liveness cell,
// so that one deleted elsewhere is unlinked before the list is used again,
// never followed.

#include "scripting/binding/luaCellRef.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

template <class T>
class luaBorrowedCells {
public:
    void Remember(const T& element) { cells_[&element] = luaCellRef(element.Liveness()); }

    // Unlinks (unlink(position)) every listed element that died since the
    // last look, and forgets the cells of elements no longer listed; true
    // when any was unlinked. An element without a cell never came in
    // through the list's own calls and counts as dead.
    template <class Position, class Unlink>
    bool DropDead(Position begin, Position end, Unlink unlink)
    {
        const std::uint64_t deaths = CObjectLiveness::DeathCount();
        if (deaths == deathsSeen_)
            return false;
        deathsSeen_ = deaths;
        bool dropped = false;
        std::unordered_set<const T*> present;
        for (Position p = begin; p != end;) {
            const Position at = p++;
            const auto cell = cells_.find(*at);
            if (cell == cells_.end() || !cell->second.IsAlive()) {
                unlink(at);
                dropped = true;
            } else {
                present.insert(*at);
            }
        }
        for (auto it = cells_.begin(); it != cells_.end();)
            it = present.count(it->first) ? std::next(it) : cells_.erase(it);
        return dropped;
    }

    // Takes the other list's cells (its elements move here).
    void TakeOver(luaBorrowedCells& other)
    {
        for (auto& [element, cell] : other.cells_)
            cells_[element] = cell;
        other.cells_.clear();
    }

private:
    std::unordered_map<const T*, luaCellRef> cells_;
    std::uint64_t deathsSeen_ = 0;
};
