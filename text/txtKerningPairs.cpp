#include "text/txtKerningPairs.h"

#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"

#include <cmath>

IMPLEMENT_SERIAL(txtKerningPairs, CObject, 1)

namespace {
// uint16 + uint16 + int32.
constexpr int kStoredPairBytes = 8;
} // namespace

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
        throw StringException("txtKerningPairs::Serialize - out of memory");
    }
    std::vector<Pair> pairs(static_cast<std::size_t>(count));
    for (Pair& pair : pairs)
        ar >> pair.first >> pair.second >> pair.amount;
    pairs_ = std::move(pairs);
    scale_ = scale;
}

double txtKerningPairs::GetKerning(int first, int second) const
{
    for (const Pair& pair : pairs_) {
        if (pair.first == first && pair.second == second)
            return scale_ * pair.amount;
    }
    return 0.0;
}
