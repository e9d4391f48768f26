// The "Macro" menu: built from the script list as the main window shows it,
// with literal names and ids ending at 32099, and an item that runs its
// script through the command router.

#include "app/DocumentHooks.h"
#include "app/KorvaneApp.h"
#include "app/MainFrame.h"
#include "scripting/luaScriptList.h"
#include "app/ScriptingHooks.h"
#include "scripting/widgets/luaScriptsMenu.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QMenu>

#include <gtest/gtest.h>

using namespace dz::scripting;

namespace {

// A failed open ends only this helper, since ASSERT_TRUE returns from the function it stands in:
// the failure is recorded and the calling test goes on. The tests that look only at names leave
// the text empty.
void WriteFile(const QString& path, const QByteArray& text = QByteArray())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The menu's texts, "text" for an item and "text:" then the submenu's
// texts for a submenu.
QStringList Texts(const QMenu& menu)
{
    // Submenus are flattened depth first into one list, so the result shows order and ids but not
    // how deep an item stands.
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (QMenu* submenu = action->menu()) {
            texts << submenu->title() + QStringLiteral(":");
            texts << Texts(*submenu);
        } else {
            texts << action->text() + QStringLiteral("=") + action->data().toString();
        }
    }
    return texts;
}

TEST(ScriptsMenu, HeadingsAreSubmenusAndItemsCarryTheirCommandIds)
{
    TempFolder install;
    // The paths cover a script straight in Scripts, numbered folders written out of order, a
    // folder within a folder, an underscore in a name and ampersands.
    for (const char* file : {"Scripts/A.lua", "Scripts/_02Fit/B_one.lua", "Scripts/_01Text/C.lua",
                             "Scripts/_01Text/_1Arcs/D.lua", "Scripts/_03Ruedas & Ejes/Tom & Jerry.lua"})
        WriteFile(install.file(QString::fromUtf8(file)));
    luaScriptList list;
    ASSERT_TRUE(list.Rescan(install.path() + QStringLiteral("/")));
    QMenu menu;
    std::vector<int> executed;
    BuildScriptsMenu(menu, 32000, list, [&](int id) { executed.push_back(id); });
    // Ids count scripts only, in menu order, so headings use none up: C is 32001 and D, past the
    // Arcs heading, is 32002. Ampersands are doubled because Qt takes a single one in a menu text
    // as the mark of a shortcut letter.
    EXPECT_EQ(Texts(menu), (QStringList{"A=32000", "Text:", "C=32001", "Arcs:", "D=32002", "Fit:", "B one=32003",
                                        "Ruedas && Ejes:", "Tom && Jerry=32004"}));
    menu.actions()[0]->trigger();
    // Index 3 is Fit only because Arcs stands beside Text and not inside it: the top level is A,
    // Text, Arcs, Fit, Ruedas. This is the check of that flat layout, with B one giving 32003.
    menu.actions()[3]->menu()->actions()[0]->trigger();
    EXPECT_EQ(executed, (std::vector<int>{32000, 32003}));
}

// The user's own scripts follow the installation's: those straight in the
// user's Scripts folder stand in the menu itself, not under the heading of
// the installation's last folder.
TEST(ScriptsMenu, TheUsersTopScriptsStandAtTheTopAfterTheInstallations)
{
    TempFolder install;
    TempFolder user;
    WriteFile(install.file(QStringLiteral("Scripts/_01Ejemplos/Hola.lua")));
    WriteFile(user.file(QStringLiteral("Scripts/Mio.lua")));
    WriteFile(user.file(QStringLiteral("Scripts/Propios/Otro.lua")));
    luaScriptList list;
    ASSERT_TRUE(list.Rescan(install.path() + QStringLiteral("/"), user.path() + QStringLiteral("/")));
    QMenu menu;
    // No item is triggered here, so the callback can be empty.
    BuildScriptsMenu(menu, 32000, list, {});
    EXPECT_EQ(Texts(menu), (QStringList{"Ejemplos:", "Hola=32000", "Mio=32001", "Propios:", "Otro=32002"}));
    // The flattened list would read the same if Mio were the second item of Ejemplos, so the top
    // level is listed by itself.
    QStringList top;
    for (const QAction* action : menu.actions())
        top << (action->menu() != nullptr ? action->menu()->title() + QStringLiteral(":") : action->text());
    EXPECT_EQ(top, (QStringList{"Ejemplos:", "Mio", "Propios:"}));
}

TEST(ScriptsMenu, CommandIdsEndAt32099)
{
    TempFolder install;
    // Names run from S000 to S104, five more than the ids 32000 to 32099 can number; the surplus
    // gets no menu item.
    for (int i = 0; i < 105; ++i)
        WriteFile(install.file(QStringLiteral("Scripts/S%1.lua").arg(i, 3, 10, QLatin1Char('0'))));
    luaScriptList list;
    ASSERT_TRUE(list.Rescan(install.path() + QStringLiteral("/")));
    QMenu menu;
    BuildScriptsMenu(menu, 32000, list, {});
    // The fatal check also guards back() below against an empty menu.
    ASSERT_EQ(menu.actions().size(), 100);
    EXPECT_EQ(menu.actions().back()->data().toInt(), kLastScriptCommand);
}

TEST(ScriptsMenu, TheMainWindowShowsMacroBeforeHelpAndAnItemRunsItsScript)
{
    TempFolder install;
    QDir(install.path()).mkpath(QStringLiteral("bin"));
    // The pattern keeps only the last part of the folder's path, so the expected message doesn't
    // depend on where the temporary folder lies.
    WriteFile(install.file(QStringLiteral("Scripts/_01Ejemplos/Hola.lua")),
              "function Main(folder) MessageBox('Hola desde ' .. folder:match('[^/]+$')) return true end");
    ScopedTestProfile profile;
    // The sink is declared outside the application's block and so outlives it.
    utRecordingMessageSink sink;
    KorvaneApp::Environment environment;
    environment.programFolder = install.file(QStringLiteral("bin"));
    environment.crashReportFolder = install.file(QStringLiteral("crash"));
    environment.keyboardModifiers = [] { return Qt::NoModifier; };
    environment.splashCloseDelayMilliseconds = 0;
    environment.idleUpdates = false;
    {
        KorvaneApp app(environment);
        // The application's commands run the menu's ids.
        app.AddStartupHooks(std::make_unique<DocumentHooks>(app));
        app.AddStartupHooks(std::make_unique<ScriptingHooks>());
        ASSERT_TRUE(app.InitInstance({QStringLiteral("dravon-zentaro")}));
        MainFrame* frame = app.GetMainFrame();
        const QStringList titles = frame->MenuTitles();
        // The index size - 2 below needs at least two titles.
        ASSERT_GE(titles.size(), 2);
        EXPECT_EQ(titles[titles.size() - 2], QStringLiteral("Macro"));
        QMenu* macro = frame->FindMenu(QStringLiteral("Macro"));
        ASSERT_NE(macro, nullptr);
        EXPECT_EQ(Texts(*macro), (QStringList{"Ejemplos:", "Hola=32000"}));
        EXPECT_TRUE(app.Router().Query(32000).Enabled());

        macro->actions()[0]->menu()->actions()[0]->trigger();
        ASSERT_EQ(sink.Messages().size(), 1u);
        EXPECT_EQ(sink.Messages()[0].text, QStringLiteral("Hola desde _01Ejemplos"));
        // An id without a script runs nothing.
        app.Router().Execute(32005);
        // The id 32005 lies within the range for scripts, but the single script holds 32000, so
        // the count stays at one.
        EXPECT_EQ(sink.Messages().size(), 1u);
        app.ExitInstance(0);
    }
    // This list is shared by the whole process and outlives the application, so it is emptied to
    // keep this test's scripts from later tests.
    luaScriptList::Instance().Clear();
}

} // namespace
