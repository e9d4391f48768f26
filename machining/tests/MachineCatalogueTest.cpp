// The machine catalogue on temporary installation trees: listing, sorting,
// the selection kept in the profile, the two database modes that drop
// machines and materials, directive files and the menu items.

#include "machining/mcMachineCatalogue.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace dz::util;

namespace {

// Lays out an installation on disk that the catalogue can be pointed at. Each machine is a folder
// under Machines/, and its .cfg and .tool_db files repeat the folder's name, as do the material
// databases one level further down.
class Installation {
public:
    // Ends in a slash because both the helpers below and the expected paths in the tests append
    // relative paths to it directly.
    QString Folder() const { return folder_.path() + QStringLiteral("/"); }
    // The test on cfg is for null, not for empty: the default argument writes no .cfg at all,
    // while an empty but non-null array would create an empty file. With name A and database true
    // the result is Machines/A/A.tool_db.
    void Machine(const QString& name, const QByteArray& cfg = QByteArray(), bool database = false)
    {
        const QString dir = Folder() + QStringLiteral("Machines/") + name;
        QDir().mkpath(dir);
        if (!cfg.isNull())
            Write(dir + QStringLiteral("/") + name + QStringLiteral(".cfg"), cfg);
        if (database)
            Write(dir + QStringLiteral("/") + name + QStringLiteral(".tool_db"), QByteArray(8, '\0'));
    }
    // mkpath creates missing parents, so this also makes the machine's folder if Machine() was not
    // called first. Without a database just the empty material folder is left.
    void Material(const QString& machine, const QString& material, bool database)
    {
        const QString dir = Folder() + QStringLiteral("Machines/") + machine + QStringLiteral("/Materials/") + material;
        QDir().mkpath(dir);
        if (database)
            Write(dir + QStringLiteral("/") + material + QStringLiteral(".tool_db"), QByteArray(8, '\0'));
    }

private:
    // Returns void because ASSERT_TRUE needs that. A failed open leaves this function but not the
    // calling test, which goes on without the file. The QFile destructor closes the file, so its
    // bytes are on disk before a catalogue looks for them.
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    TempFolder folder_;
};

const QString kSection = QStringLiteral("Machines");
const QString kSelected = QStringLiteral("SelectedMachine");

} // namespace

// The installation folder exists but holds no Machines folder, so there is nothing to list. That
// ends in one message and a fallback to the shared tool database, which can still be edited.
TEST(MachineCatalogue, NoMachinesFolder)
{
    ScopedTestProfile profile;
    utRecordingMessageSink messages;
    Installation install;
    mcMachineCatalogue catalogue;
    EXPECT_FALSE(catalogue.Initialise(QString(), mcMachineCatalogue::kAllMachines, install.Folder()));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("No valid machine tool databases found!"));
    // kAllMachines was asked for; after the failure the mode reads kShared, and the null file name
    // has become tools.tool_db in the path.
    EXPECT_EQ(catalogue.GetMode(), mcMachineCatalogue::kShared);
    EXPECT_EQ(catalogue.GetToolDatabasePath(), install.Folder() + QStringLiteral("ToolDatabase/tools.tool_db"));
    EXPECT_FALSE(catalogue.HasMachines());
    EXPECT_TRUE(catalogue.CanEditToolDatabase());
    EXPECT_FALSE(catalogue.Initialise(QString(), 3, QString()));
}

TEST(MachineCatalogue, SortedByCodeUnitsWithTheSelectionKept)
{
    ScopedTestProfile profile;
    Installation install;
    // 'Z' is 0x5A and 'a' is 0x61, so by code units Zeta comes before alfa. A sort that ignored
    // case would put alfa first.
    for (const char* name : {"alfa", "Zeta", "mill"})
        install.Machine(QString::fromLatin1(name));
    // Has to be in the profile before Initialise, which looks the stored name up among the
    // machines it found.
    WriteProfileStringValue(kSection, kSelected, QStringLiteral("Gone"));
    mcMachineCatalogue catalogue;
    ASSERT_TRUE(catalogue.Initialise(QStringLiteral("tools.tool_db"), 3, install.Folder()));
    EXPECT_EQ(catalogue.GetMachineNames(), (QStringList{"Zeta", "alfa", "mill"}));
    EXPECT_EQ(catalogue.GetMachineCount(), 3);
    // A stale name selects the first machine and is written back.
    EXPECT_EQ(catalogue.GetSelectedMachineName(), QStringLiteral("Zeta"));
    EXPECT_EQ(GetProfileStringValue(kSection, kSelected, QString()), QStringLiteral("Zeta"));
    // The index lookup trims blanks and ignores case, whereas the lookup by name wants the exact
    // text. The same argument therefore gives 2 here and nullptr on the next line.
    EXPECT_EQ(catalogue.FindMachineIndex(QStringLiteral(" MILL ")), 2);
    EXPECT_EQ(catalogue.FindMachineByName(QStringLiteral(" MILL ")), nullptr);
    EXPECT_NE(catalogue.FindMachineByName(QStringLiteral("mill")), nullptr);
    EXPECT_EQ(catalogue.FindMachineIndex(QString()), -1);

    // The position is the command id less the first id: 32099 gives -1 and no machine, 32101 gives
    // 1, which is alfa in the sorted list.
    EXPECT_EQ(catalogue.GetMachineByCommandId(32100, 32099), nullptr);
    mcMachineData* alfa = catalogue.GetMachineByCommandId(32100, 32101);
    ASSERT_TRUE(alfa);
    catalogue.SelectMachine(alfa);
    EXPECT_EQ(GetProfileStringValue(kSection, kSelected, QString()), QStringLiteral("alfa"));
    // Carries the name of a listed machine but is a separate object. Selecting it must change
    // nothing, so a matching name is not enough.
    mcMachineData stranger(QStringLiteral("mill"), install.Folder());
    catalogue.SelectMachine(&stranger);
    EXPECT_EQ(catalogue.GetSelectedMachine(), alfa);

    const auto items = catalogue.AddMachinesToMenu(32100);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2], (std::pair<int, QString>{32102, QStringLiteral("mill")}));
    EXPECT_EQ(catalogue.GetToolDatabasePath(), install.Folder() + QStringLiteral("ToolDatabase/tools.tool_db"));

    // The profile's name wins over an override of one character.
    mcMachineCatalogue again;
    ASSERT_TRUE(again.Initialise(QString(), 3, install.Folder(), QStringLiteral("z")));
    EXPECT_EQ(again.GetSelectedMachineName(), QStringLiteral("alfa"));
    mcMachineCatalogue overridden;
    // The profile still says alfa, yet this longer override wins, and it matches mill although the
    // case differs.
    ASSERT_TRUE(overridden.Initialise(QString(), 3, install.Folder(), QStringLiteral("MILL")));
    EXPECT_EQ(overridden.GetSelectedMachineName(), QStringLiteral("mill"));
}

TEST(MachineCatalogue, ModeOneDropsMachinesWithoutADatabase)
{
    ScopedTestProfile profile;
    utRecordingMessageSink messages;
    Installation install;
    install.Machine(QStringLiteral("A"), QByteArray(), true);
    install.Machine(QStringLiteral("B"));
    mcMachineCatalogue catalogue;
    ASSERT_TRUE(catalogue.Initialise(QString(), mcMachineCatalogue::kPerMachine, install.Folder()));
    // B is dropped with one message giving the path where its database was expected. Initialise
    // still succeeds because A is left.
    EXPECT_EQ(catalogue.GetMachineNames(), QStringList{"A"});
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              QStringLiteral("Machine:B does not contain a tool database file\n") + install.Folder()
                  + QStringLiteral("Machines/B/B.tool_db"));
    // In this mode the path follows the selected machine, here the sole one that remained.
    EXPECT_EQ(catalogue.GetToolDatabasePath(), install.Folder() + QStringLiteral("Machines/A/A.tool_db"));
}

TEST(MachineCatalogue, ModeTwoDropsMaterialsWithoutADatabase)
{
    ScopedTestProfile profile;
    utRecordingMessageSink messages;
    Installation install;
    // The machine itself has no database. The single message expected below concerns Acero, so
    // this mode does not report the machine's own lack of one.
    install.Machine(QStringLiteral("M"));
    install.Material(QStringLiteral("M"), QStringLiteral("Roble"), true);
    install.Material(QStringLiteral("M"), QStringLiteral("Acero"), false);
    install.Material(QStringLiteral("M"), QStringLiteral("Latón"), true);
    mcMachineCatalogue catalogue;
    // The wanted material is matched after trimming and without regard to case. Roble is second in
    // the sorted list, so a fallback to the first entry would show up as Latón.
    ASSERT_TRUE(catalogue.Initialise(QString(), mcMachineCatalogue::kPerMaterial, install.Folder(), QString(),
                                     QStringLiteral(" roble ")));
    EXPECT_EQ(catalogue.GetMaterialNames(), (QStringList{QStringLiteral("Latón"), QStringLiteral("Roble")}));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.startsWith(
        QStringLiteral("Machine:M does not contain a tool database file for material Acero\n")));
    EXPECT_EQ(catalogue.GetSelectedMaterialName(), QStringLiteral("Roble"));
    EXPECT_EQ(catalogue.GetToolDatabasePath(),
              install.Folder() + QStringLiteral("Machines/M/Materials/Roble/Roble.tool_db"));
}

TEST(MachineCatalogue, DirectivesKeepWhatCameBeforeABadLine)
{
    ScopedTestProfile profile;
    utRecordingMessageSink messages;
    Installation install;
    // A directive is a type letter, a bar, then name=value; S values are read back with GetString
    // and B values with GetBool. The third line has no bar and ends the reading, but the two
    // directives before it stay in force.
    install.Machine(QStringLiteral("Tavik"),
                    "S|PrinterDriverName=Dravon X\nB|SupportsRotary=1\nthis is no directive\nB|CanEditToolDatabase=0\n");
    install.Machine(QStringLiteral("Locked"), "B|CanEditToolDatabase=0\n");
    mcMachineCatalogue catalogue;
    // Locked sorts before Tavik, so the override is needed to make Tavik the selected machine.
    ASSERT_TRUE(catalogue.Initialise(QString(), 3, install.Folder(), QStringLiteral("Tavik")));
    ASSERT_EQ(messages.Messages().size(), 1u);
    mcMachineData* tavik = catalogue.GetSelectedMachine();
    ASSERT_TRUE(tavik);
    EXPECT_EQ(tavik->Parameters().GetString(QStringLiteral("PrinterDriverName"), QString()),
              QStringLiteral("Dravon X"));
    EXPECT_TRUE(tavik->Parameters().GetBool(QStringLiteral("SupportsRotary"), false));
    EXPECT_TRUE(catalogue.CanEditToolDatabase());  // the directive after the bad line was not read
    // The right to edit belongs to the selected machine, so changing the selection changes the
    // answer without another Initialise.
    catalogue.SelectMachine(catalogue.FindMachineByName(QStringLiteral("Locked")));
    EXPECT_FALSE(catalogue.CanEditToolDatabase());
}
