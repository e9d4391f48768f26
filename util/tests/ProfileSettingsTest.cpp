// The settings profile, run under a comma-decimal locale.

#include "util/ProfileSettings.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"
#include "util/tests/SpanishLocale.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

using namespace dz::util;

namespace {

class ProfileSettings : public SpanishLocale {
protected:
    ScopedTestProfile profile;

    QString StoredText(const QString& key) const
    {
        QSettings raw(profile.iniPath(), QSettings::IniFormat);
        return raw.value(key).toString();
    }
};

TEST_F(ProfileSettings, DoublesAreStoredWithTenDecimalsAndAPoint)
{
    WriteProfileDouble("uiStarForm", "Radius", 1.25);
    EXPECT_EQ(StoredText("uiStarForm/Radius"), QStringLiteral("1.2500000000"));
    EXPECT_EQ(GetProfileDouble("uiStarForm", "Radius", 0.0), 1.25);

    QFile file(profile.iniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray ini = file.readAll();
    EXPECT_TRUE(ini.contains("[uiStarForm]")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Radius=1.2500000000")) << ini.toStdString();
}

// An absent entry gives its default exactly, not rounded to six decimals as
// text would round it.
TEST_F(ProfileSettings, AbsentDoubleGivesTheDefaultExactly)
{
    EXPECT_EQ(GetProfileDouble("uiStarForm", "Missing", 0.1234567), 0.1234567);
    WriteProfileStringValue("uiStarForm", "Empty", "");
    EXPECT_EQ(GetProfileDouble("uiStarForm", "Empty", 0.1234567), 0.1234567);
    WriteProfileStringValue("uiStarForm", "Junk", "abc");
    EXPECT_EQ(GetProfileDouble("uiStarForm", "Junk", 3.5), 3.5);
}

TEST_F(ProfileSettings, IntsBoolsAndExistence)
{
    EXPECT_FALSE(ProfileIntExists("Settings", "Count"));
    WriteProfileIntValue("Settings", "Count", 0);
    EXPECT_TRUE(ProfileIntExists("Settings", "Count"));
    EXPECT_EQ(GetProfileIntValue("Settings", "Count", 5), 0);
    EXPECT_EQ(GetProfileIntValue("Settings", "Other", 5), 5);

    WriteProfileIntValue("Settings", "Flag", 7);
    EXPECT_TRUE(GetProfileBool("Settings", "Flag", false));
    WriteProfileBool("Settings", "Flag", false);
    EXPECT_EQ(GetProfileIntValue("Settings", "Flag", 9), 0);
    EXPECT_TRUE(GetProfileBool("Settings", "Absent", true));

    // The marker values themselves count as absent.
    WriteProfileIntValue("Settings", "Marker", -123245);
    EXPECT_FALSE(ProfileIntExists("Settings", "Marker"));
}

TEST_F(ProfileSettings, StringsAndDeletion)
{
    EXPECT_FALSE(ProfileStringExists("Machines", "Current"));
    WriteProfileStringValue("Machines", "Current", QString::fromUtf8("Máquina 1"));
    EXPECT_TRUE(ProfileStringExists("Machines", "Current"));
    EXPECT_EQ(GetProfileStringValue("Machines", "Current", ""), QString::fromUtf8("Máquina 1"));
    WriteProfileStringValue("Machines", "Current", QString());
    EXPECT_FALSE(ProfileStringExists("Machines", "Current"));
    EXPECT_EQ(GetProfileStringValue("Machines", "Current", "def"), QStringLiteral("def"));
}

} // namespace
