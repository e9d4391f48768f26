/*
 * Merges two edited tool lists against the list both started from, leaving all three as they were.
 * Each list is first indexed by GUID, with its tools turned into archive bytes, so that states
 * compare without knowing a tool's kind. When no list repeats a GUID, one side is chosen for each,
 * or the merge stops at a conflict. The result is built from fresh copies, and names are checked
 * last, since a clash shows only once both sides are together.
 */
#include "machining/mcToolDatabaseMerge.h"

#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include <map>
#include <optional>
#include <vector>

namespace {

using GuidKey = std::vector<unsigned char>;

GuidKey KeyOf(const GUID& id)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&id);
    return GuidKey(bytes, bytes + sizeof id);
}

QByteArray RecordOf(const mcTool& tool)
{
    CMemFile file;
    {
        // The inner block ends the archive before the file's bytes are taken, so nothing is still
        // waiting to be written.
        CArchive ar(file, CArchive::store);
        ar.WriteObject(&tool);
    }
    return file.Data();
}

// One side's tools by GUID: their records and where they stand.
struct Side {
    std::map<GuidKey, QByteArray> records;
    // Borrowed from the list, which must outlive the Side.
    std::map<GuidKey, const mcTool*> tools;
    bool unique = true;
};

Side SideOf(const mcToolList& list)
{
    Side side;
    for (const auto& tool : list) {
        const GuidKey key = KeyOf(tool->GetId());
        if (!side.records.emplace(key, RecordOf(*tool)).second)
            side.unique = false;
        side.tools.emplace(key, tool.get());
    }
    return side;
}

// An absent tool gives nullopt, so adding and deleting compare as changes just as an edit does.
std::optional<QByteArray> StateIn(const Side& side, const GuidKey& key)
{
    const auto found = side.records.find(key);
    if (found == side.records.end())
        return std::nullopt;
    return found->second;
}

// A name two tools of the merged list share that neither side's own list
// repeats: the two sides named different tools alike.
std::optional<QString> NameMadeTwice(const mcToolList& merged, const mcToolList& ours, const mcToolList& theirs)
{
    const auto repeated = [](const mcToolList& list) {
        std::map<QString, int> counts;
        for (const auto& tool : list)
            ++counts[tool->GetName().toCaseFolded()];
        return counts;
    };
    const auto inOurs = repeated(ours);
    const auto inTheirs = repeated(theirs);
    const auto count = [](const std::map<QString, int>& counts, const QString& key) {
        const auto found = counts.find(key);
        return found == counts.end() ? 0 : found->second;
    };
    std::map<QString, int> seen;
    for (const auto& tool : merged) {
        const QString key = tool->GetName().toCaseFolded();
        // If each side adds its own "Ball 6", both counts are 1 and the second one met is
        // reported; a side that already holds two lets the name pass.
        if (++seen[key] == 2 && count(inOurs, key) < 2 && count(inTheirs, key) < 2)
            return tool->GetName();
    }
    return std::nullopt;
}

std::unique_ptr<mcTool> Copy(const mcTool& tool)
{
    CMemFile file(RecordOf(tool));
    CArchive ar(file, CArchive::load);
    return ar.ReadOwned<mcTool>();
}

} // namespace

std::variant<mcToolList, mcToolMergeConflict> dz::machining::MergeToolLists(const mcToolList& base, const mcToolList& ours,
                                                             const mcToolList& theirs)
{
    const Side b = SideOf(base);
    const Side o = SideOf(ours);
    const Side t = SideOf(theirs);
    if (!b.unique || !o.unique || !t.unique) {
        // The map keeps one record per GUID, so the sizes are compared too: an added duplicate
        // would not show in it.
        if (b.records != t.records || base.size() != theirs.size())
            return mcToolMergeConflict{};
        mcToolList copies;
        for (const auto& tool : ours)
            if (std::unique_ptr<mcTool> copy = Copy(*tool))
                copies.push_back(std::move(copy));
        return copies;
    }

    // Which side's state each tool takes: ours unless only theirs changed.
    std::map<GuidKey, const Side*> taken;
    std::vector<GuidKey> keys;
    for (const Side* side : {&b, &o, &t})
        for (const auto& [key, record] : side->records)
            keys.push_back(key);
    for (const GuidKey& key : keys) {
        if (taken.count(key))
            continue;
        const auto inBase = StateIn(b, key);
        const auto inOurs = StateIn(o, key);
        const auto inTheirs = StateIn(t, key);
        const bool oursChanged = inOurs != inBase;
        const bool theirsChanged = inTheirs != inBase;
        // Edited in ours and deleted in theirs, the states are a new record and nullopt: a
        // conflict. Deleted in both, they are equal and pass.
        if (oursChanged && theirsChanged && inOurs != inTheirs) {
            // The states differ here, so a tool missing from ours must be in theirs and at() finds
            // it.
            const auto named = o.tools.count(key) ? o.tools.at(key) : t.tools.at(key);
            return mcToolMergeConflict{named->GetName()};
        }
        taken[key] = theirsChanged ? &t : &o;
    }

    mcToolList merged;
    const auto add = [&merged](const mcTool& tool) {
        if (std::unique_ptr<mcTool> copy = Copy(tool))
            merged.push_back(std::move(copy));
    };
    for (const auto& tool : ours) {
        const GuidKey key = KeyOf(tool->GetId());
        const Side* side = taken.at(key);
        // A tool taken from theirs but absent there was deleted by the other program, and is left
        // out.
        if (side->tools.count(key))
            add(*side->tools.at(key));
    }
    for (const auto& tool : theirs) {
        const GuidKey key = KeyOf(tool->GetId());
        // A tool missing from ours but assigned to ours was deleted here and unchanged there, so
        // it stays deleted.
        if (!o.tools.count(key) && taken.at(key) == &t)
            add(*tool);
    }
    if (const std::optional<QString> name = NameMadeTwice(merged, ours, theirs))
        return mcToolMergeConflict{*name};
    return merged;
}
