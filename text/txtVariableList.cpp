/*
 * Keeps variables in the order they were added and finds them by name or by index. The list owns
 * them and hands out plain pointers, which end with Clear or with the list itself.
 */
#include "text/txtVariableList.h"

#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "text/txtVariable.h"

IMPLEMENT_SERIAL(txtVariableList, CObject, 1)

namespace {

// A stored variable takes at least its version, empty texts, kind, GUID,
// two positions, digits, decimals, three doubles and the column.
constexpr std::int64_t kSmallestStoredVariable = 2;

} // namespace

txtVariableList::txtVariableList() = default;
txtVariableList::~txtVariableList() = default;

void txtVariableList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << std::int32_t{1} << std::uint8_t{1} << static_cast<std::int32_t>(variables_.size());
        for (const auto& variable : variables_)
            ar.WriteObject(variable.get());
        return;
    }
    dz::platform::ReadVersion(ar, 1, 1, "txtVariableList::Serialize");
    std::uint8_t owns = 0;
    std::int32_t count = 0;
    // The flag is read to reach the count behind it; its value changes nothing.
    ar >> owns >> count;
    ar.CheckCount(count, kSmallestStoredVariable);
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<txtVariable> variable = ar.ReadOwned<txtVariable>();
        // A dropped null leaves no gap, so later variables move up one index, and FindByName can
        // use every entry without a null check.
        if (variable)
            variables_.push_back(std::move(variable));
    }
}

bool txtVariableList::Add(std::unique_ptr<txtVariable> variable)
{
    if (!variable)
        return false;
    variables_.push_back(std::move(variable));
    return true;
}

txtVariable* txtVariableList::FindByName(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const auto& variable : variables_)
        if (variable->GetName() == name)
            return variable.get();
    return nullptr;
}

txtVariable* txtVariableList::Get(int index) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    return index >= 0 && index < Count() ? variables_[static_cast<std::size_t>(index)].get() : nullptr;
}

void txtVariableList::Clear()
{
    variables_.clear();
}
