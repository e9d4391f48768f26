/*
 * Builds and runs the main window: menus, status bar, docked tool boxes with their tabs, and the
 * MDI area that holds the project's view. Menu choices, posted command events and the frame's own
 * commands meet in the application's router. SetStartupMode switches between the start page and
 * the project layout, and with it the menu bar and the pane states. A tool box is made by
 * EnsureToolbox when its pane is first shown, so code that asks for one has to allow for null. The
 * panes_ records hold the state, options, dock, tab and tool box that the pane methods share.
 */
#include "app/MainFrame.h"

#include "app/ModelSizeTaskPanelPaintManager.h"
#include "app/StartupTaskPanelPaintManager.h"
#include "app/ToolpathTaskPanelPaintManager.h"

#include "app/ChildFrame.h"
#include "util/widgets/CommandActions.h"
#include "app/KorvaneApp.h"
#include "util/widgets/KorvaneAppToolbox.h"
#include "app/ModalFocusReturn.h"
#include "app/PaneTab.h"
#include "app/ProgramEnd.h"
#include "app/RecentFileList.h"
#include "app/ShellDocument.h"
#include "project/KorvaneCadDoc.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcOutputDirection.h"
#include "util/widgets/TaskPanelGroup.h"
#include "app/ToolboxContents.h"
#include "app/ToolboxWidth.h"
#include "cad/widgets/vcCadView.h"
#include "resources/MenuTables.h"
#include "resources/StringTable.h"
#include "util/widgets/uiCommandEvent.h"
#include "util/widgets/uiResourceImages.h"
#include "util/widgets/utSubclassWnd.h"
#include "util/LocaleNumberFormat.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::app;

namespace {

// Command ids of the frame's look-and-feel commands.
constexpr int kThemeCommands[] = {32778, 32773, 32774, 32775};
// The theme index each of them selects.
constexpr int kThemeIndexOf[] = {1, 0, 2, 3};
constexpr int kFirstToolboxTheme = 32850;
constexpr int kLastToolboxTheme = 32856;
constexpr int kAnimation = 32858;
constexpr int kCustomToolboxTheme = 32859;
constexpr int kShowLabels = 32777;
constexpr int kExit = 57665;
constexpr int kZoomToDrawing = 32800;

// The extra menus and the first command id of each.
constexpr int kScriptsMenuString = 520;
constexpr int kFirstScriptCommand = 32000;
constexpr int kMachinesMenuString = 527;
constexpr int kFirstMachineCommand = 32100;

// Status-bar panes: the texts that size them.
constexpr int kPositionPaneString = 104;
constexpr int kSelectionPaneString = 141;
// The names on the tabs of hidden tool boxes.
constexpr int kDrawingTabString = 44030;
constexpr int kToolpathTabString = 44031;
constexpr int kReadyString = 57345;

// The window's size at its very first start.
constexpr QSize kFirstSize(1100, 760);

// Tool boxes are this high before the window lays them out.
constexpr int kPaneHeight = 140;
constexpr QSize kToolboxIconSize(20, 20);

// Start-up panel: margins, group spacing, the picture on top.
constexpr QMargins kStartupMargins(10, 132, 10, 20);
constexpr int kStartupGroupSpacing = 10;
constexpr int kStartupPicture = 119;
// The drawing tool box's panel margins in the program's own theme.
constexpr QMargins kModelSizeMargins{4, 4, 4, 4};

// Menu-bar colours of the four command-bar themes, by theme index.
QColor MenuBarColour(int themeIndex)
{
    // An index outside 0 to 3 gets the same colour as index 2.
    switch (themeIndex) {
    case 0: return QColor(239, 237, 222);   // Office XP
    case 1: return QColor(212, 208, 200);   // Office 2000
    case 3: return QColor(236, 233, 216);   // Windows XP
    default: return QColor(196, 218, 250);  // Office 2003
    }
}

QString FileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

MainFrame::MainFrame(KorvaneApp& app, const Options& options)
    : app_(app), actions_(std::make_unique<CommandActions>(app.Router(), this))
{
    // The previous shell is remembered and put back by the destructor.
    previousShell_ = SetApplicationShell(this);
    focusReturn_ = std::make_unique<ModalFocusReturn>(*this);
    setWindowTitle(QStringLiteral("Dravon Zentaro"));
    setWindowIcon(QIcon(LoadResourceBitmap(259)));
    setDockOptions(QMainWindow::AnimatedDocks);
    // The first size, until a stored placement replaces it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize available = screen->availableSize();
        // Limited to the screen: with 1024 by 700 available the window takes just that, with 1920
        // by 1040 it takes 1100 by 760.
        resize(std::min(kFirstSize.width(), available.width()), std::min(kFirstSize.height(), available.height()));
    }

    CreateStatusBar();
    RegisterCommands();
    CreateMenus();

    mdiArea_ = new QMdiArea(this);
    mdiArea_->setViewMode(QMdiArea::TabbedView);
    mdiArea_->setDocumentMode(true);
    mdiArea_->setTabsClosable(true);
    setCentralWidget(mdiArea_);

    toolboxWidth_ = ToolboxWidthFromString(options.toolboxWidthText);
    CreatePanes();
    AddEngineHandlers();
    SetPaneText(1, QStringLiteral(" "));
    SetPaneText(2, QStringLiteral(" "));

    // Goes through the router, so RegisterCommands must have run. The command is the third of
    // kThemeCommands and selects theme index 2.
    app_.Router().Execute(32774);
    // The drawing and toolpath tool boxes do not exist yet; this records the theme that
    // EnsureToolbox applies when it makes them.
    app_.Router().Execute(kCustomToolboxTheme);
    // Needs the panes and both sets of menus, since it shows the start pane and fills the menu
    // bar.
    SetStartupMode(true);
}

MainFrame::~MainFrame()
{
    utSubclassWnd::NotifyWindowDestroying(this);
    RemoveEngineHandlers();
    // The handlers capture this frame while the router belongs to the application, so they must go
    // before the frame does.
    registrations_.clear();
    SetApplicationShell(previousShell_);
}

// ---- Shell -------------------------------------------------------------

int MainFrame::EnableToolboxes(bool enable)
{
    menuBar()->setEnabled(enable);
    if (KorvaneAppToolbox* drawing = DrawingToolbox())
        drawing->setEnabled(enable);
    if (KorvaneAppToolbox* toolpath = ToolpathToolbox())
        toolpath->setEnabled(enable);
    return 1;
}

void MainFrame::CloseSplashScreen()
{
    app_.CloseSplashScreen();
}

// ---- Creation ------------------------------------------------------------

void MainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    positionPane_ = new QLabel(bar);
    selectionPane_ = new QLabel(bar);
    const QFontMetrics metrics(bar->font());
    // A minimum and not a fixed width: a text longer than the sample still widens its pane.
    positionPane_->setMinimumWidth(metrics.horizontalAdvance(ResourceString(kPositionPaneString)));
    selectionPane_->setMinimumWidth(metrics.horizontalAdvance(ResourceString(kSelectionPaneString)));
    bar->addPermanentWidget(positionPane_);
    bar->addPermanentWidget(selectionPane_);
    bar->showMessage(ResourceString(kReadyString));
}

void MainFrame::CreateMenus()
{
    // The extra menus are made once, before the last menu of either bar.
    const StartupHookList& hooks = app_.Hooks();
    if (hooks.ScriptCount() > 0) {
        auto* scripts = new QMenu(ResourceString(kScriptsMenuString), this);
        hooks.Run("BuildScriptsMenu", [&](StartupHooks& h) { h.BuildScriptsMenu(*scripts, kFirstScriptCommand); });
        extraMenus_.push_back(scripts);
    }
    // A single machine leaves nothing to choose, so the menu needs at least two.
    if (hooks.MachineCount() > 1) {
        auto* machines = new QMenu(ResourceString(kMachinesMenuString), this);
        hooks.Run("BuildMachinesMenu",
                  [&](StartupHooks& h) { h.BuildMachinesMenu(*machines, kFirstMachineCommand); });
        extraMenus_.push_back(machines);
    }
    for (int menuId : {kMenuWithoutProject, kMenuWithProject}) {
        std::vector<QMenu*>& bar = menuBars_[menuId];
        // The stack of popups being filled: Popup pushes, EndPopup pops, and any other entry goes
        // into the innermost. The sequence Popup A, Popup B, EndPopup, EndPopup makes A a menu of
        // the bar and B a submenu of A, because only a popup met with an empty stack is added to
        // the bar.
        std::vector<QMenu*> open;
        for (const MenuEntry& entry : MenuTable(menuId)) {
            const QString text = QString::fromUtf16(entry.text.data(), static_cast<qsizetype>(entry.text.size()));
            switch (entry.kind) {
            case MenuEntry::Popup: {
                auto* menu = new QMenu(text, this);
                if (open.empty())
                    bar.push_back(menu);
                else
                    open.back()->addMenu(menu);
                // States are brought up to date as a menu opens, so its items show the present
                // situation.
                QObject::connect(menu, &QMenu::aboutToShow, this, [this] { RefreshCommandStates(); });
                open.push_back(menu);
                break;
            }
            case MenuEntry::EndPopup:
                if (!open.empty())
                    open.pop_back();
                break;
            case MenuEntry::Separator:
                if (!open.empty())
                    open.back()->addSeparator();
                break;
            case MenuEntry::Command:
                // The table's entry for the first recent file stands for the whole list, which is
                // expanded here.
                if (!open.empty() && entry.id == RecentFileList::kFirstCommand) {
                    AddRecentFileItems(*open.back());
                } else if (!open.empty()) {
                    QAction* action = actions_->MenuAction(entry.id, text);
                    open.back()->addAction(action);
                    addAction(action);  // its shortcut works in either menu bar
                }
                break;
            }
        }
    }
}

void MainFrame::AddRecentFileItems(QMenu& menu)
{
    // Every file's item carries the picture of the first, as the start
    // page's links do.
    const QIcon picture = actions_->Action(RecentFileList::kFirstCommand)->icon();
    for (int i = 0; i < RecentFileList::kSize; ++i) {
        QAction* item = actions_->Action(RecentFileList::kFirstCommand + i);
        item->setIcon(picture);
        menu.addAction(item);
    }
    auto* none = new QAction(ResourceString(kNoRecentFilesString), &menu);
    none->setEnabled(false);
    menu.addAction(none);
    // Each menu with the list gets an item of its own; they are collected so that
    // UpdateRecentFilesMenus can show or hide them together.
    noRecentFileItems_.push_back(none);
    // A file gone since the list was written leaves it as the menu opens,
    // so that the menu offers only files there are.
    QObject::connect(&menu, &QMenu::aboutToShow, this, [this] {
        app_.RecentFiles().RemoveMissing();
        UpdateRecentFilesMenus();
        RefreshCommandStates();
    });
    UpdateRecentFilesMenus();
}

void MainFrame::UpdateRecentFilesMenus()
{
    const auto& entries = app_.RecentFiles().Entries();
    // The entries must have kSize slots, with the unused ones empty. An unused item is hidden and
    // not removed, so slot i stays tied to command kFirstCommand + i.
    for (int i = 0; i < RecentFileList::kSize; ++i) {
        const QString& path = entries[static_cast<std::size_t>(i)];
        QAction* item = actions_->MenuAction(RecentFileList::kFirstCommand + i, RecentFileMenuText(entries, i));
        item->setStatusTip(path);
        item->setVisible(!path.isEmpty());
    }
    for (QAction* none : noRecentFileItems_)
        none->setVisible(app_.RecentFiles().IsEmpty());
}

void MainFrame::ShowRecentFiles()
{
    FillRecentFilesGroup();
    UpdateRecentFilesMenus();
}

void MainFrame::BuildMenuBar(int menuId)
{
    // A bar that is already showing is left alone.
    if (currentMenu_ == menuId)
        return;
    currentMenu_ = menuId;
    QMenuBar* bar = menuBar();
    // Clearing takes the menus off the bar without deleting them; they are children of the frame
    // and are used again when the mode changes back.
    bar->clear();
    const std::vector<QMenu*>& menus = menuBars_[menuId];
    for (std::size_t i = 0; i < menus.size(); ++i) {
        // Extras go in just before the last menu: with menus A, B and C and one extra X the bar
        // reads A, B, X, C. A bar with no menus of its own gets no extras either.
        if (i + 1 == menus.size())
            for (QMenu* extra : extraMenus_)
                bar->addMenu(extra);
        bar->addMenu(menus[i]);
    }
}

void MainFrame::CreatePanes()
{
    struct Spec {
        int id;
        Qt::DockWidgetArea area;
        int width;
    };
    const Spec specs[] = {
        {kDrawingPane, Qt::LeftDockWidgetArea, toolboxWidth_},
        {kToolpathPane, Qt::RightDockWidgetArea, toolboxWidth_ + kToolpathToolboxExtraWidth},
        {kStartupPane, Qt::LeftDockWidgetArea, toolboxWidth_},
    };
    for (const Spec& spec : specs) {
        auto* dock = new QDockWidget(this);
        dock->setObjectName(QStringLiteral("Pane%1").arg(spec.id));
        // Tool boxes have no title bar of their own.
        dock->setTitleBarWidget(new QWidget(dock));
        dock->setMinimumHeight(kPaneHeight);
        if (spec.id != kStartupPane) {
            // Equal limits keep the user from dragging the tool box to another width; the start
            // pane has just a minimum and may be widened.
            dock->setMinimumWidth(spec.width);
            dock->setMaximumWidth(spec.width);
        } else {
            dock->setMinimumWidth(spec.width);
        }
        addDockWidget(spec.area, dock);
        dock->hide();
        PaneRecord record;
        record.dock = dock;
        if (spec.id != kStartupPane) {
            record.tab = new QToolBar(this);
            record.tab->setObjectName(QStringLiteral("PaneTab%1").arg(spec.id));
            record.tab->setMovable(false);
            record.tab->setFloatable(false);
            // Keeps the tab out of the context menu in which the main window lists its tool bars
            // and docks.
            record.tab->toggleViewAction()->setVisible(false);
            auto* button = new PaneTab(ResourceString(spec.id == kDrawingPane ? kDrawingTabString : kToolpathTabString),
                                       record.tab);
            // Copied for the handler, which outlives the local specs.
            const int paneId = spec.id;
            connect(button, &QToolButton::clicked, this, [this, paneId] { ClickPaneTab(paneId); });
            record.tab->addWidget(button);
            addToolBar(spec.area == Qt::LeftDockWidgetArea ? Qt::LeftToolBarArea : Qt::RightToolBarArea, record.tab);
            record.tab->hide();
        }
        // From here on the record has a dock. SetPaneOptions, ShowPane, HidePane and the like
        // follow that pointer unchecked, so they may be called for these three ids only.
        panes_[spec.id] = record;
    }
    SetPaneOptions(kDrawingPane, kNotFloatable);
    SetPaneOptions(kToolpathPane, kNotFloatable);
    SetPaneOptions(kStartupPane, kNotClosable | kNotFloatable | kNoCaption);
    SetPaneState(kDrawingPane, PaneState::Hidden);
    SetPaneState(kToolpathPane, PaneState::Hidden);
}

// Records the state and switches the tab; showing or hiding the dock itself is left to ShowPane,
// HidePane and ClosePane.
void MainFrame::SetPaneState(int paneId, PaneState state)
{
    PaneRecord& pane = panes_[paneId];
    pane.state = state;
    // Only a pane that another pane put out of the way leaves its tab; not
    // the panes of the start-up layout, which has no project.
    if (pane.tab != nullptr)
        pane.tab->setVisible(state == PaneState::Hidden && !startupMode_ && pane.toolbox != nullptr);
}

bool MainFrame::IsPaneTabShown(int paneId) const
{
    const auto it = panes_.find(paneId);
    // isHidden tells what was asked of the tab itself, whereas isVisible would also be false while
    // the main window is not on the screen.
    return it != panes_.end() && it->second.tab != nullptr && !it->second.tab->isHidden();
}

void MainFrame::ClickPaneTab(int paneId)
{
    if (GetPaneState(paneId) != PaneState::Hidden)
        return;
    // A drawing tool box that has been emptied is filled again first, or the pane would come up
    // blank.
    if (paneId == kDrawingPane && DrawingToolbox() != nullptr && DrawingToolbox()->IsEmpty())
        ShowDrawingToolbox();
    ShowDockingPane(paneId);
}

void MainFrame::RegisterCommands()
{
    CommandRouter& router = app_.Router();
    using Layer = CommandRouter::Layer;
    for (std::size_t i = 0; i < std::size(kThemeCommands); ++i) {
        // The two arrays run in parallel: command 32778 selects theme 1, 32773 theme 0, 32774
        // theme 2 and 32775 theme 3. A new command needs an entry in both.
        const int index = kThemeIndexOf[i];
        registrations_.push_back(router.Add(
            Layer::Frame, kThemeCommands[i], [this, index](int) { ApplyTheme(index); },
            [this, index](int, CommandUpdate& u) { u.SetCheck(themeIndex_ == index); }));
    }
    // The theme is the distance from the first id, so 32850 gives theme 0 and 32856 theme 6.
    registrations_.push_back(router.AddRange(
        Layer::Frame, kFirstToolboxTheme, kLastToolboxTheme,
        [this](int id) { ApplyToolboxTheme(id - kFirstToolboxTheme); },
        [this](int id, CommandUpdate& u) { u.SetCheck(toolboxTheme_ == id - kFirstToolboxTheme); }));
    registrations_.push_back(router.Add(Layer::Frame, kCustomToolboxTheme,
                                        [this](int) { ApplyToolboxTheme(TaskPanelPainter::kCustomTheme); }));
    registrations_.push_back(router.Add(
        Layer::Frame, kAnimation,
        [this](int) {
            // The drawing tool box leads: both boxes get the opposite of its setting, so they
            // cannot drift apart. Without a drawing tool box the result is true.
            const bool animate = !(DrawingToolbox() && DrawingToolbox()->Panel().Animation());
            for (KorvaneAppToolbox* toolbox : {DrawingToolbox(), ToolpathToolbox()})
                if (toolbox != nullptr)
                    toolbox->Panel().SetAnimation(animate);
        },
        [this](int, CommandUpdate& u) { u.SetCheck(DrawingToolbox() && DrawingToolbox()->Panel().Animation()); }));
    registrations_.push_back(router.Add(
        Layer::Frame, kShowLabels,
        [this](int) {
            if (KorvaneAppToolbox* drawing = DrawingToolbox())
                drawing->SetLabelsShown(!drawing->AreLabelsShown());
        },
        [this](int, CommandUpdate& u) { u.SetCheck(DrawingToolbox() && DrawingToolbox()->AreLabelsShown()); }));
    // Takes the same way as the window's close button, and so passes the question about unsaved
    // work in closeEvent.
    registrations_.push_back(router.Add(Layer::Frame, kExit, [this](int) { close(); }));
}

// ---- Panes ---------------------------------------------------------------

void MainFrame::SetPaneOptions(int paneId, int options)
{
    PaneRecord& pane = panes_[paneId];
    pane.options = options;
    QDockWidget::DockWidgetFeatures features = QDockWidget::NoDockWidgetFeatures;
    // The options forbid and Qt's features permit, so each bit is turned round. Moving is not
    // among the features added, which keeps a pane in its area; kNoCaption is stored and changes
    // nothing here.
    if (!(options & kNotClosable))
        features |= QDockWidget::DockWidgetClosable;
    if (!(options & kNotFloatable))
        features |= QDockWidget::DockWidgetFloatable;
    pane.dock->setFeatures(features);
}

MainFrame::PaneState MainFrame::GetPaneState(int paneId) const
{
    // Uses find, because operator[] would add a record without a dock for an unknown id.
    const auto it = panes_.find(paneId);
    return it == panes_.end() ? PaneState::Closed : it->second.state;
}

QDockWidget* MainFrame::Pane(int paneId) const
{
    const auto it = panes_.find(paneId);
    return it == panes_.end() ? nullptr : it->second.dock;
}

int MainFrame::PaneOptions(int paneId) const
{
    const auto it = panes_.find(paneId);
    return it == panes_.end() ? 0 : it->second.options;
}

KorvaneAppToolbox* MainFrame::Toolbox(int paneId) const
{
    const auto it = panes_.find(paneId);
    return it == panes_.end() ? nullptr : it->second.toolbox;
}

KorvaneAppToolbox* MainFrame::EnsureToolbox(int paneId)
{
    PaneRecord& pane = panes_[paneId];
    if (pane.toolbox != nullptr)
        return pane.toolbox;
    auto* toolbox = new KorvaneAppToolbox(pane.dock, actions_.get());
    // Recorded before the steps below: InstallToolboxPainter looks the box up through panes_ and
    // would return without doing anything.
    pane.toolbox = toolbox;
    // The start pane gets its painter from FillStartupToolbox instead.
    if (paneId != kStartupPane) {
        toolbox->SetIconsOnly(true);
        InstallToolboxPainter(paneId);
    }
    pane.dock->setWidget(toolbox);
    toolbox->SetFormChangedHandler([this, paneId] { FitPaneToForm(paneId); });
    switch (paneId) {
    case kStartupPane: FillStartupToolbox(); break;
    case kDrawingPane: ShowDrawingToolbox(); break;
    case kToolpathPane: ShowToolpathToolbox({.listPanel = true, .commands = true}); break;
    default: break;
    }
    return toolbox;
}

int MainFrame::PaneWidth(int paneId) const
{
    return paneId == kToolpathPane ? toolboxWidth_ + kToolpathToolboxExtraWidth : toolboxWidth_;
}

void MainFrame::FitPaneToForm(int paneId)
{
    PaneRecord& pane = panes_[paneId];
    if (pane.toolbox == nullptr)
        return;
    // A hosted form wider than the pane widens it for as long as it stays.
    const int width = std::max(PaneWidth(paneId), pane.toolbox->NeededWidth());
    // A drawing pane of 200 whose form needs 260 goes to 260; a form needing 150 leaves it at 200.
    pane.dock->setMinimumWidth(width);
    if (paneId != kStartupPane)
        pane.dock->setMaximumWidth(width);
    // Skipped for a dock that is not visible; ShowPane fits the pane again once it has shown it,
    // so a change made meanwhile is not lost.
    if (pane.dock->isVisible())
        resizeDocks({pane.dock}, {width}, Qt::Horizontal);
}

void MainFrame::ShowPane(int paneId)
{
    PaneRecord& pane = panes_[paneId];
    // Makes and fills the tool box on the first showing; later calls return the existing one.
    EnsureToolbox(paneId);
    pane.dock->show();
    pane.dock->raise();
    SetPaneState(paneId, PaneState::Shown);
    // Follows show(), because the resize is skipped for an invisible dock.
    FitPaneToForm(paneId);
}

// Puts the pane away but within reach: a Hidden pane can have a tab to bring it back, a Closed one
// has none.
void MainFrame::HidePane(int paneId)
{
    PaneRecord& pane = panes_[paneId];
    pane.dock->hide();
    SetPaneState(paneId, PaneState::Hidden);
}

void MainFrame::ClosePane(int paneId)
{
    PaneRecord& pane = panes_[paneId];
    pane.dock->hide();
    SetPaneState(paneId, PaneState::Closed);
}

bool MainFrame::ShowDockingPane(int paneId)
{
    // False means that the pane was already showing and nothing was done.
    if (GetPaneState(paneId) == PaneState::Shown)
        return false;
    if (GetPaneState(paneId) == PaneState::Hidden) {
        ClosePane(paneId);
        // A pane that returns from Hidden sends the drawing pane to its tab. A pane that was
        // Closed opens without disturbing the drawing pane, and the drawing pane's own return
        // hides no other.
        if (paneId != kDrawingPane && GetPaneState(kDrawingPane) == PaneState::Shown)
            HidePane(kDrawingPane);
    }
    ShowPane(paneId);
    panes_[paneId].dock->setFocus();
    RefreshCommandStates();
    return true;
}

void MainFrame::ShowToolpathTab(bool hideDrawingPane)
{
    if (hideDrawingPane)
        HidePane(kDrawingPane);
    // Even without hideDrawingPane the drawing pane goes away here when the toolpath pane was
    // Hidden, through ShowDockingPane.
    ShowDockingPane(kToolpathPane);
}

void MainFrame::ShowDrawingTab(const DrawingTabOptions& options)
{
    if (options.hideToolpathPane)
        HidePane(kToolpathPane);
    if (options.refillToolbox && DrawingToolbox() != nullptr && DrawingToolbox()->IsEmpty())
        ShowDrawingToolbox();
    // ShowDockingPane does not hide the toolpath pane in favour of the drawing pane, so
    // hideToolpathPane alone decides that.
    ShowDockingPane(kDrawingPane);
}

void MainFrame::SetStartupMode(bool on)
{
    // Set before any pane changes, because SetPaneState reads it to keep the tabs off the start
    // page.
    startupMode_ = on;
    if (on) {
        // Refills a box that exists. On the very first call there is none, and ShowPane below
        // makes and fills it; filling in both places would do the work twice.
        if (StartupToolbox() != nullptr)
            FillStartupToolbox();
        SetPaneOptions(kToolpathPane, kNotFloatable);
        SetPaneOptions(kDrawingPane, kNotFloatable);
        SetPaneOptions(kStartupPane, kNotClosable | kNotFloatable | kNoCaption);
        ClosePane(kDrawingPane);
        ClosePane(kToolpathPane);
        ShowPane(kStartupPane);
        statusBar()->hide();
        BuildMenuBar(kMenuWithoutProject);
    } else {
        SetPaneOptions(kToolpathPane, kNotClosable | kNotFloatable);
        SetPaneOptions(kDrawingPane, kNotClosable | kNotFloatable);
        SetPaneOptions(kStartupPane, kNotFloatable | kNoCaption);
        if (DrawingToolbox() != nullptr && DrawingToolbox()->IsEmpty())
            ShowDrawingToolbox();
        ShowPane(kDrawingPane);
        // Shown and then hidden on purpose: showing creates and fills the tool box, and
        // SetPaneState gives a Hidden pane its tab only when it has one. Hiding alone would leave
        // a new project without a toolpath tab.
        ShowPane(kToolpathPane);
        HidePane(kToolpathPane);
        ClosePane(kStartupPane);
        statusBar()->show();
        BuildMenuBar(kMenuWithProject);
    }
    // Runs after the switch, so that the commands are judged in the new mode.
    RefreshCommandStates();
}

// ---- Tool box contents -----------------------------------------------------

bool MainFrame::ShowDrawingToolbox()
{
    KorvaneAppToolbox* toolbox = DrawingToolbox();
    if (toolbox == nullptr)
        return false;
    // A box with contents is left as it is and counts as success; to be rebuilt it has to be
    // emptied first.
    if (!toolbox->IsEmpty())
        return true;
    // The first group that cannot be added ends the filling with false, and those added before it
    // stay.
    for (const ToolboxRow& row : DrawingToolboxRows())
        if (!toolbox->AddGroup(row.toolbarId, row.groupId, &row.commands, kToolboxIconSize, row.bitmapId))
            return false;
    if (const KorvaneAppToolboxGroup* create = toolbox->FindGroup(kCreateVectorsGroup))
        create->group->SetMaxPerRow(kCreateVectorsPerRow);
    if (const KorvaneAppToolboxGroup* align = toolbox->FindGroup(kAlignGroup)) {
        delete layerPanel_;
        const TaskPanelColours& colours = toolbox->Panel().Painter().Colours();
        // A theme without a valid group colour lends the panel its left background colour instead.
        const QColor background = colours.groupBody.isValid() ? colours.groupBody : colours.backgroundLeft;
        if (QWidget* panel = app_.Hooks().CreateLayerPanel(align->group, background)) {
            align->group->AddControl(panel, true);
            layerPanel_ = panel;
        }
    }
    for (const auto& [bitmap, image] : DrawingToolboxImages())
        toolbox->AddImage(bitmap, image);
    return true;
}

bool MainFrame::ShowToolpathToolbox(const ToolpathToolboxContents& contents)
{
    KorvaneAppToolbox* toolbox = ToolpathToolbox();
    if (toolbox == nullptr)
        return false;
    if (contents.listPanel) {
        // No commands, as this group holds the list panel and no buttons.
        const std::vector<int> none;
        const int captionBitmap = contents.secondBitmapSet ? 162 : 161;
        if (!toolbox->AddGroup(128, kToolpathListGroup, &none, kToolboxIconSize, captionBitmap))
            return false;
        const KorvaneAppToolboxGroup* list = toolbox->FindGroup(kToolpathListGroup);
        list->group->SetCaptionIcon(kToolpathListImage);
        // Has to follow AddGroup, since it looks the group up and does nothing when it is missing.
        RenewToolpathListPanel(dz::project::GetCadDocument());
    }
    if (contents.commands) {
        for (const ToolboxRow& row : ToolpathToolboxRows())
            if (!toolbox->AddGroup(row.toolbarId, row.groupId, &row.commands, kToolboxIconSize, row.bitmapId))
                return false;
        if (const KorvaneAppToolboxGroup* machining = toolbox->FindGroup(kMachiningGroup)) {
            machining->group->SetMaxPerRow(kMachiningPerRow);
            machining->group->SetIconsOnly(true);
        }
        toolbox->Panel().SetPanelMargins(KorvaneAppToolbox::kIconsOnlyMargins,
                                         KorvaneAppToolbox::kIconsOnlyGroupSpacing);
        for (const auto& [bitmap, image] : ToolpathToolboxImages())
            toolbox->AddImage(bitmap, image);
    }
    return true;
}

void MainFrame::RenewToolpathListPanel(KorvaneCadDoc* document)
{
    KorvaneAppToolbox* toolbox = ToolpathToolbox();
    const KorvaneAppToolboxGroup* list = toolbox != nullptr ? toolbox->FindGroup(kToolpathListGroup) : nullptr;
    if (list == nullptr)
        return;
    // The old panel goes before the hook is asked, so the group does not hold two; when the hook
    // returns null the group stays without one.
    DropToolpathListPanel();
    if (QWidget* panel = app_.Hooks().CreateToolpathListPanel(list->group, document)) {
        list->group->AddControl(panel, true);
        toolpathListPanel_ = panel;
    }
}

void MainFrame::DropToolpathListPanel()
{
    delete toolpathListPanel_;
}

void MainFrame::FillStartupToolbox()
{
    KorvaneAppToolbox* toolbox = StartupToolbox();
    if (toolbox == nullptr)
        return;
    // Empties the box first, as this also runs for a box filled earlier.
    toolbox->ClearForms();
    // Images come first, because the paint manager below is handed the start-up picture from the
    // panel as it is made.
    for (const auto& [bitmap, image] : StartupToolboxImages())
        toolbox->AddImage(bitmap, image);
    // Built with the frame the panel has the custom look; rebuilt for a new
    // document, the plain one.
    toolbox->SetPaintManager(std::make_unique<StartupTaskPanelPaintManager>(
        toolbox->Panel().Image(kStartupPicture), !startupPanelBuilt_,
        [toolbox]() -> const utTaskPanelDlg* { return toolbox->HostedForm(); }));
    // Set after its value has been used above, so the first filling passes true to the paint
    // manager and each later one false.
    startupPanelBuilt_ = true;
    toolbox->Panel().SetPanelMargins(kStartupMargins, kStartupGroupSpacing);

    const std::vector<int> tasks = {57600, 57601};
    toolbox->AddGroup(128, kStartupTasksGroup, &tasks, kToolboxIconSize, 161);
    const std::vector<int> none;
    toolbox->AddGroup(221, kRecentFilesGroup, &none, kToolboxIconSize, 161);
    FillRecentFilesGroup();
}

void MainFrame::FillRecentFilesGroup()
{
    KorvaneAppToolbox* toolbox = StartupToolbox();
    const KorvaneAppToolboxGroup* recent = toolbox != nullptr ? toolbox->FindGroup(kRecentFilesGroup) : nullptr;
    if (recent == nullptr)
        return;
    // The links are made anew each time, since a changed list puts other files into the same
    // slots.
    recent->group->RemoveItems();
    recent->group->SetIconsOnly(false);
    bool any = false;
    const auto& entries = app_.RecentFiles().Entries();
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        if (entries[i].isEmpty())
            continue;
        any = true;
        // The id follows the slot and not the number of links made: with slot 1 empty, the file in
        // slot 2 still gets kFirstCommand + 2, the command its menu item has.
        const int command = RecentFileList::kFirstCommand + i;
        QToolButton* button =
            recent->group->AddLinkItem(command, RecentFileList::kFirstCommand, FileNameOf(entries[i]), entries[i]);
        if (button != nullptr) {
            QAction* action = actions_->Action(command);
            button->setEnabled(action->isEnabled());
            // The button follows its action from now on. With the button as the context the
            // connection ends when the button is destroyed, while the action lives on.
            QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
        }
    }
    if (!any)
        recent->group->AddTextItem(ResourceString(kNoRecentFilesString));
}

void MainFrame::RedrawDrawingToolbox()
{
    // The panel's contents are painted on its viewport, a widget of its own, so update() on the
    // panel itself would not repaint them.
    if (KorvaneAppToolbox* toolbox = DrawingToolbox())
        toolbox->Panel().viewport()->update();
}

void MainFrame::RedrawToolpathToolbox()
{
    if (KorvaneAppToolbox* toolbox = ToolpathToolbox())
        toolbox->Panel().viewport()->update();
}

// ---- Themes --------------------------------------------------------------

void MainFrame::ApplyTheme(int themeIndex)
{
    themeIndex_ = themeIndex;
    for (QWidget* bar : {static_cast<QWidget*>(menuBar()), static_cast<QWidget*>(statusBar())}) {
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, MenuBarColour(themeIndex));
        bar->setPalette(palette);
        // A palette colour need not be painted by itself; filling makes the bar use it as its
        // background.
        bar->setAutoFillBackground(true);
    }
    update();
}

void MainFrame::ApplyToolboxTheme(int theme)
{
    // Stored first, because InstallToolboxPainter reads it. The start page's box is left out and
    // keeps its own painter under every theme.
    toolboxTheme_ = theme;
    InstallToolboxPainter(kDrawingPane);
    InstallToolboxPainter(kToolpathPane);
    update();
}

void MainFrame::InstallToolboxPainter(int paneId)
{
    KorvaneAppToolbox* toolbox = Toolbox(paneId);
    if (toolbox == nullptr)
        return;
    if (toolboxTheme_ != TaskPanelPainter::kCustomTheme) {
        toolbox->SetTheme(toolboxTheme_);
        return;
    }
    // The program's own theme: the drawing tool box shows the job's
    // dimensions, the toolpath tool box the current toolpath's summary.
    const auto form = [toolbox]() -> const utTaskPanelDlg* { return toolbox->HostedForm(); };
    if (paneId == kDrawingPane) {
        toolbox->SetPaintManager(std::make_unique<ModelSizeTaskPanelPaintManager>(
            true, ModelSizeTaskPanelPaintManager::kFlatMinimumHeight,
            // The sheet as the drawing shows it: the block is kept turned by
            // the output direction.
            [this, shown = std::make_shared<mcMaterialBlock>()]() -> const mcMaterialBlock* {
                // Works on a copy, so the sides are swapped for display while the application's
                // block stays as it is. The copy is shared by all copies of this callback and
                // refilled at each call, which keeps the returned pointer valid as long as one of
                // them exists.
                shown->Copy(app_.GetMaterialBlock());
                if (const KorvaneCadDoc* document = dz::project::GetCadDocument())
                    dz::machining::SwapBlockSides(*shown, document->OutputDirection());
                return shown.get();
            },
            form));
        toolbox->Panel().SetPanelMargins(kModelSizeMargins, toolbox->Panel().GroupSpacing());
    } else {
        const auto groupsBottom = [toolbox] {
            // Worked out afresh at each call, as groups can be hidden in between; 0 means that
            // none is visible.
            int bottom = 0;
            for (const TaskPanelGroup* group : toolbox->Panel().Groups())
                if (group->isVisible())
                    bottom = std::max(bottom, group->geometry().bottom());
            return bottom;
        };
        toolbox->SetPaintManager(std::make_unique<ToolpathTaskPanelPaintManager>(form, groupsBottom));
    }
}

// ---- Status bar ------------------------------------------------------------

void MainFrame::SetPaneText(int pane, const QString& text)
{
    // Pane 1 is the cursor position and 2 the selection; any other number means the message area.
    if (pane == 1)
        positionPane_->setText(text);
    else if (pane == 2)
        selectionPane_->setText(text);
    else
        statusBar()->showMessage(text);
}

QString MainFrame::PaneText(int pane) const
{
    if (pane == 1)
        return positionPane_->text();
    if (pane == 2)
        return selectionPane_->text();
    return statusBar()->currentMessage();
}

void MainFrame::UpdateSelectionStatus()
{
    ShellDocument* document = app_.GetCadDocument();
    if (document == nullptr) {
        // Without a project both panes are emptied, whereas an empty selection below clears its
        // own pane and leaves the position.
        SetPaneText(1, QString());
        SetPaneText(2, QString());
        return;
    }
    // Three objects reaching from x 10 to 35.5 and from y 0 to 20 are shown as W:25.500, H:20.000
    // and S:3, before the separator is adapted.
    const geBox2 box = document->SelectionBox();
    const int count = document->SelectedCount();
    if (count < 1 || box.IsEmpty()) {
        SetPaneText(2, QString());
        return;
    }
    // asprintf writes a point whatever the locale: the pane shows the
    // user's separator.
    SetPaneText(2, ToUserNumber(QString::asprintf("W:%.3f   H:%.3f  S:%d ", box.maxX - box.minX, box.maxY - box.minY,
                                                  count)));
}

void MainFrame::ShowCursorPosition(bool show, double x, double y)
{
    // Each number is padded to eight characters, so 12.5 appears as 12.5000 after one blank and
    // the text does not jump as the cursor moves.
    SetPaneText(1, show ? ToUserNumber(QString::asprintf("X:%8.4f Y:%8.4f ", x, y)) : QStringLiteral(" "));
}

void MainFrame::ShowCursorPosition3d(bool show, double x, double y, double z)
{
    if (show) {
        SetPaneText(1, QStringLiteral(" "));
        // The 3D reading takes the selection pane and overwrites the selection's size, which comes
        // back with the next UpdateSelectionStatus.
        SetPaneText(2, ToUserNumber(QString::asprintf("X:%8.4f Y:%8.4f Z:%8.4f", x, y, z)));
    } else {
        SetPaneText(2, QStringLiteral(" "));
    }
}

// ---- Views -----------------------------------------------------------------

void MainFrame::ShowProjectName(const ShellDocument* document)
{
    const QString program = QStringLiteral("Dravon Zentaro");
    if (document == nullptr) {
        setWindowTitle(program);
        // Tested first for the reason given for the frames below.
        if (isWindowModified())
            setWindowModified(false);
        return;
    }
    const QString name = document->WindowName();
    const bool modified = document->IsModified();
    // This runs whenever the event loop goes idle. Qt announces every
    // setWindowModified, changed or not, and the tab bar of the frames
    // repaints on each announcement: so only a change is passed on, or the
    // idle program would repaint without end.
    const auto show = [modified](QWidget& window, const QString& title) {
        window.setWindowTitle(title);
        if (window.isWindowModified() != modified)
            window.setWindowModified(modified);
    };
    // "[*]" is where Qt shows the mark while the window is modified.
    show(*this, name + QStringLiteral("[*] - ") + program);
    for (QMdiSubWindow* frame : mdiArea_->subWindowList()) {
        // A frame around another kind of widget keeps the title that it was given.
        if (dynamic_cast<vcCadView*>(frame->widget()) == nullptr)
            continue;
        show(*frame, name + QStringLiteral("[*]"));
    }
}

ChildFrame* MainFrame::AddChildFrame(QWidget* view, const QString& title)
{
    auto* frame = new ChildFrame(view);
    frame->setWindowTitle(title);
    // The MDI area becomes the frame's parent and deletes it, so the caller gets a pointer to use
    // and not to own.
    mdiArea_->addSubWindow(frame);
    frame->showMaximized();
    return frame;
}

QWidget* MainFrame::GetActiveView() const
{
    QMdiSubWindow* active = mdiArea_->activeSubWindow();
    return active ? active->widget() : nullptr;
}

// ---- Menus -------------------------------------------------------------------

QStringList MainFrame::MenuTitles() const
{
    QStringList titles;
    for (QAction* action : menuBar()->actions())
        titles.append(action->text());
    return titles;
}

QMenu* MainFrame::FindMenu(const QString& title) const
{
    for (QAction* action : menuBar()->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

void MainFrame::RefreshCommandStates()
{
    actions_->Refresh();
}

// ---- Events ----------------------------------------------------------------

bool MainFrame::event(QEvent* event)
{
    if (event->type() == uiCommandEvent::EventType()) {
        // A command event takes the same path as a menu choice; returning true marks it as
        // handled.
        app_.Router().Execute(static_cast<uiCommandEvent*>(event)->CommandId());
        return true;
    }
    if (event->type() == QEvent::StatusTip && static_cast<QStatusTipEvent*>(event)->tip().isEmpty()) {
        // The message pane returns to "Preparado" when a menu item is left.
        statusBar()->showMessage(ResourceString(kReadyString));
        return true;
    }
    return QMainWindow::event(event);
}

void MainFrame::closeEvent(QCloseEvent* event)
{
    // Salir and the window's own close both come here: after the question
    // about unsaved work the whole program ends, its other windows too; a
    // cancelled question leaves every window as it was.
    if (!app_.SaveAllModified()) {
        event->ignore();
        return;
    }
    event->accept();
    // Comes after the question above has been answered, since from here the program's end can no
    // longer be cancelled by this handler.
    dz::app::EndProgramAfter(*this);
}

void MainFrame::resizeEvent(QResizeEvent* event)
{
    // The base class lays out the window first. The refit follows as a command event for event(),
    // so that the view has its new size by then.
    QMainWindow::resizeEvent(event);
    // The drawing is refitted after every resize.
    PostCommand(kZoomToDrawing);
}

void MainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepts anything with addresses; which of them are local files is sorted out when they are
    // dropped.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainFrame::dropEvent(QDropEvent* event)
{
    for (const QUrl& url : event->mimeData()->urls()) {
        // The first local file is opened and the rest are ignored, as one project is open at a
        // time; addresses that are not local files are passed over.
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            app_.OpenDocumentFile(url.toLocalFile());
            return;
        }
    }
}
