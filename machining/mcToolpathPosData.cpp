#include "machining/mcToolpathPosData.h"

#include "geometry/geDrawingReach.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcToolData.h"
#include "platform/CArchive.h"
#include "platform/OutOfReachException.h"
#include "util/MetricUnits.h"
#include "util/ProfileSettings.h"

#include <algorithm>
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
// becomes the largest value of its sign rather than infinity (a value that
// is not a number stays one).
template <class T>
T Converted(T value, float factor)
{
    const T converted = value * factor;
    if (!std::isinf(converted))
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

double mcToolpathPosData::LowestHomeZ(const mcMaterialBlock& material, double gap)
{
    // A gap and a material top each within the drawing's reach may add up
    // beyond it; the raised home must stay one a project can store.
    return std::min(material.GetTopZ() + gap, kDrawingReach);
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
    const double lowest = LowestHomeZ(material, SafeZGap);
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
    mcToolpathPosData loaded(*this);
    loaded.InMM = GetProfileBool(section, QStringLiteral("InMM"), InMM);
    loaded.SafeZGap = read("SafeZGap", SafeZGap);
    loaded.StartZGap = read("StartZGap", StartZGap);
    loaded.HomeX = static_cast<float>(read("HomeX", HomeX));
    loaded.HomeY = static_cast<float>(read("HomeY", HomeY));
    loaded.HomeZ = static_cast<float>(read("HomeZ", HomeZ));
    loaded.HomeA = static_cast<float>(read("HomeA", HomeA));
    loaded.SetUnits(IsMetricUnits());
    // New toolpaths take this record: one no project could store is not
    // taken.
    if (loaded.IsStorable())
        Copy(loaded);
}

bool mcToolpathPosData::IsStorable() const
{
    // Written so that NaN fails: WithinDrawingReach refuses it.
    return std::isfinite(HomeA) && AllWithinDrawingReach({SafeZGap, StartZGap, HomeX, HomeY, HomeZ});
}

namespace {

// Throws for a record IsStorable refuses, saying whether a value is no
// number or lies beyond the reach.
void RequireStorable(const mcToolpathPosData& data)
{
    if (data.IsStorable())
        return;
    for (double v : {data.SafeZGap, data.StartZGap, double(data.HomeX), double(data.HomeY), double(data.HomeZ),
                     double(data.HomeA)})
        if (!std::isfinite(v))
            throw ArchiveException(ArchiveException::Cause::badValue, "mcToolpathPosData: value is not a number");
    throw OutOfReachException("mcToolpathPosData");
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
    // Checked as it will be stored again: in the document's units.
    read.SetUnits(IsMetricUnits());
    RequireStorable(read);
    Copy(read);
}
