/*
 * Passes doubles to and from the profile helpers with the section fixed, so that callers give only
 * a key.
 */
#include "forms/edit/CircleFormSettings.h"

#include "util/ProfileSettings.h"

namespace {
const QString kSection = QStringLiteral("uiCircleForm");
} // namespace

double GetCircleFormSettingDouble(const QString& key, double defaultValue)
{
    return GetProfileDouble(kSection, key, defaultValue);
}

void WriteCircleFormSettingDouble(const QString& key, double value)
{
    WriteProfileDouble(kSection, key, value);
}
