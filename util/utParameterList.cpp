/*
 * Keeps an ordered, owning sequence of parameters and finds them by a linear scan on name and
 * type. The setters and the creating getters look a key up first and append only when it is
 * missing, whereas AppendEntry and loading can leave several entries of one key, of which Find
 * sees the first. No null pointer ever enters the sequence, since lookups dereference every
 * element unchecked. Pointers handed out by Find stay good until their entry is replaced or
 * removed.
 */
#include "util/utParameterList.h"

#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "util/AsciiCase.h"

#include <algorithm>
#include <unordered_set>

IMPLEMENT_SERIAL(utParameterList, CObject, 1)

namespace {

constexpr std::int32_t kListVersion = 1;
// The smallest stored entry: a back-reference word.
constexpr std::int64_t kMinStoredEntryBytes = 2;

// An entry without a name has no key and so matches nothing. A double "Depth" matches a lookup of
// "DEPTH" as a double, but not one of "Depth" as an int.
bool HasKey(const utParameter& entry, const QString& name, std::int32_t type)
{
    return !entry.GetName().isEmpty() && entry.GetType() == type
           && EqualsIgnoringAsciiCase(entry.GetName(), name);
}

} // namespace

const utParameter* utParameterList::Find(const QString& name, utParameterType type) const
{
    if (name.isEmpty())
        return nullptr;
    for (const auto& entry : entries_) {
        if (HasKey(*entry, name, type))
            return entry.get();
    }
    return nullptr;
}

utParameter* utParameterList::Find(const QString& name, utParameterType type)
{
    // as_const selects the const overload; without it this method would call itself. Casting const
    // away again is sound because the list here is not const and owns its entries as non-const
    // objects.
    return const_cast<utParameter*>(std::as_const(*this).Find(name, type));
}

utParameter& utParameterList::Append(std::unique_ptr<utParameter> entry)
{
    entries_.push_back(std::move(entry));
    return *entries_.back();
}

void utParameterList::AppendEntry(std::unique_ptr<utParameter> entry)
{
    // Dropping null here keeps the rule that every element can be dereferenced.
    if (entry)
        Append(std::move(entry));
}

void utParameterList::SetDouble(const QString& name, double value)
{
    // An entry found here already has type utp_Double, so the setter changes its value but not its
    // key or position. An empty name is never found, so it leads to an append. The other setters
    // work the same way.
    if (utParameter* entry = Find(name, utp_Double))
        entry->SetDouble(value);
    else
        Append(std::make_unique<utParameter>(name, value));
}

void utParameterList::SetInt(const QString& name, int value)
{
    if (utParameter* entry = Find(name, utp_Int))
        entry->SetInt(value);
    else
        Append(std::make_unique<utParameter>(name, value));
}

void utParameterList::SetBool(const QString& name, bool value)
{
    if (utParameter* entry = Find(name, utp_Bool))
        entry->SetBool(value);
    else
        Append(std::make_unique<utParameter>(name, value));
}

void utParameterList::SetString(const QString& name, const QString& value)
{
    if (utParameter* entry = Find(name, utp_String))
        entry->SetString(value);
    else
        Append(std::make_unique<utParameter>(name, value));
}

void utParameterList::SetGuid(const QString& name, const GUID& value)
{
    if (utParameter* entry = Find(name, utp_UUID))
        entry->SetGuid(value);
    else
        Append(std::make_unique<utParameter>(name, value));
}

double utParameterList::GetDouble(const QString& name, double defaultValue) const
{
    const utParameter* entry = Find(name, utp_Double);
    return entry ? entry->GetDouble() : defaultValue;
}

int utParameterList::GetInt(const QString& name, int defaultValue) const
{
    const utParameter* entry = Find(name, utp_Int);
    return entry ? entry->GetInt() : defaultValue;
}

bool utParameterList::GetBool(const QString& name, bool defaultValue) const
{
    const utParameter* entry = Find(name, utp_Bool);
    return entry ? entry->GetBool() : defaultValue;
}

QString utParameterList::GetString(const QString& name, const QString& defaultValue) const
{
    const utParameter* entry = Find(name, utp_String);
    return entry ? entry->GetString() : defaultValue;
}

GUID utParameterList::GetGuid(const QString& name, const GUID& defaultValue) const
{
    const utParameter* entry = Find(name, utp_UUID);
    return entry ? entry->GetGuid() : defaultValue;
}

double utParameterList::GetDouble(const QString& name, double defaultValue, bool create)
{
    if (const utParameter* entry = Find(name, utp_Double))
        return entry->GetDouble();
    // SetDouble repeats the lookup, misses again and appends. Without create the list is left
    // untouched.
    if (create)
        SetDouble(name, defaultValue);
    return defaultValue;
}

int utParameterList::GetInt(const QString& name, int defaultValue, bool create)
{
    if (const utParameter* entry = Find(name, utp_Int))
        return entry->GetInt();
    if (create)
        SetInt(name, defaultValue);
    return defaultValue;
}

bool utParameterList::GetBool(const QString& name, bool defaultValue, bool create)
{
    if (const utParameter* entry = Find(name, utp_Bool))
        return entry->GetBool();
    if (create)
        SetBool(name, defaultValue);
    return defaultValue;
}

QString utParameterList::GetString(const QString& name, const QString& defaultValue, bool create)
{
    if (const utParameter* entry = Find(name, utp_String))
        return entry->GetString();
    if (create)
        SetString(name, defaultValue);
    return defaultValue;
}

GUID utParameterList::GetGuid(const QString& name, const GUID& defaultValue, bool create)
{
    if (const utParameter* entry = Find(name, utp_UUID))
        return entry->GetGuid();
    if (create)
        SetGuid(name, defaultValue);
    return defaultValue;
}

void utParameterList::CopyFrom(const utParameterList* other)
{
    // Copying a list onto itself would first delete what it copies.
    if (other == this)
        return;
    // Emptying must come before the null test, so that a null source still clears the list.
    RemoveAll();
    if (other == nullptr)
        return;
    for (const auto& entry : other->entries_) {
        if (auto copy = entry->Clone())
            Append(std::move(copy));
    }
}

void utParameterList::RemoveAll()
{
    // Destroys the entries, so pointers obtained from Find dangle afterwards.
    entries_.clear();
}

void utParameterList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kListVersion << static_cast<std::int32_t>(entries_.size());
        for (const auto& entry : entries_)
            ar.WriteObject(entry.get());
        return;
    }
    Load(ar);
}

// Merges the stored entries into the list instead of clearing it first, so entries whose key is
// not stored survive. With doubles A=1, B=2, a=3 in the list and A=7, A=8 in the archive, the
// first stored A replaces A=1 and removes a=3, and the second finds no older entry and is
// appended. The result is A=7, B=2, A=8, and Find returns the 7.
void utParameterList::Load(CArchive& ar)
{
    dz::platform::ReadVersion(ar, kAnyOlderVersion, kListVersion, "utParameterList::Serialize");
    std::int32_t count = 0;
    ar >> count;
    // The count is checked before the loop relies on it; at two bytes each, 1000 entries need at
    // least 2000 bytes.
    ar.CheckCount(count, kMinStoredEntryBytes);

    // The first stored entry of a key takes the place of the entry of that
    // key that was there before the read; further stored entries of the key
    // follow at the tail, behind it.
    std::unordered_set<const utParameter*> older;
    // The set holds bare addresses, used only to tell entries present before the read from those
    // added by it.
    for (const auto& entry : entries_)
        older.insert(entry.get());

    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<utParameter> entry = ar.ReadOwned<utParameter>();
        // A stored null adds nothing, so the list may gain fewer entries than the count says.
        if (!entry)
            continue;
        // The key is copied out because entry is empty once it has been moved, while isOlderOfKey
        // is still used after that.
        const QString name = entry->GetName();
        const std::int32_t type = entry->GetType();
        const auto isOlderOfKey = [&](const std::unique_ptr<utParameter>& e) {
            return older.count(e.get()) != 0 && HasKey(*e, name, type);
        };

        const auto slot = std::find_if(entries_.begin(), entries_.end(), isOlderOfKey);
        if (slot == entries_.end()) {
            Append(std::move(entry));
            continue;
        }
        // The address must leave the set before the assignment below destroys the old entry. A
        // later read could allocate a new entry at the same address, which would then pass for an
        // older one.
        older.erase(slot->get());
        *slot = std::move(entry);
        // The search can start behind the slot because find_if stopped at the first older match.
        // remove_if keeps the order of the entries that stay.
        const auto kept = std::remove_if(slot + 1, entries_.end(), [&](const std::unique_ptr<utParameter>& e) {
            if (!isOlderOfKey(e))
                return false;
            // Forgotten before the object is destroyed, for the same reason as the slot's old
            // entry.
            older.erase(e.get());
            return true;
        });
        entries_.erase(kept, entries_.end());
    }
}
