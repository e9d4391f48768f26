/*
 * Gives pass depths as totals that include the start offset, and stores and loads them, refusing a
 * loaded value that is infinite or not a number.
 */
#include "machining/mcToolpathDepths.h"

#include "platform/CArchive.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace {

constexpr std::int32_t kVersion = 2;

double FiniteValue(double v)
{
    if (!std::isfinite(v))
        throw ArchiveException(ArchiveException::Cause::badValue, "mcToolpathDepths: depth is not a number");
    return v;
}

} // namespace

double mcToolpathDepths::GetDepth(int i) const
{
    if (i < 0 || i >= GetCount())
        throw std::invalid_argument("mcToolpathDepths::GetDepth - index out of range");
    // With a start offset of 2, a pass depth of 3 gives 5.
    return startOffset_ + depths_[static_cast<std::size_t>(i)];
}

void mcToolpathDepths::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kVersion << static_cast<std::int32_t>(depths_.size());
        for (double d : depths_)
            ar << d;
        ar << startOffset_;
        return;
    }
    std::int32_t version = 0;
    std::int32_t count = 0;
    ar >> version;
    if (version > kVersion)
        throw StringException("mcToolpathDepths::Serialize - wrong version");
    ar >> count;
    ar.CheckCount(count, sizeof(double));
    // Depths and offset are collected in locals and reach the object after the last check, so a
    // refused value leaves it unchanged.
    std::vector<double> read;
    read.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        double d = 0.0;
        ar >> d;
        read.push_back(FiniteValue(d));
    }
    // A version 1 record holds no offset, so the one already held stays.
    double offset = startOffset_;
    if (version >= 2) {
        ar >> offset;
        FiniteValue(offset);
    }
    depths_.insert(depths_.end(), read.begin(), read.end());
    startOffset_ = offset;
}
