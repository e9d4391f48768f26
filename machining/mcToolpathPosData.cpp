#include "machining/mcToolpathPosData.h"

#include "geometry/geDrawingReach.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcToolData.h"
#include "platform/CArchive.h"
#include "util/MetricUnits.h"
#include "util/ProfileSettings.h"

#include <cmath>
#include <cstdint>
#include <limits>

using namespace dz::util;

IMPLEMENT_SERIAL(mcToolpathPosData, CObject, 1)

namespace {

constexpr std::int32_t kVersion = 2;

// A gap of 0 or less is repaired to these.
constexpr double kRepairedGapMM = 5.0;
constexpr double kRepairedGapInch = 0.2;

// A length times the unit factor; a length too large for the other unit
// becomes the largest value of its sign, so that a record read in one unit
// never holds a value the reader refuses once converted.
template <class T>
T Converted(T value, float factor)
{
    const T converted = value * factor;
    if (std::isfinite(converted))
        return converted;
    return std::copysign(std::numeric_limits<T>::max(), value);
}

} // namespace

void mcToolpathPosData::Copy(const mcToolpathPosData& other)
{
    InMM = other.InMM;
    SafeZGap = other.SafeZGap;
    StartZGap = other.StartZGap;
    HomeX = other.HomeX;
    HomeY = other.HomeY;
    HomeZ = other.HomeZ;
    HomeA = other.HomeA;
}

double mcToolpathPosData::GetSafeZ(const mcMaterialBlock& material) const
{
    return material.ZAboveTop(SafeZGap);
}

double mcToolpathPosData::GetStartZ(const mcMaterialBlock& material) const
{
    return material.ZAboveTop(StartZGap);
}

void mcToolpathPosData::SetUnits(bool inMM)
{
    if (inMM == InMM)
        return;
    const float factor = static_cast<float>(inMM ? kMmPerInch : kInchPerMm);
    SafeZGap = Converted(SafeZGap, factor);
    StartZGap = Converted(StartZGap, factor);
    HomeX = Converted(HomeX, factor);
    HomeY = Converted(HomeY, factor);
    HomeZ = Converted(HomeZ, factor);
    InMM = inMM;
}

void mcToolpathPosData::CheckHeights(const mcMaterialBlock& material)
{
    if (SafeZGap <= 0.0) {
        SafeZGap = StartZGap = IsMetricUnits() ? kRepairedGapMM : kRepairedGapInch;
        return;
    }
    const double lowest = material.GetTopZ() + SafeZGap;
    if (HomeZ < lowest)
        HomeZ = static_cast<float>(lowest);
}

bool mcToolpathPosData::IsEqual(const mcToolpathPosData& other, double tolerance) const
{
    if (InMM != other.InMM)
        return false;
    if (std::fabs(SafeZGap - other.SafeZGap) > tolerance || std::fabs(StartZGap - other.StartZGap) > tolerance)
        return false;
    if (std::fabs(HomeA - other.HomeA) > 0.001f)
        return false;
    const float dx = HomeX - other.HomeX;
    const float dy = HomeY - other.HomeY;
    const float dz = HomeZ - other.HomeZ;
    return dx * dx + dy * dy + dz * dz <= tolerance * tolerance;
}

void mcToolpathPosData::SaveToRegistry(const QString& section) const
{
    WriteProfileIntValue(section, QStringLiteral("InMM"), InMM ? 1 : 0);
    WriteProfileDouble(section, QStringLiteral("SafeZGap"), SafeZGap);
    WriteProfileDouble(section, QStringLiteral("StartZGap"), StartZGap);
    WriteProfileDouble(section, QStringLiteral("HomeX"), HomeX);
    WriteProfileDouble(section, QStringLiteral("HomeY"), HomeY);
    WriteProfileDouble(section, QStringLiteral("HomeZ"), HomeZ);
    WriteProfileDouble(section, QStringLiteral("HomeA"), HomeA);
}

void mcToolpathPosData::LoadFromRegistry(const QString& section)
{
    // A value that is not a number keeps the current one.
    const auto read = [&](const char* key, double current) {
        const double v = GetProfileDouble(section, QString::fromLatin1(key), current);
        return std::isfinite(v) ? v : current;
    };
    InMM = GetProfileBool(section, QStringLiteral("InMM"), InMM);
    SafeZGap = read("SafeZGap", SafeZGap);
    StartZGap = read("StartZGap", StartZGap);
    HomeX = static_cast<float>(read("HomeX", HomeX));
    HomeY = static_cast<float>(read("HomeY", HomeY));
    HomeZ = static_cast<float>(read("HomeZ", HomeZ));
    HomeA = static_cast<float>(read("HomeA", HomeA));
    SetUnits(IsMetricUnits());
}

namespace {

// The values a stored record may hold: numbers, the heights and the home
// point within the drawing's reach. The writer asks the same as the reader,
// so that a saved project opens again.
void RequireStorable(const mcToolpathPosData& data)
{
    for (double v : {data.SafeZGap, data.StartZGap, double(data.HomeX), double(data.HomeY), double(data.HomeZ),
                     double(data.HomeA)})
        if (!std::isfinite(v))
            throw ArchiveException(ArchiveException::Cause::badValue, "mcToolpathPosData: value is not a number");
    dz::geometry::RequireWithinReach(
        {data.SafeZGap, data.StartZGap, double(data.HomeX), double(data.HomeY), double(data.HomeZ)},
        "mcToolpathPosData");
}

} // namespace

void mcToolpathPosData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        RequireStorable(*this);
        ar << kVersion << InMM << SafeZGap << StartZGap << HomeX << HomeY << HomeZ << HomeA;
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version > kVersion)
        throw StringException("mcToolData::Serialize - wrong version");
    mcToolpathPosData read;
    ar >> read.InMM >> read.SafeZGap >> read.StartZGap >> read.HomeX >> read.HomeY >> read.HomeZ;
    if (version >= 2)
        ar >> read.HomeA;
    RequireStorable(read);
    Copy(read);
    SetUnits(IsMetricUnits());
}
