#pragma once
// Where in a linked list of objects the first one of a key lies (a GUID, or
// the object itself), so that a list of n objects answers "where is it"
// without walking n nodes. The list's own code tells the index of every
// node it links or unlinks; the index never reorders anything.
//
// CONTRACT
// - Exact while built: the position of each key is that of the first node
//   in list order holding it, also when several nodes hold one key (a
//   damaged project may carry a GUID twice).
// - An index that is not built ignores the changes it is told of, and is
//   built again, in one walk of the list, by the next question. Dropping it
//   is always safe; the list drops it where keeping it in step would cost
//   more than a walk (a key changing into one the list holds already).
//
// IMPLEMENTATION DETAILS
// A hash map from key to the first position and the number of nodes of the
// key. Unlinking the first of several nodes looks for the next one from
// there on: the walk is paid only by lists that hold a key twice.

#include <cstddef>
#include <iterator>
#include <optional>
#include <unordered_map>

namespace dz::cad {

template <class Key, class Hash, class List, class KeyOf>
class ListPositionIndex {
public:
    using Position = typename List::iterator;

    bool IsBuilt() const { return built_; }

    void Build(List& list)
    {
        entries_.clear();
        entries_.reserve(list.size());
        for (Position p = list.begin(); p != list.end(); ++p) {
            auto [entry, added] = entries_.try_emplace(KeyOf{}(*p), Entry{p, 1});
            if (!added)
                ++entry->second.count;
        }
        built_ = true;
    }

    void Drop()
    {
        entries_.clear();
        built_ = false;
    }

    // The node at `position` was just linked at the head or the tail.
    void Linked(Position position, bool atHead)
    {
        if (!built_)
            return;
        auto [entry, added] = entries_.try_emplace(KeyOf{}(*position), Entry{position, 1});
        if (added)
            return;
        ++entry->second.count;
        if (atHead)
            entry->second.first = position;
    }

    // The node at `position` is about to be unlinked from `list`.
    void Unlinking(Position position, const List& list) { Forget(KeyOf{}(*position), position, list); }

    // The node at `position` held `old` and now holds its new key.
    void KeyChanged(const Key& old, Position position, const List& list)
    {
        if (!built_)
            return;
        Forget(old, position, list);
        if (!built_)
            return;
        // A key that joins others in the middle of the list would need a
        // walk to learn which comes first: the next question builds anew.
        if (!entries_.try_emplace(KeyOf{}(*position), Entry{position, 1}).second)
            Drop();
    }

    // The first position of the key, or nothing.
    std::optional<Position> Find(const Key& key) const
    {
        const auto entry = entries_.find(key);
        if (entry == entries_.end())
            return std::nullopt;
        return entry->second.first;
    }

    std::size_t KeyCount() const { return entries_.size(); }

private:
    struct Entry {
        Position first;
        int count;
    };

    void Forget(const Key& key, Position position, const List& list)
    {
        if (!built_)
            return;
        const auto entry = entries_.find(key);
        if (entry == entries_.end()) {
            // The index no longer matches the list: ask the list again.
            Drop();
            return;
        }
        if (--entry->second.count == 0) {
            entries_.erase(entry);
            return;
        }
        if (entry->second.first != position)
            return;
        auto next = std::next(position);
        while (next != list.end() && !(KeyOf{}(*next) == key))
            ++next;
        if (next == list.end())
            Drop();
        else
            entry->second.first = next;
    }

    std::unordered_map<Key, Entry, Hash> entries_;
    bool built_ = false;
};

} // namespace dz::cad
