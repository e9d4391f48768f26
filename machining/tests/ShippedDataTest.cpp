// The data the program ships: the tool database is what the generator
// writes, holds usable metric tools of every kind with the ones later
// features pick, and the machines read with their printer drivers.

#include "machining/mcMachineCatalogue.h"
#include "machining/mcToolDatabaseFile.h"
#include "tests/support/TempFolder.h"
#include "tools/MakeToolDatabase/ShippedTools.h"

#include <QFile>

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks the data folder in the source tree against the code that generates and reads it, so a
// changed data file or generator shows up here. One test compares the tool database byte for byte
// with freshly written output and then reads the same bytes back; the other loads the machine
// catalogue from the folder and looks up single parameters. The path ends in a slash because the
// relative names are appended to it directly.
const QString kData = QStringLiteral(DZ_SOURCE_DIR "/data/");

} // namespace

TEST(ShippedData, ToolDatabaseIsTheGeneratorsOutput)
{
    QFile file(kData + QStringLiteral("ToolDatabase/tools.tool_db"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    // Any change to MakeShippedTools or to the written format makes this fail until the stored
    // file is generated again.
    EXPECT_EQ(stored, dz::machining::WriteToolDatabase(MakeShippedTools())) << "run tools/MakeToolDatabase again";

    mcToolList tools;
    ASSERT_EQ(dz::machining::ReadToolDatabase(stored, tools), mcToolDatabaseRead::ok);
    // A set counts each tool type once however many tools share it, so the nine expected below are
    // distinct types.
    std::set<mcToolType> kinds;
    bool vbit60 = false;
    bool endMill6 = false;
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool->GetName().toStdString());
        EXPECT_TRUE(tool->InMM());
        EXPECT_TRUE(tool->HasShape());
        EXPECT_TRUE(tool->GetData().Validate({}));
        kinds.insert(tool->GetType());
        // Name, type and angle must all match on the same tool, and the angle exactly. The flag
        // gathers over the loop, so the position in the list does not matter.
        vbit60 |= tool->GetName() == QStringLiteral("V-Bit 60") && tool->GetType() == mcToolType::VBit
                  && tool->GetAngle() == 60.0;
        endMill6 |= tool->GetType() == mcToolType::EndMill && tool->GetData().ToolDia == 6.0;
    }
    EXPECT_EQ(kinds.size(), 9u);
    EXPECT_TRUE(vbit60);
    EXPECT_TRUE(endMill6);
}

TEST(ShippedData, MachinesNameTheirPrinterDrivers)
{
    // Lives to the end of the test, so it covers everything the catalogue does.
    ScopedTestProfile profile;
    mcMachineCatalogue catalogue;
    ASSERT_TRUE(catalogue.Initialise(QStringLiteral("tools.tool_db"), 3, kData));
    EXPECT_EQ(catalogue.GetMachineNames(), (QStringList{"Router G-code mm", "Tavik-A", "Tavik-B"}));
    EXPECT_EQ(catalogue.GetToolDatabasePath(), kData + QStringLiteral("ToolDatabase/tools.tool_db"));
    for (const char* name : {"Tavik-A", "Tavik-B"}) {
        const mcMachineData* machine = catalogue.FindMachineByName(QString::fromLatin1(name));
        ASSERT_TRUE(machine);
        // The fallback is an empty string, so a missing entry fails the comparison instead of
        // passing unnoticed.
        EXPECT_EQ(machine->Parameters().GetString(QStringLiteral("PrinterDriverName"), QString()),
                  QStringLiteral("Dravon ") + QString::fromLatin1(name));
    }
    // The pointer can be used without a check, because the loop above has already ended the test
    // if this machine was not found. The false fallback makes a missing entry fail.
    EXPECT_TRUE(catalogue.FindMachineByName(QStringLiteral("Tavik-B"))
                    ->Parameters()
                    .GetBool(QStringLiteral("SupportsRotary"), false));
    // The router saves files through the millimetre post with arcs.
    const mcMachineData* router = catalogue.FindMachineByName(QStringLiteral("Router G-code mm"));
    ASSERT_TRUE(router);
    EXPECT_EQ(router->Parameters().GetString(QStringLiteral("PP_Default_Plate"), QString()),
              QStringLiteral("GCode_mm_arcs.pp"));
    // Tells the router from the two printers: it must not hold a driver name at all, not even an
    // empty one.
    EXPECT_FALSE(router->Has(QStringLiteral("PrinterDriverName"), utp_String));
}
