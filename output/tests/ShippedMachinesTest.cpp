// The machines the program ships against the post-processors it ships:
// every directive file names posts that exist and suit the machine (plate
// keys a post that does not wind; rotary keys, only on a machine with a
// rotary axis, a post that winds the axis the machine wraps; a post that
// prints direct exactly when the machine names a printer driver, whose
// queue description carries that driver name).

#include "machining/mcMachineCatalogue.h"
#include "machining/mcMachineData.h"
#include "output/mcPostProcessorList.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString kData = QStringLiteral(DZ_SOURCE_DIR "/data/");

// The driver name a queue made from the machine's description shows.
QString QueueDriverName(const QString& machine)
{
    QFile ppd(kData + QStringLiteral("Printers/") + machine + QStringLiteral(".ppd"));
    if (!ppd.open(QIODevice::ReadOnly))
        return QString();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^\\*NickName: \"([^\"]*)\""), QRegularExpression::MultilineOption)
            .match(QString::fromLatin1(ppd.readAll()));
    return match.captured(1);
}

} // namespace

TEST(ShippedMachines, EachNamesPostsThatExistAndSuitIt)
{
    const struct {
        const char* name;
        const char* plate;
        const char* rotary;  // none without a rotary axis
    } machines[] = {
        {"Router G-code mm", "GCode_mm_arcs", "GCode_mm_rotary_Y"},
        {"Tavik-A", "Tavik-A", nullptr},
        {"Tavik-B", "Tavik-B", "Tavik-B_Rotary"},
    };
    ScopedTestProfile profile;
    utRecordingMessageSink messages;
    mcPostProcessorList posts;
    ASSERT_TRUE(posts.Load(kData + QStringLiteral("DravonPostP")));
    mcMachineCatalogue catalogue;
    ASSERT_TRUE(catalogue.Initialise(QStringLiteral("tools.tool_db"), mcMachineCatalogue::kAllMachines, kData));
    EXPECT_TRUE(messages.Messages().empty());

    QStringList listed;
    for (const auto& m : machines) {
        SCOPED_TRACE(m.name);
        listed.push_back(QString::fromLatin1(m.name));
        const mcMachineData* machine = catalogue.FindMachineByName(QString::fromLatin1(m.name));
        ASSERT_TRUE(machine);
        const utParameterList& parameters = machine->Parameters();
        const QString driver = parameters.GetString(QStringLiteral("PrinterDriverName"), QString());
        if (!driver.isEmpty())
            EXPECT_EQ(QueueDriverName(QString::fromLatin1(m.name)), driver);
        const bool rotary = parameters.GetBool(QStringLiteral("SupportsRotary"), false);
        EXPECT_EQ(rotary, m.rotary != nullptr);
        const bool wrapY = parameters.GetBool(QStringLiteral("WrapYAxis"), true);
        for (const char* kind : {"PP_Default_", "PP_QuickEngrave_"}) {
            SCOPED_TRACE(kind);
            const QString plate = parameters.GetString(QLatin1String(kind) + QStringLiteral("Plate"), QString());
            const mcPostPInfo* platePost = posts.FindByFileName(plate);
            ASSERT_TRUE(platePost) << plate.toStdString();
            EXPECT_EQ(platePost->stem, QString::fromLatin1(m.plate));
            EXPECT_FALSE(platePost->wrapX || platePost->wrapY);
            EXPECT_EQ(platePost->printDirect, !driver.isEmpty());

            const QString rotaryName = parameters.GetString(QLatin1String(kind) + QStringLiteral("Rotary"), QString());
            if (!rotary) {
                EXPECT_TRUE(rotaryName.isEmpty());
                continue;
            }
            const mcPostPInfo* rotaryPost = posts.FindByFileName(rotaryName);
            ASSERT_TRUE(rotaryPost) << rotaryName.toStdString();
            EXPECT_EQ(rotaryPost->stem, QString::fromLatin1(m.rotary));
            EXPECT_EQ(rotaryPost->wrapY, wrapY);
            EXPECT_EQ(rotaryPost->wrapX, !wrapY);
            EXPECT_EQ(rotaryPost->printDirect, !driver.isEmpty());
        }
    }
    EXPECT_EQ(QDir(kData + QStringLiteral("Machines")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), listed)
        << "every shipped machine is in the table";
}
