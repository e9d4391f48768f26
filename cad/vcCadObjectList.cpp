/*
 * Keeps a linked list of drawing object pointers together with an optional index from id or from
 * object to list position. The public adding calls check the ownership kind and pass through Link,
 * the removing calls through Unlink, and these two keep the nodes, the index, the back pointer
 * idLookup_ of objects found by id, and the revision in step. The index is built from the nodes on
 * the first question and then updated change by change, or dropped and built anew. Deleting,
 * clearing and reading work on the whole list and stamp it afterwards.
 */
#include "cad/vcCadObjectList.h"

#include "cad/vcCadObject.h"
#include "cad/vcListPositionIndex.h"
#include "platform/CArchive.h"
#include "util/GuidFunctions.h"
#include "util/utBusyIndicator.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <vector>

IMPLEMENT_SERIAL(vcCadObjectList, CObject, 1)

namespace {
constexpr std::int32_t kListVersion = 1;
// The smallest stored object is a null or back-reference word.
constexpr std::int64_t kMinObjectBytes = 2;

// Revisions are drawn from one count for all lists, so none repeats.
std::uint64_t NextRevision()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

struct IdOf {
    GUID operator()(const vcCadObject* object) const { return object->GetId(); }
};

struct ObjectOf {
    const vcCadObject* operator()(const vcCadObject* object) const { return object; }
};

// GUIDs are random: their two halves mixed spread well enough.
struct GuidHash {
    std::size_t operator()(const GUID& id) const noexcept
    {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::memcpy(&low, &id, sizeof low);
        std::memcpy(&high, reinterpret_cast<const char*>(&id) + sizeof low, sizeof high);
        // The multiplication keeps the halves from cancelling: with a plain XOR, a GUID whose two
        // halves are equal would hash to 0 whatever its value.
        return static_cast<std::size_t>(low ^ (high * 0x9E3779B97F4A7C15ull));
    }
};
} // namespace

// Both indexes exist whenever a lookup was asked for, but only the one matching lookup_ is built
// and told of changes; a scanning list has neither.
struct vcCadObjectList::Lookups {
    dz::cad::ListPositionIndex<GUID, GuidHash, List, IdOf> byId;
    dz::cad::ListPositionIndex<const vcCadObject*, std::hash<const vcCadObject*>, List, ObjectOf> byObject;
};

vcCadObjectList::vcCadObjectList() : owns_(true), revision_(NextRevision()) {}

vcCadObjectList::vcCadObjectList(Ownership ownership)
    : owns_(ownership == Ownership::owning), revision_(NextRevision())
{
}

vcCadObjectList::vcCadObjectList(Ownership ownership, Lookup lookup)
    : owns_(ownership == Ownership::owning), revision_(NextRevision()), lookup_(lookup),
      lookups_(lookup == Lookup::scan ? nullptr : std::make_unique<Lookups>())
{
}

vcCadObjectList::vcCadObjectList(const vcCadObjectList* source) : owns_(false), revision_(NextRevision())
{
    if (source)
        objects_.assign(source->objects_.begin(), source->objects_.end());
}

void vcCadObjectList::Changed()
{
    revision_ = NextRevision();
}

vcCadObjectList::~vcCadObjectList()
{
    DeleteOwned();
}

void vcCadObjectList::DeleteOwned()
{
    if (owns_) {
        // Deleted objects need not hear that they left.
        for (vcCadObject* object : objects_) {
            object->idLookup_ = nullptr;
            delete object;
        }
        objects_.clear();
    }
    // The nodes of an owning list are gone by now, so UnlinkAll touches no deleted object and only
    // drops the indexes and stamps the list; for a borrowing list it does the unlinking itself.
    UnlinkAll();
}

void vcCadObjectList::UnlinkAll()
{
    if (lookup_ == Lookup::byId) {
        for (vcCadObject* object : objects_) {
            // An object may since have been linked into another list that finds by id, which
            // overwrote the pointer; that list's claim must survive.
            if (object->idLookup_ == this)
                object->idLookup_ = nullptr;
        }
    }
    objects_.clear();
    if (lookups_) {
        lookups_->byId.Drop();
        lookups_->byObject.Drop();
    }
    Changed();
}

void vcCadObjectList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kListVersion << owns_ << static_cast<std::int32_t>(objects_.size());
        for (const vcCadObject* object : objects_) {
            ar.WriteObject(object);
            dz::util::BusyTick();
        }
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version != kListVersion)
        throw StringException("vcCadObjectList::Serialize - wrong version");
    bool storedOwns = false;
    std::int32_t count = 0;
    ar >> storedOwns >> count;
    ar.CheckCount(count, kMinObjectBytes);
    // Objects are gathered here before the list is touched: if the archive throws halfway, those
    // read so far are freed and the list keeps its old contents.
    std::vector<std::unique_ptr<vcCadObject>> read;
    for (std::int32_t i = 0; i < count; ++i) {
        if (auto object = ar.ReadOwned<vcCadObject>())
            read.push_back(std::move(object));
        dz::util::BusyTick();
    }
    DeleteOwned();
    owns_ = true;
    // LinkNode leaves the revision alone, so the whole read is closed by one Changed after the
    // loop instead of one stamp per object.
    for (auto& object : read)
        LinkNode(object.release(), true);
    Changed();
}

vcCadObjectList::Position vcCadObjectList::Scan(const vcCadObject* object) const
{
    auto& objects = const_cast<List&>(objects_);
    return std::find(objects.begin(), objects.end(), object);
}

bool vcCadObjectList::Contains(const vcCadObject* object) const
{
    return object != nullptr && const_cast<vcCadObjectList*>(this)->Find(object) != objects_.end();
}

vcCadObjectList::Position vcCadObjectList::Find(const vcCadObject* object)
{
    if (object == nullptr || lookup_ == Lookup::scan)
        return Scan(object);
    if (lookup_ == Lookup::byObject) {
        if (!lookups_->byObject.IsBuilt())
            lookups_->byObject.Build(objects_);
        return lookups_->byObject.Find(object).value_or(objects_.end());
    }
    // The first holder of the object's id is the object unless the list
    // holds that id twice; an id the list lacks means the object is not
    // here.
    const Position first = FindById(object->GetId());
    // With objects p and q under one id, in that order, asking for q finds p first and falls
    // through to the walk, which returns q's own position.
    if (first == objects_.end() || *first == object)
        return first;
    return Scan(object);
}

vcCadObjectList::Position vcCadObjectList::FindById(const GUID& id)
{
    if (lookup_ != Lookup::byId) {
        return std::find_if(objects_.begin(), objects_.end(),
                            [&id](const vcCadObject* object) { return object->GetId() == id; });
    }
    if (!lookups_->byId.IsBuilt())
        lookups_->byId.Build(objects_);
    return lookups_->byId.Find(id).value_or(objects_.end());
}

vcCadObject* vcCadObjectList::FindObjectById(const GUID& id) const
{
    const Position found = const_cast<vcCadObjectList*>(this)->FindById(id);
    return found == objects_.end() ? nullptr : *found;
}

void vcCadObjectList::LinkNode(vcCadObject* object, bool atTail)
{
    Position linked;
    if (atTail) {
        objects_.push_back(object);
        linked = std::prev(objects_.end());
    } else {
        objects_.push_front(object);
        linked = objects_.begin();
    }
    if (lookup_ == Lookup::byId) {
        // Set here so that the object can reach IdChanged on this list; an object holds one such
        // pointer, so the latest list to link it gets the news.
        object->idLookup_ = this;
        lookups_->byId.Linked(linked, !atTail);
    } else if (lookup_ == Lookup::byObject) {
        lookups_->byObject.Linked(linked, !atTail);
    }
}

bool vcCadObjectList::Link(vcCadObject* object, bool atTail)
{
    if (!object)
        return false;
    LinkNode(object, atTail);
    Changed();
    return true;
}

vcCadObject* vcCadObjectList::Unlink(Position position)
{
    if (position == objects_.end())
        return nullptr;
    vcCadObject* object = *position;
    if (lookup_ == Lookup::byId) {
        // The index is told while the node still exists, because it is handed the position and the
        // list, and erasing first would leave that iterator invalid.
        lookups_->byId.Unlinking(position, objects_);
        if (object->idLookup_ == this)
            object->idLookup_ = nullptr;
    } else if (lookup_ == Lookup::byObject) {
        lookups_->byObject.Unlinking(position, objects_);
    }
    objects_.erase(position);
    Changed();
    return object;
}

// Moves one object's entry from its old key to its new one. An index not yet built needs nothing,
// since it will read the current ids when it is built.
void vcCadObjectList::IdChanged(const vcCadObject& object, const GUID& old)
{
    if (lookup_ != Lookup::byId || !lookups_->byId.IsBuilt())
        return;
    // The object's node: the first holder of the old id, unless the list
    // held that id twice.
    Position position = lookups_->byId.Find(old).value_or(objects_.end());
    if (position == objects_.end() || *position != &object)
        position = Scan(&object);
    // The object is nowhere in the list, so the index cannot be corrected entry by entry; dropping
    // it makes the next question rebuild it from the nodes.
    if (position == objects_.end())
        lookups_->byId.Drop();
    else
        lookups_->byId.KeyChanged(old, position, objects_);
}

bool vcCadObjectList::AdoptHead(std::unique_ptr<vcCadObject>&& object)
{
    // Ownership passes only after the link has succeeded. On refusal, or if allocating the node
    // throws, the unique_ptr still holds the object.
    if (!owns_ || !Link(object.get(), false))
        return false;
    object.release();
    return true;
}

bool vcCadObjectList::AdoptTail(std::unique_ptr<vcCadObject>&& object)
{
    if (!owns_ || !Link(object.get(), true))
        return false;
    object.release();
    return true;
}

std::unique_ptr<vcCadObject> vcCadObjectList::TakeHead()
{
    if (!owns_ || objects_.empty())
        return nullptr;
    return std::unique_ptr<vcCadObject>(Unlink(objects_.begin()));
}

std::unique_ptr<vcCadObject> vcCadObjectList::TakeTail()
{
    if (!owns_ || objects_.empty())
        return nullptr;
    return std::unique_ptr<vcCadObject>(Unlink(std::prev(objects_.end())));
}

std::unique_ptr<vcCadObject> vcCadObjectList::TakeAt(Position position)
{
    if (!owns_)
        return nullptr;
    return std::unique_ptr<vcCadObject>(Unlink(position));
}

bool vcCadObjectList::AddHead(vcCadObject* object)
{
    return !owns_ && Link(object, false);
}

bool vcCadObjectList::AddTail(vcCadObject* object)
{
    return !owns_ && Link(object, true);
}

vcCadObject* vcCadObjectList::RemoveHead()
{
    if (owns_ || objects_.empty())
        return nullptr;
    return Unlink(objects_.begin());
}

vcCadObject* vcCadObjectList::RemoveTail()
{
    if (owns_ || objects_.empty())
        return nullptr;
    return Unlink(std::prev(objects_.end()));
}

vcCadObject* vcCadObjectList::RemoveAt(Position position)
{
    if (owns_)
        return nullptr;
    return Unlink(position);
}

bool vcCadObjectList::AppendList(vcCadObjectList* source, bool remove)
{
    if (!source || source == this)
        return false;
    if (!remove) {
        // Copying pointers into an owning list would give them two owners.
        if (owns_)
            return false;
        for (vcCadObject* object : source->objects_)
            AddTail(object);
        return true;
    }
    if (source->owns_ != owns_)
        return false;
    // Each pass takes one object off the source's head, so order is kept and the loop ends when
    // the source is empty. For borrowing lists the virtual RemoveAt and AddTail are used, so that
    // a derived list, such as the selection, can keep its own state on either side.
    while (!source->IsEmpty()) {
        if (owns_) {
            AdoptTail(source->TakeHead());
        } else {
            vcCadObject* object = source->RemoveAt(source->begin());
            if (!object)
                return false;
            AddTail(object);
        }
    }
    return true;
}

bool vcCadObjectList::CanTransform(int kinds) const
{
    return std::all_of(objects_.begin(), objects_.end(),
                       [kinds](const vcCadObject* object) { return object->CanTransform(kinds); });
}

void vcCadObjectList::Transform(const geMatrix3& m)
{
    for (vcCadObject* object : objects_) {
        object->Transform(m);
        dz::util::BusyTick();
    }
}

void vcCadObjectList::AssignNewIds()
{
    for (vcCadObject* object : objects_)
        object->AssignNewId();
}

bool vcCadObjectList::GetCommonLayerId(GUID& out) const
{
    if (objects_.empty()) {
        dz::util::CreateNilUuid(out);
        return false;
    }
    // out doubles as the reference for the comparison, so it holds the first object's layer even
    // when the answer is false; a list of one object gives true.
    out = objects_.front()->GetLayerId();
    return std::all_of(std::next(objects_.begin()), objects_.end(),
                       [&out](const vcCadObject* object) { return dz::util::CompareGuid(object->GetLayerId(), out) == 0; });
}
