#pragma once
// The list that moves drawing objects around the system: undo snapshots,
// the clipboard, commands and scripts pass objects in it, search results
// come back in it, and the selection is one.
//
// CONTRACT
// - A list is made owning or borrowing and stays so. An owning list takes
//   objects as std::unique_ptr (Adopt*), hands them out the same way
//   (Take*) and deletes what it still holds when it goes. A borrowing list
//   holds objects that others own (Add*, Remove*). Each call refuses the
//   other kind of list: the adding calls answer false (a unique_ptr then
//   stays with the caller), the removing calls null with nothing changed.
//   Ownership never travels through a plain pointer.
// - AppendList with remove moves objects only between lists of the same
//   kind; anything else would give an object two owners or none, and is
//   refused with nothing changed.
// - A list read from an archive always owns its objects, whatever the
//   stored flag said.
// - A list made with a lookup finds an object, or the first object of an
//   id, without walking its nodes (the layers find by id, the selection by
//   object); without one it walks them. Both answer alike: the first in
//   list order. An object tells the list that finds it by id when its id
//   changes, so the lookup never goes stale.
//
// IMPLEMENTATION DETAILS
// Stored form, version 1: int32 version, byte ownsObjects, int32 count, the
// objects through the archive's object writer. Null objects read are
// dropped.

#include "geometry/geMatrix3.h"
#include "geometry/SmallBlockPool.h"
#include "platform/CObject.h"
#include "platform/Export.h"
#include "platform/Guid.h"

#include <cstdint>
#include <list>
#include <memory>

class vcCadObject;

class DZ_EXPORT vcCadObjectList : public CObject {
    DECLARE_SERIAL(vcCadObjectList)
public:
    // The nodes come from the small-block pool, as the objects do: a
    // drawing read or dropped links or unlinks one per object.
    using List = std::list<vcCadObject*, dz::geometry::SmallBlockAllocator<vcCadObject*>>;
    using Position = List::iterator;
    using ConstPosition = List::const_iterator;
    enum class Ownership { borrowing, owning };
    enum class Lookup { scan, byObject, byId };

    // An owning list: what the archive creates.
    vcCadObjectList();
    explicit vcCadObjectList(Ownership ownership);
    vcCadObjectList(Ownership ownership, Lookup lookup);
    // A borrowing list of the source's objects in order (empty for null).
    explicit vcCadObjectList(const vcCadObjectList* source);
    ~vcCadObjectList() override;
    vcCadObjectList(const vcCadObjectList&) = delete;
    vcCadObjectList& operator=(const vcCadObjectList&) = delete;

    void Serialize(CArchive& ar) override;

    bool OwnsObjects() const { return owns_; }
    bool IsEmpty() const { return objects_.empty(); }
    int Count() const { return static_cast<int>(objects_.size()); }
    vcCadObject* GetHead() const { return objects_.empty() ? nullptr : objects_.front(); }
    vcCadObject* GetTail() const { return objects_.empty() ? nullptr : objects_.back(); }
    bool Contains(const vcCadObject* object) const;
    // end() when the object is not in the list.
    Position Find(const vcCadObject* object);
    // The first object with the id; end() or null when there is none.
    Position FindById(const GUID& id);
    vcCadObject* FindObjectById(const GUID& id) const;
    Position begin() { return objects_.begin(); }
    Position end() { return objects_.end(); }
    ConstPosition begin() const { return objects_.begin(); }
    ConstPosition end() const { return objects_.end(); }

    // Owning lists.
    bool AdoptHead(std::unique_ptr<vcCadObject>&& object);
    bool AdoptTail(std::unique_ptr<vcCadObject>&& object);
    std::unique_ptr<vcCadObject> TakeHead();
    std::unique_ptr<vcCadObject> TakeTail();
    std::unique_ptr<vcCadObject> TakeAt(Position position);

    // Borrowing lists; the selection keeps its state through these.
    virtual bool AddHead(vcCadObject* object);
    virtual bool AddTail(vcCadObject* object);
    virtual vcCadObject* RemoveHead();
    virtual vcCadObject* RemoveTail();
    virtual vcCadObject* RemoveAt(Position position);

    // Appends the source's objects in order; with remove, each is unlinked
    // from the source through the source's own removal first. False for a
    // null source, the list itself, or a move that ownership forbids.
    virtual bool AppendList(vcCadObjectList* source, bool remove);
    // A stamp that changes with every change of the list's elements (an
    // object linked or unlinked, the list cleared or read) and that no
    // other list ever carries, so that a stamp kept from a list that has
    // gone cannot match a new one at the same address.
    std::uint64_t Revision() const { return revision_; }

    // Every object accepts the kinds (an empty list: true).
    bool CanTransform(int kinds) const;
    virtual void Transform(const geMatrix3& m);
    void AssignNewIds();
    // out = the first object's layer GUID (nil for an empty list); true when
    // every object lies on that layer.
    bool GetCommonLayerId(GUID& out) const;

protected:
    // Unlinks without any bookkeeping of the kinds.
    vcCadObject* Unlink(Position position);
    bool Link(vcCadObject* object, bool atTail);
    // Unlinks every object without any bookkeeping of the kinds.
    void UnlinkAll();
    // Every change of objects_ is followed by this.
    void Changed();

    List objects_;

private:
    friend class vcCadObject;
    struct Lookups;

    void DeleteOwned();
    // The object, linked here, changed its id from `old`.
    void IdChanged(const vcCadObject& object, const GUID& old);
    // The position of the object when it is linked here, else end().
    Position Scan(const vcCadObject* object) const;
    // Links at the head or the tail, with the lookups told.
    void LinkNode(vcCadObject* object, bool atTail);

    bool owns_;
    std::uint64_t revision_;
    Lookup lookup_ = Lookup::scan;
    // Only with a lookup; built on its first question.
    std::unique_ptr<Lookups> lookups_;
};
