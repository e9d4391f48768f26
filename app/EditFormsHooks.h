#pragma once
// The drawing and editing forms' part of the program: at start-up the
// user's number format, the drawing tool box the forms are hosted in and
// the reader of toolpath outlines' pictures for the bitmap tracing form;
// the commands that open the drawing forms and the bitmap tracing form,
// make the smoothing polyline tool current and import a bitmap; the layer
// panel of the drawing tool box; and, when a project closes, the layer
// management panel goes.
// Registered once before start-up, after the document's hooks.

#include "util/widgets/CommandRouter.h"
#include "app/StartupHooks.h"
#include "cad/vcEditDialogs.h"
#include "forms/edit/FitVectorsTrace.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"

#include <functional>
#include <memory>
#include <vector>

class KorvaneApp;

class DZ_EXPORT EditFormsHooks : public StartupHooks {
public:
    // Command ids.
    static constexpr int kDrawRectangle = 32827;
    static constexpr int kDrawEllipse = 32829;
    static constexpr int kDrawCircle = 32787;
    static constexpr int kDrawPolyline = 32848;
    static constexpr int kDrawSmoothPolyline = 32826;
    static constexpr int kDrawPolygon = 32828;
    static constexpr int kDrawStar = 33155;
    static constexpr int kImportBitmap = 33125;
    static constexpr int kMove = 32925;
    static constexpr int kSize = 32926;
    static constexpr int kRotate = 32927;
    static constexpr int kMirror = 32928;
    static constexpr int kArrayCopy = 33133;
    static constexpr int kPasteAlongVectors = 33144;
    static constexpr int kTraceBitmap = 33126;

    explicit EditFormsHooks(KorvaneApp& app);
    ~EditFormsHooks() override;

    void RegisterCommands(CommandRouter& router) override;
    QWidget* CreateLayerPanel(QWidget* parent, const QColor& background) override;
    void OnProjectClosed() override;
    void Shutdown() override;

    // Runs a command of this part (also for tests).
    void Run(int command);
    // Tests replace the beep of a command without a project.
    void SetBeep(std::function<void()> beep) { beep_ = std::move(beep); }

private:
    class MainFrameToolbox;

    KorvaneApp& app_;
    std::unique_ptr<MainFrameToolbox> toolbox_;
    uiDrawingToolboxHost* previousToolbox_ = nullptr;
    vcEditDialogs previousDialogs_;
    FitOutlineReader previousOutlineReader_;
    std::vector<CommandRouter::Registration> registrations_;
    std::function<void()> beep_;
};

namespace dz::app {

// The drawing forms' commands and bitmap import on the open project; false
// without one (the caller beeps) or for another command.
DZ_EXPORT bool RunEditFormCommand(int command);
// The node properties and new-layer dialogs as the editing tools open
// them.
DZ_EXPORT vcEditDialogs ProgramEditDialogs();
// Asks for a picture file and imports it (6.113's bitmap import); false
// when the user cancelled or the picture was refused (message 415).
DZ_EXPORT bool ImportBitmapCommand();

} // namespace dz::app
