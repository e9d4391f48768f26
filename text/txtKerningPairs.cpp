/*
 * Keeps the pairs in a list, which is what gets stored, and beside it an index by code pair, which
 * is what look-ups use. Whatever changes the list must update the index too: Add does so for one
 * pair, Reindex for all of them.
 */
#include "text/txtKerningPairs.h"

#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"

#include <cmath>

IMPLEMENT_SERIAL(txtKerningPairs, CObject, 1)

namespace {
// uint16 + uint16 + int32.
constexpr int kStoredPairBytes = 8;

std::uint32_t Key(std::uint32_t first, std::uint32_t second)
{
    // The first code takes the high half: 65 and 86 give 0x00410056.
    return first << 16 | second;
}
} // namespace

txtKerningPairs::txtKerningPairs(std::vector<Pair> pairs, double scale) : pairs_(std::move(pairs)), scale_(scale)
{
    Reindex();
}

void txtKerningPairs::Add(const Pair& pair)
{
    pairs_.push_back(pair);
    // emplace leaves an existing key alone: after amounts -80 and then -20 for the same codes,
    // look-ups still use -80.
    firstAmounts_.emplace(Key(pair.first, pair.second), pair.amount);
}

void txtKerningPairs::Reindex()
{
    firstAmounts_.clear();
    for (const Pair& pair : pairs_)
        firstAmounts_.emplace(Key(pair.first, pair.second), pair.amount);
}

void txtKerningPairs::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << std::int32_t{1} << static_cast<std::int32_t>(pairs_.size()) << scale_;
        for (const Pair& pair : pairs_)
            ar << pair.first << pair.second << pair.amount;
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version != 1)
        throw StringException("txtKerningPairs::Serialize - wrong version");
    std::int32_t count = 0;
    double scale = 1.0;
    ar >> count >> scale;
    if (!std::isfinite(scale))
        throw ArchiveException(ArchiveException::Cause::badValue, "txtKerningPairs: the scale is not a number");
    // A count larger than the bytes that follow is the stored form's
    // equivalent of the pair array that cannot be allocated.
    if (count < 0 || count > ar.BytesRemaining() / kStoredPairBytes) {
        pairs_.clear();
        firstAmounts_.clear();
        throw StringException("txtKerningPairs::Serialize - out of memory");
    }
    // Read into a local list, so a read that throws leaves the present pairs and scale as they
    // were.
    std::vector<Pair> pairs(static_cast<std::size_t>(count));
    for (Pair& pair : pairs)
        ar >> pair.first >> pair.second >> pair.amount;
    pairs_ = std::move(pairs);
    scale_ = scale;
    Reindex();
}

double txtKerningPairs::GetKerning(int first, int second) const
{
    // Codes wider than 16 bits would run into the other half of the key: 0 and 0x10041 would find
    // the pair 1 and 0x41.
    if (first < 0 || first > 0xFFFF || second < 0 || second > 0xFFFF)
        return 0.0;
    const auto found = firstAmounts_.find(Key(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second)));
    return found == firstAmounts_.end() ? 0.0 : scale_ * found->second;
}
