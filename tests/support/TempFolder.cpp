/*
 * Redirects process-wide settings and data locations into temporary folders, and puts them back on
 * destruction. Scopes of the same kind must not overlap out of order, since each changes state
 * shared by the whole process.
 */
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

TempFolder::TempFolder() = default;

ScopedTestProfile::ScopedTestProfile()
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_.path());
}

ScopedTestProfile::~ScopedTestProfile()
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString ScopedTestProfile::iniPath() const
{
    return folder_.file(QStringLiteral("Korvane/Dravon Zentaro.ini"));
}

ScopedUserData::ScopedUserData() : hadValue_(qEnvironmentVariableIsSet("XDG_DATA_HOME")), previous_(qgetenv("XDG_DATA_HOME"))
{
    // In test mode QStandardPaths ignores XDG_DATA_HOME, so the redirect needs it off.
    QStandardPaths::setTestModeEnabled(false);
    qputenv("XDG_DATA_HOME", folder_.path().toLocal8Bit());
}

ScopedUserData::~ScopedUserData()
{
    // A variable that was set but empty is restored as such, not removed.
    if (hadValue_)
        qputenv("XDG_DATA_HOME", previous_);
    else
        qunsetenv("XDG_DATA_HOME");
}
