#pragma once

#include "platform/Export.h"
// The program's main window: the menu bar (menu 128 without a project, 129
// with one), the status bar (message, cursor position, selection size), the
// tabbed view area, and three docking panes holding tool boxes: the drawing
// tool box (pane 4000, left), the toolpath tool box (pane 4003, right) and
// the start-up tool box (pane 154, left, without a title bar). Without a
// project the window shows the start-up layout (only the start-up tool box);
// with one the document layout (the drawing tool box, the toolpath tool box
// one click away, the status bar).
//
// It is the registered application shell while it lives, runs the commands
// posted to it, keeps the look-and-feel commands (menu themes, tool-box
// themes, animation, labels) and disables its menu bar and tool boxes while a
// long computation runs.

#include "util/widgets/CommandRouter.h"
#include "util/widgets/uiApplicationShell.h"

#include <QMainWindow>
#include <QPointer>

#include <map>
#include <memory>
#include <vector>

class ChildFrame;
class CommandActions;
class KorvaneApp;
class ModalFocusReturn;
class KorvaneCadDoc;
class ShellDocument;
class KorvaneAppToolbox;
struct veCadEvent;
class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

class DZ_EXPORT MainFrame : public QMainWindow, public uiApplicationShell {
public:
    static constexpr int kDrawingPane = 4000;
    static constexpr int kToolpathPane = 4003;
    static constexpr int kStartupPane = 154;

    // Pane options: not closable, not floatable, no caption.
    static constexpr int kNotClosable = 1;
    static constexpr int kNotFloatable = 4;
    static constexpr int kNoCaption = 8;

    // The command-bar theme chosen at creation ("Office 2003").
    static constexpr int kStartTheme = 2;

    struct Options {
        // String 406 unless a test gives another text.
        QString toolboxWidthText;
    };

    MainFrame(KorvaneApp& app, const Options& options);
    ~MainFrame() override;

    // uiApplicationShell
    QWidget* MainWindow() override { return this; }
    int EnableToolboxes(bool enable) override;
    void CloseSplashScreen() override;

    // Panes.
    enum class PaneState { Closed, Hidden, Shown };
    PaneState GetPaneState(int paneId) const;
    // Whether the tab of a hidden tool box shows at the window's side.
    bool IsPaneTabShown(int paneId) const;
    // Clicks the tab: the hidden tool box comes back.
    void ClickPaneTab(int paneId);
    QDockWidget* Pane(int paneId) const;
    int PaneOptions(int paneId) const;
    // The pane's tool box; nullptr before the pane was first shown.
    KorvaneAppToolbox* Toolbox(int paneId) const;
    KorvaneAppToolbox* DrawingToolbox() const { return Toolbox(kDrawingPane); }
    KorvaneAppToolbox* ToolpathToolbox() const { return Toolbox(kToolpathPane); }
    KorvaneAppToolbox* StartupToolbox() const { return Toolbox(kStartupPane); }
    int ToolboxWidth() const { return toolboxWidth_; }

    bool ShowDockingPane(int paneId);
    void ShowToolpathTab(bool hideDrawingPane);
    // Whether showing the drawing tab hides the toolpath pane, and whether
    // an empty drawing tool box is filled on the way.
    struct DrawingTabOptions {
        bool hideToolpathPane = false;
        bool refillToolbox = true;
    };
    void ShowDrawingTab(const DrawingTabOptions& options);
    void SetStartupMode(bool on);
    bool IsStartupMode() const { return startupMode_; }

    // Tool box contents.
    bool ShowDrawingToolbox();
    // What the toolpath tool box is filled with: the toolpath list panel
    // (its caption drawn from the second bitmap set when asked) and the
    // command groups.
    struct ToolpathToolboxContents {
        bool secondBitmapSet = false;
        bool listPanel = false;
        bool commands = false;
    };
    bool ShowToolpathToolbox(const ToolpathToolboxContents& contents);
    // The toolpath list panel shows the open project's toolpaths: a new
    // project gets a new panel, a closed one takes its panel with it.
    // The list panel made again for the document's toolpaths (none: an
    // empty list).
    void RenewToolpathListPanel(KorvaneCadDoc* document);
    void DropToolpathListPanel();
    void FillStartupToolbox();
    // The start-up tool box's recent files made again from the list: a link
    // per file, or the words for none.
    void FillRecentFilesGroup();
    // The recent files of the Archivo menus as the list holds them: an item
    // per file ("&1 placa.kfx"), or the words for none, greyed.
    void UpdateRecentFilesMenus();
    // Both of the above, after the list changed.
    void ShowRecentFiles();
    void RedrawDrawingToolbox();
    void RedrawToolpathToolbox();

    // Status bar.
    void UpdateSelectionStatus();
    void ShowCursorPosition(bool show, double x, double y);
    void ShowCursorPosition3d(bool show, double x, double y, double z);
    QString PaneText(int pane) const;

    // Window titles: the project's name (or none) in the main window's
    // title and in the tab of the 2D view's frame, marked while the project
    // has unsaved changes.
    void ShowProjectName(const ShellDocument* document);

    // Views.
    ChildFrame* AddChildFrame(QWidget* view, const QString& title);
    QWidget* GetActiveView() const;
    QMdiArea* ViewArea() const { return mdiArea_; }

    // Menus and commands.
    CommandActions& Actions() const { return *actions_; }
    // The top-level menu titles of the menu bar, in order.
    QStringList MenuTitles() const;
    QMenu* FindMenu(const QString& title) const;
    void RefreshCommandStates();
    int ThemeIndex() const { return themeIndex_; }
    int ToolboxTheme() const { return toolboxTheme_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct PaneRecord {
        QDockWidget* dock = nullptr;
        KorvaneAppToolbox* toolbox = nullptr;
        PaneState state = PaneState::Closed;
        int options = 0;
        // The tab a hidden tool box leaves at its side (drawing and
        // toolpath panes only).
        QToolBar* tab = nullptr;
    };

    void CreateStatusBar();
    void CreateMenus();
    void BuildMenuBar(int menuId);
    // The Archivo menu's recent-file items, where its table names the first.
    void AddRecentFileItems(QMenu& menu);
    void CreatePanes();
    void RegisterCommands();
    void SetPaneOptions(int paneId, int options);
    void ShowPane(int paneId);
    void HidePane(int paneId);
    void ClosePane(int paneId);
    void SetPaneState(int paneId, PaneState state);
    // The pane's own width, and the width that shows its hosted form whole.
    int PaneWidth(int paneId) const;
    void FitPaneToForm(int paneId);
    KorvaneAppToolbox* EnsureToolbox(int paneId);
    void ApplyTheme(int themeIndex);
    void ApplyToolboxTheme(int theme);
    // The look of the toolbox by the theme: the program's own theme has
    // painters of its own.
    void InstallToolboxPainter(int paneId);
    void SetPaneText(int pane, const QString& text);
    // The frame's handlers of the drawing engine's window events
    // (MainFrameEngineHandlers.cpp): the cursor's model position in pane 1,
    // the origin's axes and the material's outline drawn under the drawing,
    // and the selection status after a selection.
    void AddEngineHandlers();
    void RemoveEngineHandlers();
    static bool OnEngineMouseMove(void* frame, const veCadEvent& event);
    static bool OnEnginePaint(void* frame, const veCadEvent& event);
    static bool OnEngineEntSelect(void* frame, const veCadEvent& event);

    KorvaneApp& app_;
    std::unique_ptr<CommandActions> actions_;
    std::unique_ptr<ModalFocusReturn> focusReturn_;
    uiApplicationShell* previousShell_ = nullptr;
    QMdiArea* mdiArea_ = nullptr;
    QLabel* positionPane_ = nullptr;
    QLabel* selectionPane_ = nullptr;
    std::map<int, PaneRecord> panes_;
    std::map<int, std::vector<QMenu*>> menuBars_;
    std::vector<QMenu*> extraMenus_;
    // The greyed "no recent files" item of each Archivo menu.
    std::vector<QAction*> noRecentFileItems_;
    int currentMenu_ = 0;
    int toolboxWidth_ = 0;
    int themeIndex_ = 0;
    int toolboxTheme_ = 0;
    bool startupMode_ = false;
    // The start-up panel was built once (later builds take the plain look).
    bool startupPanelBuilt_ = false;
    QPointer<QWidget> layerPanel_;
    QPointer<QWidget> toolpathListPanel_;
    std::vector<CommandRouter::Registration> registrations_;
};
