/*
 * Draws random values from a range given as a base value times a lower and an upper ratio, and
 * saves those three numbers to profile settings, a parameter object or an archive. Settings and
 * parameters are read leniently, each bad number leaving the current one in place, while an
 * archive with any non-finite number is refused as a whole.
 */
#include "util/utRandomValue.h"

#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "util/ProfileSettings.h"
#include "util/utParameterObject.h"

#include <algorithm>
#include <cmath>

using namespace dz::util;

IMPLEMENT_SERIAL(utRandomValue, CObject, 1)

namespace {

constexpr std::int32_t kVersion = 1;

// Values read from outside keep the current value unless they are finite.
double FiniteOr(double candidate, double current)
{
    return std::isfinite(candidate) ? candidate : current;
}

QString Entry(const QString& prefix, const char* suffix)
{
    // Prefix "Feed" and suffix "_Value" give "Feed_Value". Saving and loading must use the same
    // suffixes to find each other's entries.
    return prefix + QLatin1String(suffix);
}

} // namespace

CRunTimeRandom& utRandomValue::Generator()
{
    // One generator serves every object, so draws made by one advance the sequence that the others
    // see.
    static CRunTimeRandom generator;
    return generator;
}

double utRandomValue::GetValue() const
{
    if (value_ == 0.0)
        return 0.0;
    const double lo = value_ * minRatio_;
    const double hi = value_ * maxRatio_;
    // Equal ratios end here without using up a draw. The negated test also catches NaN, for which
    // every comparison is false.
    if (!(hi > lo))
        return lo;
    const int r = Generator().Next();
    // With value 10 and ratios 0.8 and 1.2, lo is 8 and hi is 12; a draw of half kMax gives 10.
    return lo + (static_cast<double>(r) / CRunTimeRandom::kMax) * (hi - lo);
}

void utRandomValue::SetRatios(double minRatio, double maxRatio)
{
    // A lower ratio above the upper one is cut down to it, not swapped: 1.5 and 1.2 become 1.2 and
    // 1.2.
    minRatio_ = std::min(minRatio, maxRatio);
    maxRatio_ = maxRatio;
}

void utRandomValue::Set(double value, double minRatio, double maxRatio)
{
    value_ = value;
    SetRatios(minRatio, maxRatio);
}

void utRandomValue::SaveSettings(const QString& section, const QString& prefix) const
{
    if (section.isEmpty() || prefix.isEmpty())
        return;
    WriteProfileDouble(section, Entry(prefix, "_Value"), value_);
    WriteProfileDouble(section, Entry(prefix, "_MinRatio"), minRatio_);
    WriteProfileDouble(section, Entry(prefix, "_MaxRatio"), maxRatio_);
}

void utRandomValue::LoadSettings(const QString& section, const QString& prefix)
{
    if (section.isEmpty() || prefix.isEmpty())
        return;
    // The current value serves as the default, so a missing setting changes nothing.
    value_ = FiniteOr(GetProfileDouble(section, Entry(prefix, "_Value"), value_), value_);
    minRatio_ = FiniteOr(GetProfileDouble(section, Entry(prefix, "_MinRatio"), minRatio_), minRatio_);
    maxRatio_ = FiniteOr(GetProfileDouble(section, Entry(prefix, "_MaxRatio"), maxRatio_), maxRatio_);
}

void utRandomValue::SaveParameters(utParameterObject* object, const QString& prefix) const
{
    if (object == nullptr || prefix.isEmpty())
        return;
    object->SetDouble(Entry(prefix, "_Value"), value_);
    object->SetDouble(Entry(prefix, "_MinRatio"), minRatio_);
    object->SetDouble(Entry(prefix, "_MaxRatio"), maxRatio_);
}

void utRandomValue::LoadParameters(utParameterObject* object, const QString& prefix)
{
    if (object == nullptr || prefix.isEmpty())
        return;
    // Passing true makes a missing entry appear in the object with the current value, so loading
    // can change the object as well.
    value_ = FiniteOr(object->GetDouble(Entry(prefix, "_Value"), value_, true), value_);
    minRatio_ = FiniteOr(object->GetDouble(Entry(prefix, "_MinRatio"), minRatio_, true), minRatio_);
    maxRatio_ = FiniteOr(object->GetDouble(Entry(prefix, "_MaxRatio"), maxRatio_, true), maxRatio_);
}

void utRandomValue::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kVersion << value_ << minRatio_ << maxRatio_;
        return;
    }
    dz::platform::ReadVersion(ar, kAnyOlderVersion, kVersion, "utRandomValue::Serialize");
    // Read into locals and checked together before any member is assigned, so an exception leaves
    // the object as it was.
    double value = 0.0;
    double minRatio = 0.0;
    double maxRatio = 0.0;
    ar >> value >> minRatio >> maxRatio;
    if (!std::isfinite(value) || !std::isfinite(minRatio) || !std::isfinite(maxRatio))
        throw ArchiveException(ArchiveException::Cause::badValue, "utRandomValue: value is not finite");
    value_ = value;
    minRatio_ = minRatio;
    maxRatio_ = maxRatio;
}
