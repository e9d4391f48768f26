#include "util/ProfileSettings.h"

#include "util/MessageBoxes.h"
#include "util/NumberFormat.h"
#include "resources/StringTable.h"

#include <QSettings>

#include <atomic>
#include <functional>

using namespace dz::util;

namespace {

constexpr int kDoubleDecimals = 10;
constexpr int kAbsentIntMarker = -123245;
const char* const kAbsentStringMarker = "dummy string to check";

QSettings Profile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Korvane"),
                     QStringLiteral("Dravon Zentaro"));
}

QString Key(const QString& section, const QString& entry)
{
    return section + QLatin1Char('/') + entry;
}

// A setting the writer could not store (a full disk, a folder that cannot
// be written) is said once a run: every later write would fail the same way,
// and a message at each would stop the user at every click.
constexpr int kSettingNotStored = 3081;
std::atomic<bool> reported{false};

void Store(const std::function<void(QSettings&)>& change)
{
    QSettings profile = Profile();
    change(profile);
    profile.sync();
    if (profile.status() == QSettings::NoError || reported.exchange(true))
        return;
    MessageBoxText(dz::resources::ResourceString(kSettingNotStored, profile.fileName()), MB_ICONEXCLAMATION);
}

} // namespace

void dz::util::WriteProfileIntValue(const QString& section, const QString& entry, int value)
{
    Store([&](QSettings& profile) { profile.setValue(Key(section, entry), value); });
}

int dz::util::GetProfileIntValue(const QString& section, const QString& entry, int defaultValue)
{
    const QVariant stored = Profile().value(Key(section, entry));
    if (!stored.isValid())
        return defaultValue;
    bool ok = false;
    const int value = stored.toString().trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

void dz::util::WriteProfileBool(const QString& section, const QString& entry, bool value)
{
    WriteProfileIntValue(section, entry, value ? 1 : 0);
}

bool dz::util::GetProfileBool(const QString& section, const QString& entry, bool defaultValue)
{
    return GetProfileIntValue(section, entry, defaultValue ? 1 : 0) != 0;
}

void dz::util::WriteProfileStringValue(const QString& section, const QString& entry, const QString& value)
{
    Store([&](QSettings& profile) {
        if (value.isNull())
            profile.remove(Key(section, entry));
        else
            profile.setValue(Key(section, entry), value);
    });
}

QString dz::util::GetProfileStringValue(const QString& section, const QString& entry, const QString& defaultValue)
{
    const QVariant stored = Profile().value(Key(section, entry));
    return stored.isValid() ? stored.toString() : defaultValue;
}

void dz::util::WriteProfileDouble(const QString& section, const QString& entry, double value)
{
    WriteProfileStringValue(section, entry, FormatFixed(value, kDoubleDecimals));
}

double dz::util::GetProfileDouble(const QString& section, const QString& entry, double defaultValue)
{
    const QVariant stored = Profile().value(Key(section, entry));
    if (!stored.isValid())
        return defaultValue;
    const QString text = stored.toString();
    if (text.isEmpty())
        return defaultValue;
    return ScanDouble(text).value_or(defaultValue);
}

bool dz::util::ProfileIntExists(const QString& section, const QString& entry)
{
    return GetProfileIntValue(section, entry, kAbsentIntMarker) != kAbsentIntMarker;
}

bool dz::util::ProfileStringExists(const QString& section, const QString& entry)
{
    const QString marker = QString::fromLatin1(kAbsentStringMarker);
    return GetProfileStringValue(section, entry, marker) != marker;
}
