#pragma once

#include "platform/Export.h"
// Tells a holder of a plain pointer whether the object still exists.
//
// An object hands out its cell on request (CObject::Liveness); the object
// and every holder each keep one reference, and the last one to let go
// frees the cell. The object's destructor marks the cell dead, so a holder
// that outlives the object sees it before it touches the pointer. The
// script interface is the holder: script values may outlive the document
// objects they refer to.
//
// The cell also counts changes that holders report on the object (a list
// holder bumps it whenever the list may have changed shape), so a holder
// that remembered a place in the object can tell that the place is stale.
//
// CONTRACT
// - One cell per object at most; it is never copied with the object.
// - Cells and their counts are used on one thread (the user-interface
//   thread), like the objects themselves.

#include <cstdint>

class DZ_EXPORT CObjectLiveness {
public:
    CObjectLiveness(const CObjectLiveness&) = delete;
    CObjectLiveness& operator=(const CObjectLiveness&) = delete;

    bool IsAlive() const { return alive_; }

    void AddRef() { ++references_; }
    // Frees the cell when no one holds it any more.
    void Release();

    std::uint64_t ChangeCount() const { return changes_; }
    void CountChange() { ++changes_; }

    // How many objects that had a cell have died in this process: holders
    // of many cells compare it with an earlier reading to learn, cheaply,
    // that none of theirs can have died since.
    static std::uint64_t DeathCount();

private:
    friend class CObject;
    CObjectLiveness() = default;
    ~CObjectLiveness() = default;
    // The owner's last act.
    void MarkDead();

    bool alive_ = true;
    std::uint32_t references_ = 1;
    std::uint64_t changes_ = 0;
};
