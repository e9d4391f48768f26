/*
 * Connects the 3D view and the cutting simulation to the rest of the program. One nested services
 * object registers itself with the lower layers and passes their calls on to the hooks, the
 * application or the shared simulation objects. The hooks make the view on demand in a child
 * frame, follow which view is active, and keep the view's commands registered only while the 3D
 * view is the active one. The view can be missing at any time, so the move kind switches also work
 * directly on the shared view settings.
 */
#include "app/View3dHooks.h"

#include "project/KorvaneCadDoc.h"
#include "app/ApplicationForms.h"
#include "app/ChildFrame.h"
#include "app/KorvaneApp.h"
#include "util/widgets/KorvaneAppToolbox.h"
#include "app/MainFrame.h"
#include "project/ProjectSimulation.h"
#include "project/ProjectStreamOwner.h"
#include "output/SimulationMaterial.h"
#include "output/SimulationSettings.h"
#include "output/SimulationStream.h"
#include "output/SimulationTextureList.h"
#include "scene/k3dCursorPane.h"
#include "scene/k3dDrawableList.h"
#include "scene/k3dViewSettings.h"
#include "output/mcSimulationSinkMaker.h"
#include "output/widgets/CSimulationForm.h"
#include "output/widgets/k3dGraphicsViewWidget.h"
#include "forms/toolpath/core/uiToolpathViews.h"
#include "output/widgets/k3dViewHost.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"
#include "util/widgets/uiCommandEvent.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QOpenGLContext>
#include <QOpenGLWidget>

#include <optional>

using namespace dz::util;
using namespace dz::scene;
using namespace dz::output;
using namespace dz::project;

namespace {

using Layer = CommandRouter::Layer;

// What the program says when no OpenGL context can be made.
constexpr const char* kContextFailed = "wglCreateContext failed.";

// Whether the window system can give the 3D view an OpenGL context (asked
// once): the view's widget cannot even be shown without one.
bool OpenGLAvailable()
{
    // The static is filled on the first call and the answer holds for the rest of the run. The
    // probe asks for the view's own surface format, so that a yes applies to the view as well.
    static const bool available = [] {
        QOpenGLContext probe;
        probe.setFormat(k3dGraphicsViewWidget::SurfaceFormat());
        return probe.create() && probe.isValid();
    }();
    return available;
}

} // namespace

// The services the lower layers reach the 3D view and the simulation
// through, registered while the hooks live.
class View3dHooks::Services : public k3dViewHost,
                              public ProjectSimulation,
                              public ProjectStreamOwner,
                              public k3dCursorPane {
public:
    // Built while the hooks' own constructor is still running, so the hooks are only stored here
    // and not called.
    Services(View3dHooks& hooks, KorvaneApp& app) : hooks_(hooks), app_(app), formViews_(hooks)
    {
        previousHost_ = Set3dViewHost(this);
        previousFormViews_ = dz::forms::SetToolpathViews(&formViews_);
        previousSimulation_ = SetProjectSimulation(this);
        previousOwner_ = SetProjectStreamOwner(ToolpathStream::Simulation, this);
        previousPane_ = SetCursorPane(this);
        previousFactory_ = dz::machining::SetSimulationSinkFactory(&sinks_);
    }
    ~Services() override
    {
        // Undone in the reverse order of registering. The earlier services are put back without
        // asking whether ours are still installed, so anyone who registered later has to be gone
        // by now.
        dz::machining::SetSimulationSinkFactory(previousFactory_);
        SetCursorPane(previousPane_);
        SetProjectStreamOwner(ToolpathStream::Simulation, previousOwner_);
        SetProjectSimulation(previousSimulation_);
        dz::forms::SetToolpathViews(previousFormViews_);
        Set3dViewHost(previousHost_);
    }

    // k3dViewHost
    k3dGraphicsView* Show3dView() override { return hooks_.Show3dView(); }
    bool Is3dViewActive() const override { return hooks_.Is3dViewActive(); }
    void ShowToolpathPreviewForm() override { hooks_.ShowToolpathPreviewForm(); }
    bool SimulateToolpath() override { return app_.SimulateToolpath(); }
    void RunViewCommand(int commandId) override { hooks_.RunViewCommand(commandId); }
    void Beep(int) override { QApplication::beep(); }

    // ProjectSimulation
    int Quality() const override { return TheSimulationSettings().quality; }
    void SetQuality(int quality) override { TheSimulationSettings().SetQuality(quality); }
    bool GetSwitch(Switch which) const override
    {
        const SimulationSettings& s = TheSimulationSettings();
        // Any switch other than ShowTime is taken as the update at each retract, here and in
        // SetSwitch; a third one would need its own case in both.
        return which == Switch::ShowTime ? s.showTime : s.updateEachRetract;
    }
    void SetSwitch(Switch which, bool on) override
    {
        SimulationSettings& s = TheSimulationSettings();
        (which == Switch::ShowTime ? s.showTime : s.updateEachRetract) = on;
    }
    bool CreateSimulation(const SimulationGrid& grid, const mcMaterialBlock& material) override
    {
        return TheSimulationMaterial().Create(grid.cellsX, grid.cellsY, grid.sizeX, grid.sizeY, grid.originX,
                                              grid.originY, grid.originZ, material);
    }
    bool DeleteSimulation() override { return TheSimulationMaterial().Delete(); }
    bool HasSimulation() const override { return TheSimulationMaterial().Exists(); }

    // ProjectStreamOwner: the "Simulation" stream.
    void Store(const KorvaneCadDoc&, CArchive& ar) override
    {
        StoreSimulationStream(ar, TheSimulationSettings(), TheTextureList(), ViewSettings());
    }
    // Reading only stages the record: the running settings stay as they are until CommitLoad, and
    // DiscardLoad forgets the record when the project is not taken over.
    void Load(CArchive& ar) override { staged_ = LoadSimulationStream(ar); }
    void CommitLoad(KorvaneCadDoc&) override
    {
        // With nothing staged, the present settings and textures are kept.
        if (!staged_)
            return;
        SimulationSettings& settings = TheSimulationSettings();
        // The order matters: the record goes on top of freshly loaded settings, and the result is
        // saved afterwards.
        settings.Load();
        ApplySimulationStream(*staged_, settings, TheTextureList(), ViewSettings());
        settings.Save();
        staged_.reset();
        // The applied record may change how the scene looks, so it is drawn anew.
        TheDrawableList().Redraw();
    }
    void DiscardLoad() override { staged_.reset(); }

    // k3dCursorPane
    void ShowPoint(const gePoint3& p) override
    {
        if (MainFrame* frame = app_.GetMainFrame())
            frame->ShowCursorPosition3d(true, p.x, p.y, p.z);
    }
    void ShowNormal(const geVector3& n) override
    {
        // A normal goes into the same three fields as a point; the pane does not tell them apart.
        if (MainFrame* frame = app_.GetMainFrame())
            frame->ShowCursorPosition3d(true, n.x, n.y, n.z);
    }
    void Clear() override
    {
        if (MainFrame* frame = app_.GetMainFrame())
            frame->ShowCursorPosition3d(false, 0, 0, 0);
    }
    bool ShiftAndCtrlDown() const override
    {
        // Asks the window system for the keys held at this moment, not for those of the last event
        // Qt delivered.
        const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
        return (m & Qt::ShiftModifier) && (m & Qt::ControlModifier);
    }

private:
    // What the toolpath forms see of the 3D view (a separate object: its
    // Show3dView returns nothing).
    class FormViews : public uiToolpathViews {
    public:
        explicit FormViews(View3dHooks& hooks) : hooks_(hooks) {}
        bool HasSimulationMaterial() const override { return TheSimulationMaterial().Exists(); }
        void Show3dView() override { hooks_.Show3dView(); }
        void ShowToolpathPreviewForm() override { hooks_.ShowToolpathPreviewForm(); }
        bool IsMoveKindDrawn(int command) const override { return View3dHooks::IsMoveKindDrawn(command); }
        void SetMoveKindDrawn(int command, bool on) override { hooks_.SetMoveKindDrawn(command, on); }

    private:
        View3dHooks& hooks_;
    };

    View3dHooks& hooks_;
    KorvaneApp& app_;
    FormViews formViews_;
    uiToolpathViews* previousFormViews_ = nullptr;
    // Its address is registered as the sink factory, so it has to live as long as the services do.
    mcSimulationSinkMaker sinks_;
    // Filled by Load, and emptied by CommitLoad or DiscardLoad.
    std::optional<SimulationStreamRecord> staged_;
    k3dViewHost* previousHost_ = nullptr;
    ProjectSimulation* previousSimulation_ = nullptr;
    ProjectStreamOwner* previousOwner_ = nullptr;
    k3dCursorPane* previousPane_ = nullptr;
    mcSimulationSinkFactory* previousFactory_ = nullptr;
};

// The services get a reference to hooks that are still being built; registered_ then tells
// Unregister that there is something to undo.
View3dHooks::View3dHooks(KorvaneApp& app) : app_(app), services_(std::make_unique<Services>(*this, app))
{
    dz::app::SetApplicationForm(kSimulationFormCommand, [] { return std::make_unique<CSimulationForm>(&GetCadDocument); });
    registered_ = true;
}

View3dHooks::~View3dHooks()
{
    Unregister();
}

// Runs from Shutdown and again from the destructor. Clearing and disconnecting may be repeated,
// and registered_ guards the rest. The commands go first, because their handlers call into this
// object.
void View3dHooks::Unregister()
{
    viewRegistrations_.clear();
    registrations_.clear();
    // The connection's context is the main frame, so Qt would not drop it when the hooks die, and
    // its handler would then use a dead object. It also goes before the frame, whose closing can
    // change the active sub-window.
    QObject::disconnect(activation_);
    if (frame_)
        delete frame_;
    if (registered_) {
        dz::app::SetApplicationForm(kSimulationFormCommand, {});
        // The services go last, since deleting the frame above may still reach them.
        services_.reset();
        registered_ = false;
    }
}

void View3dHooks::InitViewSettings()
{
    ViewSettings().InitAtStartup();
}

void View3dHooks::InitReliefLighting()
{
    ViewSettings().boxRelativeLight = true;
}

void View3dHooks::RegisterCommands(CommandRouter& router)
{
    // Kept because the view's own commands are added and removed later, whenever the active view
    // changes. The command that opens the view stays registered throughout.
    router_ = &router;
    registrations_.push_back(router.Add(Layer::Application, kShow3dViewCommand, [this](int) { Show3dView(); }));
}

void View3dHooks::LoadMaterialTextures(const QString& installFolder)
{
    SimulationTextureList& list = TheTextureList();
    // The list has to be loaded before the stored index is checked against its count.
    list.Load(installFolder);
    SimulationSettings& settings = TheSimulationSettings();
    settings.textureIndex = GetProfileIntValue(QString::fromLatin1(SimulationSettings::kSection),
                                               QStringLiteral("DefaultMaterialIndex"), SimulationTextureList::kDefaultIndex);
    // The stored index may belong to another set of textures. With 5 loaded, 0 to 4 are kept,
    // while 5 or -2 is replaced by the list's own choice.
    if (settings.textureIndex >= list.Count() || settings.textureIndex < 0)
        settings.textureIndex = list.ValidIndex(-1);
    settings.LoadQuality();
    // Has an effect only if the main frame already exists and has not been shown.
    ReserveOpenGLSurface();
}

void View3dHooks::ReserveOpenGLSurface()
{
    // The first OpenGL widget in a window makes Qt create the window anew
    // for OpenGL drawing, and the new window shows black until it is
    // painted: the 3D view flashed black when it first opened. A hidden
    // OpenGL widget made before the main window is first shown gives the
    // window the right kind from the start.
    MainFrame* main = app_.GetMainFrame();
    // Once the main window is visible it is too late for the reserve, and without OpenGL there is
    // nothing to reserve for.
    if (main == nullptr || main->isVisible() || !OpenGLAvailable())
        return;
    // The main frame is its parent and deletes it.
    auto* reserve = new QOpenGLWidget(main);
    reserve->setObjectName(QStringLiteral("OpenGLSurfaceReserve"));
    reserve->hide();
}

void View3dHooks::OnProjectClosed()
{
    // The simulated material and the frame with the view belong to the closing project. After the
    // delete, Show3dView tests frame_ and view_ again, so both must read as null once their
    // objects are gone.
    TheSimulationMaterial().Delete();
    if (frame_)
        delete frame_;
}

void View3dHooks::Shutdown()
{
    Unregister();
}

// Brings an existing view forward, or makes a new one in its own frame. Null means there is no
// view to work with: either there is no main frame, or OpenGL is missing and only an empty frame
// is shown.
k3dGraphicsViewWidget* View3dHooks::Show3dView()
{
    MainFrame* main = app_.GetMainFrame();
    if (main == nullptr)
        return nullptr;
    if (view_ && frame_) {
        frame_->showMaximized();
        main->ViewArea()->setActiveSubWindow(frame_);
        frame_->raise();
        return view_;
    }
    if (!OpenGLAvailable()) {
        // An empty view says where the picture would be.
        if (!contextFailureShown_) {
            contextFailureShown_ = true;
            MessageBoxText(QString::fromLatin1(kContextFailed));
        }
        // Here frame_ is set while view_ stays null. The next call therefore takes this branch
        // again and reuses the frame instead of adding another.
        if (!frame_)
            frame_ = main->AddChildFrame(new QWidget, dz::resources::ResourceString(kViewTitleString));
        main->ViewArea()->setActiveSubWindow(frame_);
        return nullptr;
    }
    auto* view = new k3dGraphicsViewWidget(TheDrawableList());
    view->SetCommandSink([](int id) { PostCommand(id); });
    view->SetMainWindowSizeSource([main] { return main->size(); });
    // Connected once and kept for later views: the handler compares with view_ as it is at that
    // moment, so a view made after a project change needs no new connection.
    if (!activation_)
        activation_ = QObject::connect(main->ViewArea(), &QMdiArea::subWindowActivated, main,
                                       [this](QMdiSubWindow*) { OnActiveViewChanged(); });
    ChildFrame* frame = main->AddChildFrame(view, dz::resources::ResourceString(kViewTitleString));
    // Both pointers are set before the sub-window is activated, because the activation signal
    // leads to OnActiveViewChanged, which compares the active view with view_.
    frame_ = frame;
    view_ = view;
    main->ViewArea()->setActiveSubWindow(frame);
    // A QOpenGLWidget makes its context only once it is shown. Handling the waiting events gives
    // it that chance, so that the question below gets a real answer.
    QCoreApplication::processEvents();
    if (view->ContextFailed() && !contextFailureShown_) {
        contextFailureShown_ = true;
        MessageBoxText(QString::fromLatin1(kContextFailed));
    }
    // Covers the case where the signal brought no registration. If the commands are already there,
    // this call changes nothing.
    OnActiveViewChanged();
    return view_;
}

bool View3dHooks::Is3dViewActive() const
{
    MainFrame* main = app_.GetMainFrame();
    // Another document's view may be in front while the 3D view stays open, so its mere existence
    // is not enough.
    return main != nullptr && view_ && main->GetActiveView() == view_;
}

void View3dHooks::OnActiveViewChanged()
{
    if (Is3dViewActive()) {
        // The list of registrations doubles as the state: while it holds anything the commands are
        // live, so repeated activations do not add them twice. Clearing it removes them when
        // another view comes forward.
        if (viewRegistrations_.empty())
            RegisterViewCommands();
    } else {
        viewRegistrations_.clear();
    }
}

void View3dHooks::RegisterViewCommands()
{
    // The view can be opened by a service call before RegisterCommands has supplied the router; it
    // then has no commands of its own.
    if (router_ == nullptr)
        return;
    using W = k3dGraphicsViewWidget;
    const auto add = [this](int id, std::function<bool()> checked = {}) {
        CommandRouter::Updater updater;
        // Only a command with a state to show gets an updater; the others are added with an empty
        // one and carry no check mark.
        if (checked)
            updater = [checked](int, CommandUpdate& u) { u.SetCheck(checked()); };
        viewRegistrations_.push_back(
            router_->Add(Layer::View, id, [this](int command) { RunViewCommand(command); }, std::move(updater)));
    };
    for (int id : {W::kZoomToDrawing, W::kIsometricView, W::kPlanView, W::kViewAlongX, W::kViewAlongY, W::kSaveImage})
        add(id);
    // These two states belong to the view itself, so the view is tested first. The ones below come
    // from the shared settings and need no view.
    add(W::kShadedMode, [this] { return view_ && view_->IsShadedMode(); });
    add(W::kShadedBackground, [this] { return view_ && view_->HasShadedBackground(); });
    add(W::kLightFollowsViewer, [] { return ViewSettings().lightFollowsViewer; });
    add(W::kDrawOrigin, [] { return ViewSettings().drawOrigin; });
    add(W::kDrawRapids, [] { return ViewSettings().drawRapidMoves; });
    add(W::kDrawPlunges, [] { return ViewSettings().drawPlungeMoves; });
    add(W::kDrawRetracts, [] { return ViewSettings().drawRetractMoves; });
    add(W::kDrawFeeds, [] { return ViewSettings().drawFeedMoves; });
}

bool View3dHooks::RunViewCommand(int commandId)
{
    // False means the command was not carried out, either for lack of a view or because the id is
    // none of those below.
    if (!view_)
        return false;
    using W = k3dGraphicsViewWidget;
    switch (commandId) {
    case W::kZoomToDrawing: view_->ZoomToDrawing(); return true;
    case W::kIsometricView:
    case W::kPlanView:
    case W::kViewAlongX:
    case W::kViewAlongY: view_->ShowStandardView(commandId); return true;
    case W::kShadedMode: view_->ToggleShadedMode(); return true;
    case W::kShadedBackground: view_->ToggleShadedBackground(); return true;
    case W::kLightFollowsViewer: view_->ToggleLightFollowsViewer(); return true;
    case W::kDrawOrigin: view_->ToggleDrawOrigin(); return true;
    case W::kDrawRapids:
    case W::kDrawPlunges:
    case W::kDrawRetracts:
    case W::kDrawFeeds: view_->ToggleMoveKind(commandId); return true;
    case W::kSaveImage: view_->SaveShadedImage(); return true;
    default: return false;
    }
}

bool View3dHooks::IsMoveKindDrawn(int commandId)
{
    using W = k3dGraphicsViewWidget;
    const k3dViewSettings& s = ViewSettings();
    switch (commandId) {
    case W::kDrawRapids: return s.drawRapidMoves;
    case W::kDrawPlunges: return s.drawPlungeMoves;
    case W::kDrawRetracts: return s.drawRetractMoves;
    case W::kDrawFeeds: return s.drawFeedMoves;
    // An id that is not a move kind counts as drawn, so asking SetMoveKindDrawn to switch it on
    // does nothing.
    default: return true;
    }
}

void View3dHooks::SetMoveKindDrawn(int commandId, bool on)
{
    using W = k3dGraphicsViewWidget;
    // The view offers only a toggle, so this test is what makes it a setter. With rapids drawn, on
    // = true returns here, and on = false goes on to exactly one toggle.
    if (IsMoveKindDrawn(commandId) == on)
        return;
    // An open view makes the change itself, by the same call the menu command uses. Without one
    // the shared setting is written directly, and IsMoveKindDrawn reads it from there.
    if (view_) {
        view_->ToggleMoveKind(commandId);
        return;
    }
    k3dViewSettings& s = ViewSettings();
    switch (commandId) {
    case W::kDrawRapids: s.drawRapidMoves = on; break;
    case W::kDrawPlunges: s.drawPlungeMoves = on; break;
    case W::kDrawRetracts: s.drawRetractMoves = on; break;
    case W::kDrawFeeds: s.drawFeedMoves = on; break;
    default: break;
    }
}

void View3dHooks::ShowToolpathPreviewForm()
{
    MainFrame* main = app_.GetMainFrame();
    if (main == nullptr)
        return;
    // The form is shown, not only hosted: the toolpath tab comes forward.
    if (main->GetPaneState(MainFrame::kToolpathPane) != MainFrame::PaneState::Shown)
        main->ShowToolpathTab(false);
    KorvaneAppToolbox* toolbox = main->ToolpathToolbox();
    if (toolbox == nullptr)
        return;
    // The hosted form is closed before the groups are counted, so that the count tells what the
    // tool box holds without it.
    toolbox->CloseForm();
    const std::size_t groups = toolbox->Groups().size();
    // With no groups both the list panel and the commands are put in. With one, only the commands
    // are asked for, as that group is taken to be the list. Two or more are left as they are.
    if (groups < 2)
        main->ShowToolpathToolbox({.listPanel = groups == 0, .commands = true});
    // The form goes in last, after any refilling of the tool box.
    toolbox->ShowForm(std::make_unique<CSimulationForm>(&GetCadDocument), CSimulationForm::kTemplateId,
                      CSimulationForm::kCaptionString, CSimulationForm::kImageId);
}
