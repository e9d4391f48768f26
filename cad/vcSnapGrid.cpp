#include "cad/vcSnapGrid.h"

#include "platform/ArchiveException.h"
#include "platform/CArchive.h"
#include "util/MetricUnits.h"
#include "util/ProfileSettings.h"

#include <cmath>
#include <cstdint>

IMPLEMENT_SERIAL(vcSnapGrid, CObject, 1)

namespace {

constexpr std::int32_t kVersion = 1;

const QString kSection = QStringLiteral("vcSnapGrid");

vcSnapGrid::Settings& SharedSettings()
{
    // The grid's settings are the program's, as the Parts make them.
    static vcSnapGrid::Settings settings;
    return settings;
}

QString SpacingKey()
{
    return IsMetricUnits() ? QStringLiteral("vcSnapGridSpacingMM") : QStringLiteral("vcSnapGridSpacingInches");
}

} // namespace

std::unique_ptr<vcSnapGrid> vcSnapGrid::ForDocument()
{
    Settings& shared = SharedSettings();
    if (shared.spacing == 0.0)
        shared.spacing = IsMetricUnits() ? kDefaultSpacingMM : kDefaultSpacingInches;
    LoadSettings();
    return std::make_unique<vcSnapGrid>();
}

const vcSnapGrid::Settings& vcSnapGrid::Shared()
{
    return SharedSettings();
}

void vcSnapGrid::SetShared(const Settings& settings)
{
    SharedSettings() = settings;
}

void vcSnapGrid::SetVisible(bool visible)
{
    SharedSettings().visible = visible;
}

void vcSnapGrid::SetSnap(bool snap)
{
    SharedSettings().snap = snap;
}

void vcSnapGrid::SetSpacing(double spacing)
{
    SharedSettings().spacing = spacing;
}

bool vcSnapGrid::IsSnapActive()
{
    const Settings& shared = SharedSettings();
    return shared.snap && shared.spacing > 0.0;
}

void vcSnapGrid::LoadSettings()
{
    Settings& shared = SharedSettings();
    shared.visible = GetProfileBool(kSection, QStringLiteral("vcSnapGridVisible"), shared.visible);
    shared.snap = GetProfileBool(kSection, QStringLiteral("vcSnapGridDoSnap"), shared.snap);
    const double spacing = GetProfileDouble(kSection, SpacingKey(), shared.spacing);
    // A hand-edited profile must not put an unusable spacing into drawing.
    if (std::isfinite(spacing))
        shared.spacing = spacing;
}

void vcSnapGrid::SaveSettings()
{
    const Settings& shared = SharedSettings();
    WriteProfileIntValue(kSection, QStringLiteral("vcSnapGridVersion"), 1);
    WriteProfileBool(kSection, QStringLiteral("vcSnapGridVisible"), shared.visible);
    WriteProfileBool(kSection, QStringLiteral("vcSnapGridDoSnap"), shared.snap);
    WriteProfileDouble(kSection, SpacingKey(), shared.spacing);
}

void vcSnapGrid::ApplyLoaded()
{
    if (loaded_)
        SharedSettings() = *loaded_;
}

void vcSnapGrid::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const Settings& shared = SharedSettings();
        ar << kVersion << shared.visible << shared.snap << shared.spacing;
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version > kVersion || version < 1)
        throw StringException("vcSnapGrid::Serialize - wrong version");
    Settings read;
    ar >> read.visible >> read.snap >> read.spacing;
    if (!std::isfinite(read.spacing))
        throw ArchiveException(ArchiveException::Cause::badValue, "vcSnapGrid: the spacing is not a number");
    loaded_ = read;
}
