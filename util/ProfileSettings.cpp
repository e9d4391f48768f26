#include "util/ProfileSettings.h"

#include "util/NumberFormat.h"

#include <QSettings>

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

} // namespace

void WriteProfileIntValue(const QString& section, const QString& entry, int value)
{
    Profile().setValue(Key(section, entry), value);
}

int GetProfileIntValue(const QString& section, const QString& entry, int defaultValue)
{
    const QVariant stored = Profile().value(Key(section, entry));
    if (!stored.isValid())
        return defaultValue;
    bool ok = false;
    const int value = stored.toString().trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

void WriteProfileBool(const QString& section, const QString& entry, bool value)
{
    WriteProfileIntValue(section, entry, value ? 1 : 0);
}

bool GetProfileBool(const QString& section, const QString& entry, bool defaultValue)
{
    return GetProfileIntValue(section, entry, defaultValue ? 1 : 0) != 0;
}

void WriteProfileStringValue(const QString& section, const QString& entry, const QString& value)
{
    QSettings profile = Profile();
    if (value.isNull())
        profile.remove(Key(section, entry));
    else
        profile.setValue(Key(section, entry), value);
}

QString GetProfileStringValue(const QString& section, const QString& entry, const QString& defaultValue)
{
    const QVariant stored = Profile().value(Key(section, entry));
    return stored.isValid() ? stored.toString() : defaultValue;
}

void WriteProfileDouble(const QString& section, const QString& entry, double value)
{
    WriteProfileStringValue(section, entry, FormatFixed(value, kDoubleDecimals));
}

double GetProfileDouble(const QString& section, const QString& entry, double defaultValue)
{
    const QVariant stored = Profile().value(Key(section, entry));
    if (!stored.isValid())
        return defaultValue;
    const QString text = stored.toString();
    if (text.isEmpty())
        return defaultValue;
    return ScanDouble(text).value_or(defaultValue);
}

bool ProfileIntExists(const QString& section, const QString& entry)
{
    return GetProfileIntValue(section, entry, kAbsentIntMarker) != kAbsentIntMarker;
}

bool ProfileStringExists(const QString& section, const QString& entry)
{
    const QString marker = QString::fromLatin1(kAbsentStringMarker);
    return GetProfileStringValue(section, entry, marker) != marker;
}
