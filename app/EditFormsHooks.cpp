/*
 * Connects the drawing and editing forms to the running program. The constructor installs the tool
 * box host, the editing dialogs and the outline reader and keeps the ones they replace, which the
 * destructor puts back. A routed command goes to Run, which beeps without a project, and then to
 * RunEditFormCommand, which opens a form, selects a tool or starts the bitmap import. Each step
 * looks the open document up again instead of keeping it.
 */
#include "app/EditFormsHooks.h"

#include "app/KorvaneApp.h"
#include "util/widgets/KorvaneAppToolbox.h"
#include "project/KorvaneCadDoc.h"
#include "app/MainFrame.h"
#include "cad/vcBitmapImage.h"
#include "cad/vcBitmapImport.h"
#include "cad/vcCadBitmap.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcDrawingDocument.h"
#include "forms/edit/widgets/BlockCopyForm.h"
#include "forms/edit/widgets/CCircleForm.h"
#include "forms/edit/widgets/EditToolCommands.h"
#include "util/LocaleNumberFormat.h"
#include "forms/edit/widgets/MirrorForm.h"
#include "forms/edit/widgets/MoveForm.h"
#include "forms/edit/widgets/PolygonForm.h"
#include "forms/edit/widgets/RectangleEllipseForm.h"
#include "forms/edit/widgets/RotateForm.h"
#include "forms/edit/widgets/SizeForm.h"
#include "forms/edit/widgets/StarForm.h"
#include "forms/edit/widgets/uiFitVectorsForm.h"
#include "forms/edit/widgets/uiGuidePropertiesDialog.h"
#include "forms/edit/widgets/uiLayerManagementDialog.h"
#include "forms/edit/widgets/uiLayerNewDialog.h"
#include "forms/edit/widgets/uiLayerSelection.h"
#include "forms/edit/widgets/uiNodePropertiesDialog.h"
#include "forms/edit/widgets/uiPasteAlongVectors.h"
#include "forms/edit/widgets/uiPolylineForm.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"
#include "util/widgets/uiApplicationShell.h"
#include "util/widgets/uiFileDialogs.h"

#include <QApplication>

using namespace dz::util;
using namespace dz::cad;
using namespace dz::forms;
using namespace dz::project;
using namespace dz::app;

namespace {

constexpr int kImageFilter = 414;

} // namespace

// The main window's drawing tool box.
class EditFormsHooks::MainFrameToolbox : public uiDrawingToolboxHost {
public:
    explicit MainFrameToolbox(KorvaneApp& app) : app_(app) {}
    // The main window is asked for on each call, so this host can be made before that window
    // exists; until then the answer is null.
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
    KorvaneCadDoc* Document() override { return GetCadDocument(); }

private:
    KorvaneApp& app_;
};

// The tool box host must be made before it is registered, because the registration takes a plain
// pointer to the object that toolbox_ owns. The three values returned by the setters are kept for
// the destructor.
EditFormsHooks::EditFormsHooks(KorvaneApp& app) : app_(app), beep_([] { QApplication::beep(); })
{
    // The user's way of writing numbers, read once at start-up.
    LocaleNumberFormat::SetProgram(LocaleNumberFormat(QLocale::system()));
    toolbox_ = std::make_unique<MainFrameToolbox>(app);
    previousToolbox_ = SetDrawingToolboxHost(toolbox_.get());
    previousDialogs_ = SetEditDialogs(ProgramEditDialogs());
    previousOutlineReader_ = SetFitOutlineReader(ReadToolpathOutlinePicture);
}

EditFormsHooks::~EditFormsHooks()
{
    // Runs while toolbox_ still holds its object, since members go only after this body. A host
    // registered later by someone else is left in place.
    if (DrawingToolboxHost() == toolbox_.get())
        SetDrawingToolboxHost(previousToolbox_);
    SetEditDialogs(std::move(previousDialogs_));
    SetFitOutlineReader(std::move(previousOutlineReader_));
}

// Builds the set of dialogs anew on each call; its entries capture nothing and so depend on no
// EditFormsHooks object.
vcEditDialogs dz::app::ProgramEditDialogs()
{
    vcEditDialogs dialogs;
    dialogs.nodePosition = EditNodePosition;
    dialogs.newLayer = [](vcDrawingDocument& document) {
        // The dialog makes the layer through the open project; it made one
        // when the list grew.
        const std::size_t before = document.GetLayerManager().GetLayers().size();
        // Without a shell the dialog simply gets no parent window.
        uiApplicationShell* shell = GetApplicationShell();
        ShowNewLayerDialog(GetCadDocument(), shell != nullptr ? shell->MainWindow() : nullptr);
        // With 3 layers before, a new one makes 4 and the answer is true; a cancelled dialog
        // leaves 3, and the answer is false.
        return document.GetLayerManager().GetLayers().size() > before;
    };
    dialogs.guideProperties = ShowGuidePropertiesDialog;
    return dialogs;
}

void EditFormsHooks::RegisterCommands(CommandRouter& router)
{
    const auto enabled = [](int, CommandUpdate& update) { update.Enable(GetCadDocument() != nullptr); };
    // One handler serves the whole list, because the router passes the command's id on to Run. An
    // id added here also needs a case in RunEditFormCommand, or the command is enabled but does
    // nothing.
    for (int command : {kDrawRectangle, kDrawEllipse, kDrawCircle, kDrawPolyline, kDrawSmoothPolyline,
                        kDrawPolygon, kDrawStar, kImportBitmap, kMove, kSize, kRotate, kMirror, kArrayCopy,
                        kPasteAlongVectors, kTraceBitmap})
        registrations_.push_back(
            router.Add(CommandRouter::Layer::Application, command, [this](int id) { Run(id); }, enabled));
    // The beep is wrapped instead of copied, so that a function given later to SetBeep is the one
    // called.
    RegisterEditToolCommands(router, registrations_, [this] { beep_(); }, &GetCadDocument);
}

void EditFormsHooks::Run(int command)
{
    // The router disables these commands without a project, but Run can also be called directly.
    // The beep stands for a missing project only: the result of RunEditFormCommand is not looked
    // at, so an unknown id passes silently.
    if (GetCadDocument() == nullptr) {
        beep_();
        return;
    }
    RunEditFormCommand(command);
}

// Without a project the panel starts with no layer manager. It also gets the function that finds
// the open document, not just the document of this moment.
QWidget* EditFormsHooks::CreateLayerPanel(QWidget* parent, const QColor& background)
{
    KorvaneCadDoc* document = GetCadDocument();
    auto* panel = new uiLayerSelection(document != nullptr ? &document->GetLayerManager() : nullptr, &GetCadDocument,
                                       background);
    panel->Create(parent);
    return panel;
}

void EditFormsHooks::OnProjectClosed()
{
    uiLayerManagementDialog::DeleteInstance();
}

void EditFormsHooks::Shutdown()
{
    // A panel may still be open if the program ends without the project having been closed first.
    uiLayerManagementDialog::DeleteInstance();
    registrations_.clear();
}

// The result tells whether the command was recognised with a project open, not whether its work
// succeeded. Most cases make a new form and hand its ownership to ShowDrawingForm, together with
// the template, title and image ids that the form's class defines.
bool dz::app::RunEditFormCommand(int command)
{
    KorvaneCadDoc* document = GetCadDocument();
    if (document == nullptr)
        return false;
    switch (command) {
    case EditFormsHooks::kDrawRectangle:
        // Rectangle and ellipse share one form class; the flag and the ids choose between them.
        ShowDrawingForm(std::make_unique<RectangleEllipseForm>(true), RectangleEllipseForm::kRectangleTemplate,
                        RectangleEllipseForm::kRectangleTitle, RectangleEllipseForm::kRectangleImage);
        return true;
    case EditFormsHooks::kDrawEllipse:
        ShowDrawingForm(std::make_unique<RectangleEllipseForm>(false), RectangleEllipseForm::kEllipseTemplate,
                        RectangleEllipseForm::kEllipseTitle, RectangleEllipseForm::kEllipseImage);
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
    case EditFormsHooks::kPasteAlongVectors:
        ShowDrawingForm(std::make_unique<uiPasteAlongVectors>(), uiPasteAlongVectors::kTemplateId,
                        uiPasteAlongVectors::kTitleString, uiPasteAlongVectors::kImageId);
        return true;
    case EditFormsHooks::kTraceBitmap:
        ShowDrawingForm(std::make_unique<uiFitVectorsForm>(), uiFitVectorsForm::kTemplateId,
                        uiFitVectorsForm::kTitleString, uiFitVectorsForm::kImageId);
        return true;
    case EditFormsHooks::kDrawSmoothPolyline:
        // This command opens no form: the document is given the tool's name as text, so the
        // spelling must match the name the tool is known by.
        document->SelectTool(QStringLiteral("vcDrawSmoothPolylineTool"));
        return true;
    case EditFormsHooks::kImportBitmap:
        ImportBitmapCommand();
        // True even when the user cancels or the picture is refused, since ImportBitmapCommand
        // shows its own messages.
        return true;
    case EditFormsHooks::kMove:
        ShowDrawingForm(std::make_unique<MoveForm>(), MoveForm::kTemplateId, MoveForm::kTitleString,
                        MoveForm::kImageId);
        return true;
    case EditFormsHooks::kSize:
        ShowDrawingForm(std::make_unique<SizeForm>(), SizeForm::kTemplateId, SizeForm::kTitleString,
                        SizeForm::kImageId);
        return true;
    case EditFormsHooks::kRotate:
        ShowDrawingForm(std::make_unique<RotateForm>(), RotateForm::kTemplateId, RotateForm::kTitleString,
                        RotateForm::kImageId);
        return true;
    case EditFormsHooks::kMirror:
        ShowDrawingForm(std::make_unique<MirrorForm>(), MirrorForm::kTemplateId, MirrorForm::kTitleString,
                        MirrorForm::kImageId);
        return true;
    case EditFormsHooks::kArrayCopy:
        ShowDrawingForm(std::make_unique<BlockCopyForm>(), BlockCopyForm::kTemplateId, BlockCopyForm::kTitleString,
                        BlockCopyForm::kImageId);
        return true;
    default: return false;
    }
}

// Works in a fixed order: show the bitmap layer, ask for the file, check its size, read it, make
// the bitmap and place it. The document gets a bitmap only in the last step, so each earlier
// return leaves its drawing without a new one.
bool dz::app::ImportBitmapCommand()
{
    KorvaneCadDoc* document = GetCadDocument();
    if (document == nullptr)
        return false;
    // A hidden layer would hide the imported picture too. It is shown before the file is asked
    // for, so it stays visible after a cancel.
    vcCadLayer* layer = document->GetLayerManager().GetBitmapLayer();
    if (layer != nullptr && !layer->IsVisible()) {
        layer->SetVisible(true);
        layer->NotifyChanged();
    }
    uiFileDialogRequest request;
    request.filter = dz::resources::ResourceString(kImageFilter);
    request.defaultSuffix = QStringLiteral("bmp");
    const QString path = FileDialogs().OpenFileName(request);
    if (path.isEmpty())
        return false;
    // The size is tested before the whole picture is read. When no size can be found, the import
    // goes on and leaves the decision to the read below.
    if (const std::optional<QSize> size = ImportImageSize(path); size && !ImportImageFits(*size)) {
        // The text's place markers are filled in order: width, height, then the longest side
        // allowed.
        MessageBoxText(dz::resources::ResourceString(kMessageImageTooLarge)
                           .arg(size->width())
                           .arg(size->height())
                           .arg(kMostStoredSide),
                       MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const QImage image = ReadImportImage(path);
    // An unreadable picture skips the conversion, so both kinds of failure arrive at the one test
    // below as a null bitmap.
    std::unique_ptr<vcCadBitmap> bitmap =
        image.isNull() ? nullptr : MakeImportedBitmap(image, IsMetricUnits(), document->GetMaterialRect());
    if (!bitmap) {
        // A picture that cannot be read, or that the bitmap refuses, adds
        // nothing.
        MessageBoxById(kMessageImageNotLoaded);
        return false;
    }
    // Ownership of the bitmap passes on here; the local pointer is empty afterwards.
    PlaceImportedBitmap(*document, std::move(bitmap));
    document->RedrawView();
    return true;
}
