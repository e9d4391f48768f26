#pragma once

#include "platform/Export.h"
// The 3D view's and the simulation's part of the program: at start-up the
// view's display settings, the relief's light and the material textures;
// the 3D view in the main window's view area (made by "Mostrar vista 3D"
// and by the forms, at most one) with its commands while it is the active
// view; the simulation form of the toolpath tool box; and the services the
// project document and the headless code reach the simulation through
// (the simulation material for the document's grid, the "Simulation"
// stream of the project file, the simulation sink of toolpaths, the 3D
// cursor pane). When a project closes the simulation material and the 3D
// view go.

#include "util/widgets/CommandRouter.h"
#include "app/ChildFrame.h"
#include "app/StartupHooks.h"
#include "output/widgets/k3dGraphicsViewWidget.h"

#include <QPointer>

#include <memory>
#include <vector>

class KorvaneApp;

class DZ_EXPORT View3dHooks : public StartupHooks {
public:
    // The view's title, "Vista 3D".
    static constexpr int kViewTitleString = 111;
    static constexpr int kShow3dViewCommand = 32917;
    static constexpr int kSimulationFormCommand = 32913;

    explicit View3dHooks(KorvaneApp& app);
    ~View3dHooks() override;

    void InitViewSettings() override;
    void InitReliefLighting() override;
    void RegisterCommands(CommandRouter& router) override;
    void LoadMaterialTextures(const QString& installFolder) override;
    void OnProjectClosed() override;
    void Shutdown() override;

    // The 3D view, made when missing; null when none can be shown.
    k3dGraphicsViewWidget* Show3dView();
    k3dGraphicsViewWidget* View() const { return view_; }
    bool Is3dViewActive() const;
    void ShowToolpathPreviewForm();
    // Runs one of the view's commands on the view; false without a view or
    // for an id that is not the view's.
    bool RunViewCommand(int commandId);
    // The switches that draw rapid, plunge and retract moves (by their
    // commands), for the toolpath forms; setting one redraws the view.
    static bool IsMoveKindDrawn(int commandId);
    void SetMoveKindDrawn(int commandId, bool on);

private:
    // Gives the main window, not yet shown, the kind of surface OpenGL
    // drawing needs (the textures are the last start-up step before the
    // window shows).
    void ReserveOpenGLSurface();
    class Services;

    void OnActiveViewChanged();
    void RegisterViewCommands();
    void Unregister();

    KorvaneApp& app_;
    CommandRouter* router_ = nullptr;
    std::unique_ptr<Services> services_;
    QPointer<ChildFrame> frame_;
    QPointer<k3dGraphicsViewWidget> view_;
    std::vector<CommandRouter::Registration> registrations_;
    std::vector<CommandRouter::Registration> viewRegistrations_;
    QMetaObject::Connection activation_;
    bool contextFailureShown_ = false;
    bool registered_ = false;
};
