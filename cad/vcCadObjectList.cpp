#include "cad/vcCadObjectList.h"

#include "cad/vcCadObject.h"
#include "platform/CArchive.h"
#include "util/GuidFunctions.h"

#include <algorithm>
#include <atomic>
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
} // namespace

vcCadObjectList::vcCadObjectList() : owns_(true), revision_(NextRevision()) {}

vcCadObjectList::vcCadObjectList(Ownership ownership)
    : owns_(ownership == Ownership::owning), revision_(NextRevision())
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
        for (vcCadObject* object : objects_)
            delete object;
    }
    objects_.clear();
    Changed();
}

void vcCadObjectList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kListVersion << owns_ << static_cast<std::int32_t>(objects_.size());
        for (const vcCadObject* object : objects_)
            ar.WriteObject(object);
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
    std::vector<std::unique_ptr<vcCadObject>> read;
    for (std::int32_t i = 0; i < count; ++i) {
        if (auto object = ar.ReadOwned<vcCadObject>())
            read.push_back(std::move(object));
    }
    DeleteOwned();
    owns_ = true;
    for (auto& object : read)
        objects_.push_back(object.release());
    Changed();
}

bool vcCadObjectList::Contains(const vcCadObject* object) const
{
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

vcCadObjectList::Position vcCadObjectList::Find(const vcCadObject* object)
{
    return std::find(objects_.begin(), objects_.end(), object);
}

bool vcCadObjectList::Link(vcCadObject* object, bool atTail)
{
    if (!object)
        return false;
    if (atTail)
        objects_.push_back(object);
    else
        objects_.push_front(object);
    Changed();
    return true;
}

vcCadObject* vcCadObjectList::Unlink(Position position)
{
    if (position == objects_.end())
        return nullptr;
    vcCadObject* object = *position;
    objects_.erase(position);
    Changed();
    return object;
}

bool vcCadObjectList::AdoptHead(std::unique_ptr<vcCadObject>&& object)
{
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
    for (vcCadObject* object : objects_)
        object->Transform(m);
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
    out = objects_.front()->GetLayerId();
    return std::all_of(std::next(objects_.begin()), objects_.end(),
                       [&out](const vcCadObject* object) { return dz::util::CompareGuid(object->GetLayerId(), out) == 0; });
}
