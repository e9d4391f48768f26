// The toolpath model's start-up step and menu: the machine catalogue of the
// installation with the engravers' printer drivers, the "&Máquinas" menu
// whose items select a machine, and the services registered while the
// program runs.

#include "AppTestSupport.h"
#include "app/MachiningHooks.h"
#include "app/MainFrame.h"
#include "machining/mcMachineCatalogue.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcToolpathServices.h"
#include "util/ProfileSettings.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace dz::machining;

// The application is built by hand rather than through fixture.Start(), so that MachiningHooks can
// be added before InitInstance. The fixture stays outside the inner block, since its install
// folder and message sink must outlive the application.
TEST(MachiningHooks, CatalogueMenuAndServices)
{
    AppFixture fixture;
    CopyShippedMachine(fixture.InstallFolder(), QStringLiteral("Tavik-A"));
    CopyShippedMachine(fixture.InstallFolder(), QStringLiteral("Tavik-B"));
    // A machine without a directive file still gets its printer driver.
    QDir().mkpath(fixture.InstallFolder() + QStringLiteral("Machines/Tavik-Z"));
    {
        KorvaneApp app(fixture.environment);
        app.AddStartupHooks(std::make_unique<MachiningHooks>(app));
        ASSERT_TRUE(app.InitInstance({QStringLiteral("dravon-zentaro")}));

        const mcMachineCatalogue& catalogue = TheMachineCatalogue();
        // Tavik-Z is only an empty folder and is listed all the same. The order matters below:
        // menu positions and command numbers both count along this list.
        ASSERT_EQ(catalogue.GetMachineNames(), (QStringList{"Tavik-A", "Tavik-B", "Tavik-Z"}));
        EXPECT_EQ(catalogue.GetToolDatabasePath(), fixture.InstallFolder() + QStringLiteral("ToolDatabase/tools.tool_db"));
        // The result is dereferenced unchecked; the ASSERT above guarantees that Tavik-B is
        // listed. The empty default makes a missing parameter fail the comparison.
        EXPECT_EQ(catalogue.FindMachineByName(QStringLiteral("Tavik-B"))
                      ->Parameters()
                      .GetString(QStringLiteral("PrinterDriverName"), QString()),
                  QStringLiteral("Dravon Tavik-B"));

        MainFrame* frame = app.GetMainFrame();
        ASSERT_TRUE(frame);
        QMenu* machines = frame->FindMenu(QStringLiteral("&Máquinas"));
        ASSERT_TRUE(machines);
        QStringList items;
        for (QAction* action : machines->actions())
            items.push_back(action->text());
        EXPECT_EQ(items, (QStringList{"Tavik-A", "Tavik-B", "Tavik-Z"}));
        // Position 1 is Tavik-B. Its item must change both the catalogue's selection and the
        // stored profile.
        machines->actions()[1]->trigger();
        EXPECT_EQ(catalogue.GetSelectedMachineName(), QStringLiteral("Tavik-B"));
        EXPECT_EQ(dz::util::GetProfileStringValue(QStringLiteral("Machines"), QStringLiteral("SelectedMachine"), QString()),
                  QStringLiteral("Tavik-B"));
        // Machine n answers to kFirstMachineCommand + n, so with three machines + 3 is the first
        // number past the end.
        EXPECT_EQ(app.Router().Query(MachiningHooks::kFirstMachineCommand + 1).Checked(), true);
        EXPECT_EQ(app.Router().Query(MachiningHooks::kFirstMachineCommand).Checked(), false);
        EXPECT_FALSE(app.Router().Query(MachiningHooks::kFirstMachineCommand + 3).Enabled());
        // The menu is never opened at this point, so its signal is emitted by hand to bring the
        // check marks up to date.
        emit machines->aboutToShow();
        EXPECT_TRUE(machines->actions()[1]->isChecked());

        // Executing the disabled number still reaches the handler, which must report the missing
        // machine.
        app.Router().Execute(MachiningHooks::kFirstMachineCommand + 3);
        ASSERT_FALSE(fixture.sink.Messages().empty());
        EXPECT_EQ(fixture.sink.Messages().back().text, QStringLiteral("Machine not found!"));

        // The model sees the frame.
        EXPECT_TRUE(ToolpathHost().HasMainFrame());

        // Pictures are taken only when DZ_SHOT is set; its value is the path prefix of both files.
        if (const char* shot = std::getenv("DZ_SHOT")) {
            frame->resize(900, 600);
            frame->show();
            machines->popup(frame->mapToGlobal(QPoint(200, 20)));
            QCoreApplication::processEvents();
            frame->grab().save(QString::fromLocal8Bit(shot) + QStringLiteral("-frame.png"));
            machines->grab().save(QString::fromLocal8Bit(shot) + QStringLiteral("-menu.png"));
            machines->hide();
        }
        app.ExitInstance(0);
    }
    // The services must have let go of the frame once the application is gone.
    EXPECT_FALSE(ToolpathHost().HasMainFrame());
}
