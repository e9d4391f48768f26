/*
 * Connects the drawing and bitmap commands to the forms and actions behind them. RegisterCommands
 * hands the router one handler, Run, which beeps when no project is open and otherwise passes the
 * command id to RunEditFormCommand. That function opens a form in the drawing tool box, selects a
 * tool or goes on to ImportBitmapCommand. The constructor also sets the program's number format
 * and installs this object's tool box host, and the destructor puts the earlier host back.
 * Shutdown empties the registrations, whose handlers point at the hooks object.
 */
#include "forms/edit/widgets/EditFormsHooks.h"

#include "app/KorvaneApp.h"
#include "app/KorvaneAppToolbox.h"
#include "app/KorvaneCadDoc.h"
#include "app/MainFrame.h"
#include "cad/vcBitmapImport.h"
#include "cad/vcCadBitmap.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "forms/edit/widgets/CCircleForm.h"
#include "forms/edit/widgets/LocaleNumberFormat.h"
#include "forms/edit/widgets/PolygonForm.h"
#include "forms/edit/widgets/RectangleEllipseForm.h"
#include "forms/edit/widgets/StarForm.h"
#include "forms/edit/widgets/uiFitVectorsForm.h"
#include "forms/edit/widgets/uiLayerManagementDialog.h"
#include "forms/edit/widgets/uiLayerSelection.h"
#include "forms/edit/widgets/uiPolylineForm.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"
#include "util/widgets/uiFileDialogs.h"

#include <QApplication>

namespace {

constexpr int kImageFilter = 414;

} // namespace

// The main window's drawing tool box.
class EditFormsHooks::MainFrameToolbox : public uiDrawingToolboxHost {
public:
    // The main window is looked up at each call and may be missing: Toolbox then answers null and
    // Refill does nothing.
    explicit MainFrameToolbox(KorvaneApp& app) : app_(app) {}
    KorvaneAppToolbox* Toolbox() override
    {
        MainFrame* frame = app_.GetMainFrame();
        return frame != nullptr ? frame->DrawingToolbox() : nullptr;
    }
    void Refill() override
    {
        if (MainFrame* frame = app_.GetMainFrame())
            frame->ShowDrawingToolbox();
    }

private:
    KorvaneApp& app_;
};

EditFormsHooks::EditFormsHooks(KorvaneApp& app) : app_(app), beep_([] { QApplication::beep(); })
{
    // The user's way of writing numbers, read once at start-up.
    LocaleNumberFormat::SetProgram(LocaleNumberFormat(QLocale::system()));
    toolbox_ = std::make_unique<MainFrameToolbox>(app);
    // The earlier host is kept so that the destructor can put it back; the installed pointer is a
    // raw one to the object toolbox_ holds.
    previousToolbox_ = SetDrawingToolboxHost(toolbox_.get());
}

EditFormsHooks::~EditFormsHooks()
{
    // Restores the earlier host only while ours is still the installed one, so a host that
    // somebody set later is not displaced.
    if (DrawingToolboxHost() == toolbox_.get())
        SetDrawingToolboxHost(previousToolbox_);
}

void EditFormsHooks::RegisterCommands(CommandRouter& router)
{
    const auto enabled = [](int, CommandUpdate& update) { update.Enable(GetCadDocument() != nullptr); };
    // The handlers capture this, so they must not run once the hooks object is gone.
    for (int command : {kDrawRectangle, kDrawEllipse, kDrawCircle, kDrawPolyline, kDrawSmoothPolyline,
                        kDrawPolygon, kDrawStar, kImportBitmap, kTraceBitmap})
        registrations_.push_back(
            router.Add(CommandRouter::Layer::Application, command, [this](int id) { Run(id); }, enabled));
}

void EditFormsHooks::Run(int command)
{
    // Asks for the project again instead of relying on the enabled state. The answer of
    // RunEditFormCommand is not used, so this is where the beep for a missing project comes from.
    if (GetCadDocument() == nullptr) {
        beep_();
        return;
    }
    RunEditFormCommand(command);
}

QWidget* EditFormsHooks::CreateLayerPanel(QWidget* parent, const QColor& background)
{
    // Without an open project the panel is built with a null layer manager.
    KorvaneCadDoc* document = GetCadDocument();
    auto* panel = new uiLayerSelection(document != nullptr ? &document->GetLayerManager() : nullptr, background);
    panel->Create(parent);
    return panel;
}

void EditFormsHooks::OnProjectClosed()
{
    uiLayerManagementDialog::DeleteInstance();
}

void EditFormsHooks::Shutdown()
{
    uiLayerManagementDialog::DeleteInstance();
    registrations_.clear();
}

bool RunEditFormCommand(int command)
{
    KorvaneCadDoc* document = GetCadDocument();
    if (document == nullptr)
        return false;
    switch (command) {
    case EditFormsHooks::kDrawRectangle:
        // One form class serves two commands: true makes it the rectangle form, false the ellipse
        // form, each with its own template, title and image. Both cases mark the project as
        // modified as soon as the form has been opened.
        ShowDrawingForm(std::make_unique<RectangleEllipseForm>(true), RectangleEllipseForm::kRectangleTemplate,
                        RectangleEllipseForm::kRectangleTitle, RectangleEllipseForm::kRectangleImage);
        document->SetModifiedFlag(true);
        return true;
    case EditFormsHooks::kDrawEllipse:
        ShowDrawingForm(std::make_unique<RectangleEllipseForm>(false), RectangleEllipseForm::kEllipseTemplate,
                        RectangleEllipseForm::kEllipseTitle, RectangleEllipseForm::kEllipseImage);
        document->SetModifiedFlag(true);
        return true;
    case EditFormsHooks::kDrawCircle:
        ShowDrawingForm(std::make_unique<CCircleForm>(), CCircleForm::kTemplateId, CCircleForm::kTitleString,
                        CCircleForm::kImageId);
        return true;
    case EditFormsHooks::kDrawPolyline:
        ShowDrawingForm(std::make_unique<uiPolylineForm>(), uiPolylineForm::kTemplateId,
                        uiPolylineForm::kTitleString, uiPolylineForm::kImageId);
        return true;
    case EditFormsHooks::kDrawPolygon:
        ShowDrawingForm(std::make_unique<PolygonForm>(), PolygonForm::kTemplateId, PolygonForm::kTitleString,
                        PolygonForm::kImageId);
        return true;
    case EditFormsHooks::kDrawStar:
        ShowDrawingForm(std::make_unique<StarForm>(), StarForm::kTemplateId, StarForm::kTitleString,
                        StarForm::kImageId);
        return true;
    case EditFormsHooks::kTraceBitmap:
        ShowDrawingForm(std::make_unique<uiFitVectorsForm>(), uiFitVectorsForm::kTemplateId,
                        uiFitVectorsForm::kTitleString, uiFitVectorsForm::kImageId);
        document->SetModifiedFlag(true);
        return true;
    case EditFormsHooks::kDrawSmoothPolyline:
        // The smooth polyline has no form here; the document picks its tool by name, so the text
        // must match the tool's name exactly.
        document->SelectTool(QStringLiteral("vcDrawSmoothPolylineTool"));
        return true;
    case EditFormsHooks::kImportBitmap:
        // The result is dropped: a cancelled or failed import still counts as a command that was
        // handled.
        ImportBitmapCommand();
        return true;
    default: return false;
    }
}

bool ImportBitmapCommand()
{
    KorvaneCadDoc* document = GetCadDocument();
    if (document == nullptr)
        return false;
    vcCadLayer* layer = document->GetLayerManager().GetBitmapLayer();
    // The bitmap layer is shown before the file is chosen, so it stays visible after a cancel too.
    // A layer that is already visible gets no change notice.
    if (layer != nullptr && !layer->IsVisible()) {
        layer->SetVisible(true);
        layer->NotifyChanged();
    }
    uiFileDialogRequest request;
    request.filter = ResourceString(kImageFilter);
    request.defaultSuffix = QStringLiteral("bmp");
    const QString path = FileDialogs().OpenFileName(request);
    // An empty path means that no file was chosen; the import ends without a message.
    if (path.isEmpty())
        return false;
    const QImage image = ReadImportImage(path);
    // A null image skips MakeImportedBitmap, so an unreadable file and a refused picture both end
    // as a null bitmap and share the one message below.
    std::unique_ptr<vcCadBitmap> bitmap =
        image.isNull() ? nullptr : MakeImportedBitmap(image, IsMetricUnits(), document->GetMaterialRect());
    if (!bitmap) {
        // A picture that cannot be read, or that the bitmap refuses, adds
        // nothing.
        MessageBoxById(kMessageImageNotLoaded);
        return false;
    }
    // The bitmap is handed over here and is null from then on; the view is redrawn only after it
    // has been placed.
    PlaceImportedBitmap(*document, std::move(bitmap));
    document->RedrawView();
    return true;
}
