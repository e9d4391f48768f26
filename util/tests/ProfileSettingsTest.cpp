// The settings profile, run under a comma-decimal locale.

#include "util/ProfileIni.h"
#include "util/ProfileSettings.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"
#include "util/tests/SpanishLocale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <unistd.h>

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

// The profile is read and written by our own INI code, in the dialect of
// Qt's INI settings, which wrote the users' profiles before and judges
// here: what it wrote, we read; what we write, it reads the same.
TEST_F(ProfileSettings, QtsIniSettingsAndOursReadEachOthersFiles)
{
    const QString texts[] = {
        QStringLiteral("plain"), QString(), QStringLiteral(" blank at both ends "), QStringLiteral("a, b; c = d"),
        QStringLiteral("@starts with at"), QStringLiteral("@@twice"), QStringLiteral("quote \" and \\ back"),
        QString::fromUtf8("Máquina ñ € 中"), QStringLiteral("line\nbreak\ttab\r"), QString(QChar(1)) + "7f",
        QStringLiteral("trailing\\"), QStringLiteral("%41 not a key escape"), QStringLiteral("#hash ;semi"),
    };
    const QString keys[] = {QStringLiteral("Simple"), QString::fromUtf8("Clave ñ"), QStringLiteral("with space"),
                            QStringLiteral("a%b"), QString::fromUtf8("中文")};
    const QString sections[] = {QStringLiteral("uiSheetForm"), QString::fromUtf8("Sección é"), QStringLiteral("General")};

    ProfileSections ours;
    int n = 0;
    {
        QSettings qt(profile.iniPath(), QSettings::IniFormat);
        for (const QString& section : sections)
            for (const QString& key : keys) {
                const QString& text = texts[n++ % std::size(texts)];
                qt.setValue(section + "/" + key, text);
                ours[section][key] = text;
            }
    }
    // Every value, one by one, so that a difference names its key.
    const auto expectSame = [&ours](const ProfileSections& read) {
        for (const auto& [section, entries] : ours)
            for (const auto& [key, text] : entries) {
                const auto found = read.find(section);
                ASSERT_NE(found, read.end()) << qPrintable(section);
                EXPECT_EQ(found->second.count(key) ? found->second.at(key) : QStringLiteral("(absent)"), text)
                    << qPrintable(section + "/" + key);
            }
        EXPECT_EQ(read.size(), ours.size());
    };
    QFile written(profile.iniPath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    expectSame(ParseProfileIni(written.readAll()));

    const QString mine = profile.iniPath() + ".ours.ini";
    QFile out(mine);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(FormatProfileIni(ours));
    out.close();
    QSettings qt(mine, QSettings::IniFormat);
    for (const auto& [section, entries] : ours)
        for (const auto& [key, text] : entries)
            EXPECT_EQ(qt.value(section + "/" + key).toString(), text) << qPrintable(section + "/" + key);
    expectSame(ParseProfileIni(FormatProfileIni(ours)));
}

// A write the settings writer cannot store is said once for the writes that
// fail in a row, naming the file and the reason, and the file already
// stored stays whole. Root writes into a folder
// whatever its mode, so there the profile is pointed into a folder of a
// read-only file system instead.
TEST_F(ProfileSettings, ASettingThatCannotBeStoredIsSaidOnceAndTheFileIsKept)
{
    utRecordingMessageSink sink;
    WriteProfileIntValue("Settings", "Kept", 4);
    ASSERT_TRUE(sink.Messages().empty());
    const QString folder = QFileInfo(profile.iniPath()).absolutePath();
    const bool root = geteuid() == 0;
    if (root)
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("/proc/self/no-settings"));
    else
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

    WriteProfileIntValue("Settings", "Lost", 5);
    WriteProfileStringValue("Machines", "Current", QStringLiteral("Fresadora"));
    WriteProfileDouble("uiStarForm", "Radius", 1.5);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.startsWith(QString::fromUtf8("No se han podido guardar los ajustes")))
        << sink.Messages()[0].text.toStdString();
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("Dravon Zentaro.ini")));
    QSettings stored(profile.iniPath(), QSettings::IniFormat);
    EXPECT_EQ(stored.value("Settings/Kept").toInt(), 4);
    EXPECT_FALSE(stored.contains("Settings/Lost"));
}

} // namespace
