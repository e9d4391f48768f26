/*
 * Holds the side, direction and pass depths of a profile cut, derives from the first two whether
 * contours must be turned, and stores the values in an archive. Reading checks the whole record
 * before it changes a member, so a failed read leaves the object as it was.
 */
#include "machining/mcProfileToolpathData.h"

#include "machining/mcToolpathDepths.h"
#include "platform/ArchiveException.h"
#include "platform/CArchive.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr std::int32_t kVersion = 1;

double Finite(double value)
{
    if (!std::isfinite(value))
        throw ArchiveException(ArchiveException::Cause::badValue, "mcProfileToolpathData: value is not a number");
    return value;
}

} // namespace

void mcProfileToolpathData::Copy(const mcProfileToolpathData& other)
{
    side = other.side;
    direction = other.direction;
    reserved = other.reserved;
    depths = other.depths;
}

void mcProfileToolpathData::SetDepths(const mcToolpathDepths& list)
{
    depths.clear();
    for (int i = 0; i < list.GetCount(); ++i)
        depths.push_back(list.GetDepth(i));
    startDepthOffset = list.GetStartOffset();
}

bool mcProfileToolpathData::NeedsReverse() const
{
    // With direction 0 an outside or on-the-line cut is reversed and an inside cut is not;
    // direction 1 swaps this.
    return ((side == kOutside || side == kOnTheLine) && direction == 0) || (side == kInside && direction == 1);
}

void mcProfileToolpathData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kVersion << std::int32_t(side) << std::int32_t(direction) << reserved
           << static_cast<std::int32_t>(depths.size());
        for (double d : depths)
            ar << d;
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version != kVersion)
        throw StringException("mcProfileToolpathData::Serialize - wrong version");
    std::int32_t s = 0;
    std::int32_t d = 0;
    double r = 0.0;
    std::int32_t count = 0;
    ar >> s >> d >> r >> count;
    // Comes before the reserve, so a damaged count is not used to size the memory.
    ar.CheckCount(count, sizeof(double));
    std::vector<double> read;
    read.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        double v = 0.0;
        ar >> v;
        read.push_back(Finite(v));
    }
    side = s;
    direction = d;
    // The last check that can throw comes before the depths are replaced.
    reserved = Finite(r);
    depths = std::move(read);
}
