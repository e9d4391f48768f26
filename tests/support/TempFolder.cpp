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
