// The main window: start-up and document layouts, the tool boxes' groups,
// the tool-box width, status texts, disabling during computations, the
// look-and-feel commands and the recent files of the start-up tool box.

#include "AppTestSupport.h"

#include "util/widgets/CommandActions.h"
#include "util/widgets/CommandImages.h"
#include "util/widgets/KorvaneAppToolbox.h"
#include "app/MainFrame.h"
#include "util/widgets/TaskPanelGroup.h"
#include "util/ProfileSettings.h"
#include "util/tests/SpanishLocale.h"
#include "tests/support/UserLocaleScope.h"
#include "util/widgets/uiCommandEvent.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTest>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace dz::util;

namespace {

using Groups = std::vector<std::pair<int, std::vector<int>>>;

// Turns a tool box into plain pairs of group number and command list, so that one comparison
// covers a whole layout. The order of groups and of commands within them counts.
Groups GroupsOf(const KorvaneAppToolbox& toolbox)
{
    Groups groups;
    for (const auto& record : toolbox.Groups())
        groups.emplace_back(record->groupId, record->group->ItemCommands());
    return groups;
}

// An action keeps the state of its last refresh, so the states are refreshed before it is read.
// The number must belong to an existing action, as the result is dereferenced unchecked.
bool Enabled(MainFrame& frame, int id)
{
    frame.RefreshCommandStates();
    return frame.Actions().Action(id)->isEnabled();
}

bool Checked(MainFrame& frame, int id)
{
    frame.RefreshCommandStates();
    return frame.Actions().Action(id)->isChecked();
}

} // namespace

// Looks at the frame straight after Start(), before any layout change. The profile holds no recent
// files here, which decides what the second group of the start-up tool box contains.
TEST(MainFrame, StartsInTheStartUpLayoutWithTasksAndNoRecentFiles)
{
    AppFixture fixture;
    ASSERT_TRUE(fixture.Start());
    MainFrame& frame = *fixture.app->GetMainFrame();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Dravon Zentaro"));
    EXPECT_TRUE(frame.IsStartupMode());
    EXPECT_EQ(frame.GetPaneState(MainFrame::kStartupPane), MainFrame::PaneState::Shown);
    EXPECT_TRUE(frame.Pane(MainFrame::kStartupPane)->isVisible());
    EXPECT_FALSE(frame.Pane(MainFrame::kDrawingPane)->isVisible());
    EXPECT_FALSE(frame.Pane(MainFrame::kToolpathPane)->isVisible());
    EXPECT_FALSE(frame.statusBar()->isVisible());
    // These options follow the layout: the start-up pane has 13 here and 12 once a document layout
    // is set, while the drawing pane goes from 4 to 5.
    EXPECT_EQ(frame.PaneOptions(MainFrame::kStartupPane), 13);
    EXPECT_EQ(frame.PaneOptions(MainFrame::kDrawingPane), 4);

    const KorvaneAppToolbox& startup = *frame.StartupToolbox();
    EXPECT_EQ(GroupsOf(startup), (Groups{{153, {57600, 57601}}, {155, {TaskPanelGroup::kNoCommand}}}));
    EXPECT_EQ(startup.FindGroup(153)->group->Caption(), QStringLiteral("Tareas de inicio"));
    // With no recent files, group 155 holds a single item without a command. That item is a label
    // and not a button, hence the cast to QLabel.
    auto* none = qobject_cast<QLabel*>(startup.FindGroup(155)->group->ItemWidget(0));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), QStringLiteral("Ningún archivo abierto recientemente"));
    auto* newButton = qobject_cast<QToolButton*>(startup.FindGroup(153)->group->ItemWidget(0));
    ASSERT_NE(newButton, nullptr);
    EXPECT_EQ(newButton->text(), QStringLiteral("Nuevo"));
    // New and Open belong to the project document, which is not built yet.
    EXPECT_FALSE(newButton->isEnabled());
    EXPECT_FALSE(Enabled(frame, 57601));
    EXPECT_TRUE(Enabled(frame, 32915));
    EXPECT_TRUE(Enabled(frame, 57665));
}

// Walks through the layouts in turn: start-up, drawing, toolpath, drawing again and start-up
// again. A pane is Shown, Hidden or Closed; in the document layout a hidden one leaves a tab to
// bring it back, while a closed one leaves none. Each step starts from the state the step before
// it left, so the order of the calls matters.
TEST(MainFrame, TheDocumentLayoutShowsTheToolBoxesWithTheirGroupsInOrder)
{
    AppFixture fixture;
    ASSERT_TRUE(fixture.Start());
    MainFrame& frame = *fixture.app->GetMainFrame();
    fixture.app->SetStartupMode(false);
    EXPECT_EQ(frame.GetPaneState(MainFrame::kDrawingPane), MainFrame::PaneState::Shown);
    EXPECT_EQ(frame.GetPaneState(MainFrame::kToolpathPane), MainFrame::PaneState::Hidden);
    EXPECT_EQ(frame.GetPaneState(MainFrame::kStartupPane), MainFrame::PaneState::Closed);
    EXPECT_TRUE(frame.Pane(MainFrame::kDrawingPane)->isVisible());
    EXPECT_FALSE(frame.Pane(MainFrame::kStartupPane)->isVisible());
    EXPECT_TRUE(frame.statusBar()->isVisible());
    EXPECT_EQ(frame.PaneOptions(MainFrame::kDrawingPane), 5);
    EXPECT_EQ(frame.PaneOptions(MainFrame::kStartupPane), 12);
    EXPECT_EQ(frame.MenuTitles().size(), 7);

    // The lists are compared whole, so adding, dropping or moving a command in the drawing tool
    // box must be matched here.
    const Groups drawing = {
        {130, {57600, 57601, 57603, 32849, 33125, 0, 57635, 57634, 57637, 57643, 57644}},
        {131, {32795, 32798, 32800, 32958, 32915}},
        {132, {32787, 32829, 32827, 32826, 32848, 32828, 33155, 32831, 33055, 33058, 33077, 33134, 33130, 33126}},
        {133, {32923, 32924, 33142, 33078, 33079, 33127, 0, 32925, 32926, 32927, 32928, 33133, 33144, 0, 32867,
               32861, 32862, 32863, 33161, 0, 32994, 33091, 33092, 33093, 33096, 33095, 33097}},
        {375, {32948, 33101, 33102, 0, 32949, 32950, 32945, 32946, 32947, 32953, 32954}},
    };
    EXPECT_EQ(GroupsOf(*frame.DrawingToolbox()), drawing);
    // Group 132 has fourteen commands, which at seven to a row fill two rows.
    EXPECT_EQ(frame.DrawingToolbox()->FindGroup(132)->group->MaxPerRow(), 7);
    EXPECT_TRUE(frame.DrawingToolbox()->IsIconsOnly());

    // Group 134 is expected to exist even though it has no commands yet; leaving it out of the
    // list would fail the comparison.
    const Groups toolpath = {
        {134, {}},
        {135, {32904, 32894, 32896, 33029, 33067, 33059, 33137, 32900, 33064, 32898, 32957, 32902, 32913, 32800,
               32978, 32977, 32974}},
    };
    EXPECT_EQ(GroupsOf(*frame.ToolpathToolbox()), toolpath);
    EXPECT_EQ(frame.ToolpathToolbox()->FindGroup(135)->group->MaxPerRow(), 6);
    for (int image : {236, 166, 489, 230, 32829, 480})
        EXPECT_TRUE(frame.DrawingToolbox()->Panel().HasImage(image)) << image;
    for (int image : {250, 185, 205, 275, 427})
        EXPECT_TRUE(frame.ToolpathToolbox()->Panel().HasImage(image)) << image;

    // The hidden tool box leaves a tab at its side.
    EXPECT_TRUE(frame.IsPaneTabShown(MainFrame::kToolpathPane));
    EXPECT_FALSE(frame.IsPaneTabShown(MainFrame::kDrawingPane));

    // Showing the toolpath pane hides the drawing pane, and the tab changes sides with it. Command
    // 32974, the last one of group 135, makes the opposite swap.
    fixture.app->ShowToolpathTab();
    EXPECT_EQ(frame.GetPaneState(MainFrame::kToolpathPane), MainFrame::PaneState::Shown);
    EXPECT_EQ(frame.GetPaneState(MainFrame::kDrawingPane), MainFrame::PaneState::Hidden);
    EXPECT_TRUE(frame.IsPaneTabShown(MainFrame::kDrawingPane));
    EXPECT_FALSE(frame.IsPaneTabShown(MainFrame::kToolpathPane));
    fixture.app->Router().Execute(32974);
    EXPECT_EQ(frame.GetPaneState(MainFrame::kDrawingPane), MainFrame::PaneState::Shown);
    EXPECT_EQ(frame.GetPaneState(MainFrame::kToolpathPane), MainFrame::PaneState::Hidden);

    // Going back to start-up closes the drawing pane and takes away both tabs, also that of the
    // toolpath pane, which had one a moment ago.
    fixture.app->SetStartupMode(true);
    EXPECT_EQ(frame.GetPaneState(MainFrame::kStartupPane), MainFrame::PaneState::Shown);
    EXPECT_EQ(frame.GetPaneState(MainFrame::kDrawingPane), MainFrame::PaneState::Closed);
    EXPECT_FALSE(frame.statusBar()->isVisible());
    EXPECT_FALSE(frame.IsPaneTabShown(MainFrame::kDrawingPane));
    EXPECT_FALSE(frame.IsPaneTabShown(MainFrame::kToolpathPane));
}

// The drawing tool box vanished while a toolpath form was open and came
// back only through the Ver menu; its tab brings it back with a click,
// beside the toolpath tool box and its form.
TEST(MainFrame, TheTabOfAHiddenToolBoxBringsItBack)
{
    AppFixture fixture;
    ASSERT_TRUE(fixture.Start());
    MainFrame& frame = *fixture.app->GetMainFrame();
    frame.show();
    fixture.app->SetStartupMode(false);
    fixture.app->ShowToolpathTab();
    ASSERT_TRUE(frame.IsPaneTabShown(MainFrame::kDrawingPane));
    // Unlike command 32974, the tab does not swap the panes: the toolpath pane must still be Shown
    // afterwards, with the drawing pane beside it.
    frame.ClickPaneTab(MainFrame::kDrawingPane);
    EXPECT_EQ(frame.GetPaneState(MainFrame::kDrawingPane), MainFrame::PaneState::Shown);
    EXPECT_TRUE(frame.Pane(MainFrame::kDrawingPane)->isVisible());
    EXPECT_EQ(frame.GetPaneState(MainFrame::kToolpathPane), MainFrame::PaneState::Shown);
    EXPECT_FALSE(frame.IsPaneTabShown(MainFrame::kDrawingPane));
    EXPECT_FALSE(frame.DrawingToolbox()->IsEmpty());
}

// String 406's number was read from its nineteenth character, wherever the
// key stood.
TEST(MainFrame, ToolBoxWidthsComeFromTheNumberAfterTheKey)
{
    // One text for string 406, the width the drawing pane must get from it, and whether a message
    // must be shown.
    struct Case {
        const char* text;
        int width;
        bool message;
    };
    // The key is 18 characters long, so in the first text the number starts at index 18, and in
    // the second, after "ancho: ", at index 25; both must give 300. The values 240 and 500 and a
    // missing number fall back to 245 silently. Only a missing key is reported.
    const Case cases[] = {
        {"TOOLBOX_TAB_WIDTH=300", 300, false},
        {"ancho: TOOLBOX_TAB_WIDTH=300", 300, false},
        {"TOOLBOX_TAB_WIDTH=240", 245, false},
        {"TOOLBOX_TAB_WIDTH=245", 245, false},
        {"TOOLBOX_TAB_WIDTH=500", 245, false},
        {"TOOLBOX_TAB_WIDTH=", 245, false},
        {"ANCHO=300", 245, true},
    };
    // Each case needs a fixture of its own, because the text has to be in the environment before
    // Start().
    for (const Case& c : cases) {
        AppFixture fixture;
        fixture.environment.toolboxWidthText = QString::fromUtf8(c.text);
        ASSERT_TRUE(fixture.Start());
        MainFrame& frame = *fixture.app->GetMainFrame();
        EXPECT_EQ(frame.ToolboxWidth(), c.width) << c.text;
        EXPECT_EQ(frame.Pane(MainFrame::kDrawingPane)->maximumWidth(), c.width) << c.text;
        // The toolpath pane is 15 wider than the drawing pane: 315 for a width of 300, and 260 for
        // the fallback of 245.
        EXPECT_EQ(frame.Pane(MainFrame::kToolpathPane)->maximumWidth(), c.width + 15) << c.text;
        EXPECT_EQ(fixture.sink.Messages().size(), c.message ? 1u : 0u) << c.text;
        if (c.message) {
            EXPECT_EQ(fixture.sink.Messages()[0].text,
                      QStringLiteral("Failed to find 'TOOLBOX_TAB_WIDTH=' string\nHas this been wrongly translated?"));
        }
    }
}

// The first and last pixels are magenta and must come out untouched, while red and orange between
// them turn into levels of grey.
TEST(MainFrame, MenuImagesAreGreyExceptTheTransparentColour)
{
    QImage icon(4, 1, QImage::Format_ARGB32);
    icon.setPixelColor(0, 0, QColor(255, 0, 255));
    icon.setPixelColor(1, 0, QColor(255, 0, 0));
    icon.setPixelColor(2, 0, QColor(238, 158, 44));
    icon.setPixelColor(3, 0, QColor(255, 0, 255));
    const QImage grey = GreyCommandImage(icon);
    EXPECT_EQ(grey.pixelColor(0, 0), QColor(255, 0, 255));
    EXPECT_EQ(grey.pixelColor(1, 0), QColor(86, 86, 86));
    EXPECT_EQ(grey.pixelColor(2, 0), QColor(176, 176, 176));
    EXPECT_EQ(grey.pixelColor(3, 0), QColor(255, 0, 255));
    struct Case {
        QColor in;
        int level;
    };
    // Full red, green and blue give 86, 157 and 36, which add up to 279, yet white must be 255. An
    // unlimited sum of the channels would therefore not pass.
    for (const Case& c : {Case{QColor(0, 255, 0), 157}, Case{QColor(0, 0, 255), 36}, Case{QColor(255, 255, 255), 255},
                          Case{QColor(100, 150, 200), 149}}) {
        // The tested colour is the second pixel, after a transparent one, so that it never stands
        // in the top left corner, where the icon above has its transparent colour.
        QImage one(2, 1, QImage::Format_ARGB32);
        one.setPixelColor(0, 0, Qt::transparent);
        one.setPixelColor(1, 0, c.in);
        EXPECT_EQ(GreyCommandImage(one).pixelColor(1, 0), QColor(c.level, c.level, c.level)) << c.in.name().toStdString();
    }
}

// An empty subclass gives these tests a suite name of their own. GoogleTest does not let one suite
// mix TEST and TEST_F, so they could not be called MainFrame.
class MainFrameSpanish : public SpanishLocale {};

// Under a comma-decimal C locale and a Spanish user, the read-outs show
// the user's comma (and never what the C library would make of them).
TEST_F(MainFrameSpanish, StatusTextsShowTheUsersSeparator)
{
    const UserLocaleScope spanish(UserLocaleScope::Spanish());
    AppFixture fixture;
    DocumentDouble document;
    // The hooks get the document double through this callback, which has to be set before Start().
    fixture.configure = [&](RecordingHooks& h) { h.document = &document; };
    ASSERT_TRUE(fixture.Start());
    MainFrame& frame = *fixture.app->GetMainFrame();
    // Pane 1 shows the flat position with four decimals. Each number is padded to seven
    // characters, so 1,5000 gets one more space than -2,2500 and a sign does not shift the text.
    frame.ShowCursorPosition(true, 1.5, -2.25);
    EXPECT_EQ(frame.PaneText(1), QStringLiteral("X:  1,5000 Y: -2,2500 "));
    frame.ShowCursorPosition(false, 0, 0);
    EXPECT_EQ(frame.PaneText(1), QStringLiteral(" "));
    // The position in three dimensions goes to pane 2 and leaves pane 1 with the single space that
    // the call before it put there.
    frame.ShowCursorPosition3d(true, 1, 2, -0.125);
    EXPECT_EQ(frame.PaneText(1), QStringLiteral(" "));
    EXPECT_EQ(frame.PaneText(2), QStringLiteral("X:  1,0000 Y:  2,0000 Z: -0,1250"));

    document.selected = 2;
    // The box runs from (1, 1) to (11, 6.5), so the width is 10 and the height 5.5, shown with
    // three decimals. S is the number of selected objects.
    document.selection = geBox2(1, 1, 11, 6.5);
    fixture.app->UpdateSelectionStatus();
    EXPECT_EQ(frame.PaneText(2), QStringLiteral("W:10,000   H:5,500  S:2 "));
    // A selection whose box is empty (a point marker) shows nothing.
    document.selection = geBox2();
    fixture.app->UpdateSelectionStatus();
    EXPECT_EQ(frame.PaneText(2), QString());
    // Without a document both panes must be empty, even though a position is passed as valid. Pane
    // 1 becomes truly empty here, not the single space of an invalid position.
    fixture.hooks->document = nullptr;
    frame.ShowCursorPosition(true, 1, 1);
    fixture.app->UpdateSelectionStatus();
    EXPECT_EQ(frame.PaneText(1), QString());
    EXPECT_EQ(frame.PaneText(2), QString());
}

TEST(MainFrame, EnableToolboxesSwitchesTheMenuBarAndBothToolBoxes)
{
    AppFixture fixture;
    ASSERT_TRUE(fixture.Start());
    MainFrame& frame = *fixture.app->GetMainFrame();
    fixture.app->SetStartupMode(false);
    EXPECT_EQ(frame.EnableToolboxes(false), 1);
    EXPECT_FALSE(frame.menuBar()->isEnabled());
    EXPECT_FALSE(frame.DrawingToolbox()->isEnabled());
    EXPECT_FALSE(frame.ToolpathToolbox()->isEnabled());
    // In Qt a disabled window disables its children too, so an enabled status bar also proves that
    // the frame itself was not switched off.
    EXPECT_TRUE(frame.statusBar()->isEnabled()) << "only the bars and tool boxes";
    frame.EnableToolboxes(true);
    EXPECT_TRUE(frame.menuBar()->isEnabled());
    EXPECT_TRUE(frame.DrawingToolbox()->isEnabled());
    EXPECT_TRUE(frame.ToolpathToolbox()->isEnabled());
}

// Every check mark is read through Checked(), which refreshes the states first; without that the
// marks would still be those from before the command.
TEST(MainFrame, ThemeCommandsCarryTheirCheckMarks)
{
    AppFixture fixture;
    ASSERT_TRUE(fixture.Start());
    MainFrame& frame = *fixture.app->GetMainFrame();
    fixture.app->SetStartupMode(false);
    EXPECT_TRUE(Checked(frame, 32774)) << "Office 2003 at start";
    EXPECT_FALSE(Checked(frame, 32778));
    // The look-and-feel commands exclude each other: choosing 32778 must also take the mark off
    // 32774.
    fixture.app->Router().Execute(32778);
    EXPECT_EQ(frame.ThemeIndex(), 1);
    EXPECT_TRUE(Checked(frame, 32778));
    EXPECT_FALSE(Checked(frame, 32774));

    // Tool-box themes set both tool boxes; the custom one brings both back.
    for (int id = 32850; id <= 32856; ++id)
        EXPECT_FALSE(Checked(frame, id)) << id;
    // The tool-box themes count from 32850, so 32852 is theme 2. It must reach both tool boxes,
    // not only the visible one.
    fixture.app->Router().Execute(32852);
    EXPECT_TRUE(Checked(frame, 32852));
    EXPECT_EQ(frame.DrawingToolbox()->GetTheme(), 2);
    EXPECT_EQ(frame.ToolpathToolbox()->GetTheme(), 2);
    // Command 32859 lies outside the range checked above. It puts both tool boxes on the custom
    // theme, and the mark of 32852 must go.
    fixture.app->Router().Execute(32859);
    EXPECT_FALSE(Checked(frame, 32852));
    EXPECT_EQ(frame.DrawingToolbox()->GetTheme(), TaskPanelPainter::kCustomTheme);
    EXPECT_EQ(frame.ToolpathToolbox()->GetTheme(), TaskPanelPainter::kCustomTheme);

    EXPECT_FALSE(Checked(frame, 32858));
    fixture.app->Router().Execute(32858);
    EXPECT_TRUE(Checked(frame, 32858));
    EXPECT_TRUE(frame.ToolpathToolbox()->Panel().Animation());

    EXPECT_FALSE(Checked(frame, 32777));
    fixture.app->Router().Execute(32777);
    EXPECT_TRUE(Checked(frame, 32777));
    EXPECT_TRUE(frame.DrawingToolbox()->AreLabelsShown());
}

// Commands that are posted run only when events are processed. The test records each run of 32800
// and empties the record between steps, so that every check sees the runs of its own step.
TEST(MainFrame, PostedCommandsRunThroughTheRouter)
{
    AppFixture fixture;
    ASSERT_TRUE(fixture.Start());
    std::vector<int> ran;
    auto handler = fixture.app->Router().Add(CommandRouter::Layer::View, 32800, [&](int id) { ran.push_back(id); });
    // A resize refits the drawing, and a tool button posts its command.
    fixture.app->GetMainFrame()->resize(700, 500);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran.empty());
    ran.clear();
    fixture.app->SetStartupMode(false);
    // The change of layout can post the command as well. Those runs are drained and forgotten
    // here, otherwise the exact comparison at the end could count more than the click.
    QCoreApplication::processEvents();
    ran.clear();
    // Position 2 in group 131 is command 32800, after 32795 and 32798.
    auto* zoom = qobject_cast<QToolButton*>(
        fixture.app->GetMainFrame()->DrawingToolbox()->FindGroup(131)->group->ItemWidget(2));
    ASSERT_NE(zoom, nullptr);
    zoom->click();
    EXPECT_TRUE(ran.empty()) << "posted, not run at once";
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, std::vector<int>{32800});
}

// Idle updates looped for as long as the update said there was more to do:
// one pass refreshes every state.
TEST(MainFrame, RunIdleUpdatesIsOneRefreshPass)
{
    AppFixture fixture;
    ASSERT_TRUE(fixture.Start());
    int asked = 0;
    // The updater is added after Start(), so the refreshes of the start-up are not counted. It has
    // no handler, only the count and a state to set.
    auto updater = fixture.app->Router().Add(CommandRouter::Layer::View, 57600, {},
                                             [&](int, CommandUpdate& u) { ++asked; u.Enable(false); });
    fixture.app->RunIdleUpdates();
    EXPECT_EQ(asked, 1);
}

TEST(MainFrame, RecentFilesWithAnEmptyEntryKeepTheirCommandIds)
{
    AppFixture fixture;
    // The entries are written before Start() and File3 is left out on purpose. The command number
    // follows the entry's number and not its position: File4 gets 57616 + 3 = 57619, and 57618 is
    // skipped.
    WriteProfileStringValue("Recent File List", "File1", "/trabajos/placa.kfx");
    WriteProfileStringValue("Recent File List", "File2", "/trabajos/letrero.kfx");
    WriteProfileStringValue("Recent File List", "File4", "/trabajos/puerta.dxf");
    ASSERT_TRUE(fixture.Start());
    const TaskPanelGroup& recent = *fixture.app->GetMainFrame()->StartupToolbox()->FindGroup(155)->group;
    EXPECT_EQ(recent.ItemCommands(), (std::vector<int>{57616, 57617, 57619}));
    // ItemWidget counts positions, so the third item is File4. The button shows the file's name
    // alone and keeps the full path for its tool tip.
    auto* last = qobject_cast<QToolButton*>(recent.ItemWidget(2));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text(), QStringLiteral("puerta.dxf"));
    EXPECT_EQ(last->toolTip(), QStringLiteral("/trabajos/puerta.dxf"));
}

// Without a window manager nothing gave the keyboard back to the main window
// when a file dialog closed (after an import, say): the menus' shortcuts
// stayed dead until a click. The offscreen platform, like X without a
// window manager, leaves no window active when the dialog goes.
TEST(MainFrame, ClosingAModalWindowGivesTheKeyboardBackToTheMainWindow)
{
    AppFixture fixture;
    ASSERT_TRUE(fixture.Start());
    MainFrame& frame = *fixture.app->GetMainFrame();
    frame.show();
    frame.activateWindow();
    // Windows become active through events, not at once, so each change is waited for, up to two
    // seconds. If the main window was never active, the last check would prove nothing; hence the
    // ASSERT.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &frame; }, 2000));
    QDialog dialog(&frame);
    // The dialog is modal but opened with show(), because exec() would block the test until the
    // dialog closed.
    dialog.setModal(true);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }, 2000));
    dialog.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &frame; }, 2000));
}

namespace {

// The texts of the menu's items as shown: separators and hidden items left
// out.
QStringList ShownItems(const QMenu& menu)
{
    // The texts keep their ampersands: a single one marks the shortcut letter, and a doubled one
    // stands for an ampersand in the name.
    QStringList texts;
    for (const QAction* action : menu.actions())
        if (action->isVisible() && !action->isSeparator())
            texts.append(action->text());
    return texts;
}

// Makes an empty file and returns its path. Empty is enough, since the list of recent files is
// tested here for files that exist or are gone, not for what they hold. The file lasts as long as
// its folder.
QString Touch(const TempFolder& folder, const char* name)
{
    const QString path = folder.file(QString::fromUtf8(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path;
}

} // namespace

// Archivo showed one unnamed item that opened the first recent file: the
// others could not be reached while a project was open. Each file has its
// item, numbered, by its name as the start page shows it; a gone one
// leaves as the menu opens, from the start page too.
TEST(MainFrame, ArchivoListsTheRecentFilesAndDropsAGoneOneAsItOpens)
{
    TempFolder files;
    const QString placa = Touch(files, "placa.kfx");
    const QString mesa = Touch(files, "Mesa & silla.kfx");
    // This path is never created, so the entry is gone from the start.
    const QString gone = files.file(QStringLiteral("ido.dxf"));
    AppFixture fixture;
    WriteProfileStringValue("Recent File List", "File1", placa);
    WriteProfileStringValue("Recent File List", "File2", gone);
    WriteProfileStringValue("Recent File List", "File4", mesa);
    ASSERT_TRUE(fixture.Start());
    MainFrame& frame = *fixture.app->GetMainFrame();
    const QString sampleFiles = QStringLiteral("Archivos de &ejemplo");
    QMenu* archivo = frame.FindMenu(QStringLiteral("&Archivo"));
    ASSERT_NE(archivo, nullptr);
    // Start-up does not check whether the files exist, so the gone one is still listed. The items
    // are numbered by position: File4 is the third, although File3 is missing.
    EXPECT_EQ(ShownItems(*archivo), (QStringList{"&Nuevo", "&Abrir...", sampleFiles, "&1 placa.kfx", "&2 ido.dxf",
                                                 "&3 Mesa && silla.kfx", "&Salir"}));

    // Opening the menu drops the gone file and renumbers the rest, so Mesa moves from 3 to 2. The
    // entry must also leave the stored list and the links of the start page, not just this menu.
    emit archivo->aboutToShow();
    EXPECT_EQ(ShownItems(*archivo),
              (QStringList{"&Nuevo", "&Abrir...", sampleFiles, "&1 placa.kfx", "&2 Mesa && silla.kfx", "&Salir"}));
    const auto& entries = fixture.app->RecentFiles().Entries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), gone), 0);
    const TaskPanelGroup& links = *frame.StartupToolbox()->FindGroup(155)->group;
    EXPECT_EQ(links.ItemCommands().size(), 2u);

    // A file saved or opened comes first at once, in the menu of a project.
    frame.SetStartupMode(false);
    // The menu is looked up again, as the change of layout need not keep the one found before.
    archivo = frame.FindMenu(QStringLiteral("&Archivo"));
    ASSERT_NE(archivo, nullptr);
    fixture.app->RecentFiles().Add(Touch(files, "puerta.kfx"));
    // Here a refresh of the command states is enough to show the new file; the menu is not opened.
    frame.RefreshCommandStates();
    const QStringList shown = ShownItems(*archivo);
    const qsizetype first = shown.indexOf(QStringLiteral("&1 puerta.kfx"));
    // A missing item would give -1, and the slice below would then start in the wrong place, so
    // the test stops here and prints the whole menu.
    ASSERT_GE(first, 0) << shown.join(u'|').toStdString();
    // Taking four items includes the one after the files, which proves that no old entry is left
    // behind the third.
    EXPECT_EQ(shown.mid(first, 4), (QStringList{"&1 puerta.kfx", "&2 placa.kfx", "&3 Mesa && silla.kfx", "&Salir"}));

    // With every file gone the menu says so, greyed, as the start page does.
    for (const QString& entry : fixture.app->RecentFiles().Entries())
        QFile::remove(entry);
    // The loop above deleted only the files on disk. The entries themselves go when the menu is
    // about to open.
    emit archivo->aboutToShow();
    EXPECT_TRUE(fixture.app->RecentFiles().IsEmpty());
    const QString none = QStringLiteral("Ningún archivo abierto recientemente");
    EXPECT_TRUE(ShownItems(*archivo).contains(none));
    // The loop alone would pass if the item were missing, which is why its presence is checked
    // first.
    for (const QAction* action : archivo->actions()) {
        if (action->text() == none) {
            EXPECT_FALSE(action->isEnabled());
        }
    }
}
