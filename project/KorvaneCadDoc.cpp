#include "project/KorvaneCadDoc.h"

#include "machining/mcToolpathMonitor.h"

#include "project/DocumentToolTable.h"
#include "project/ImportFormats.h"
#include "project/KorvaneDocumentHost.h"
#include "project/PendingNewDocument.h"
#include "project/ProjectImporter.h"
#include "project/ProjectSimulation.h"
#include "project/ProjectStorage.h"
#include "cad/umUndoRedoState.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadTool.h"
#include "cad/vcDrawingView.h"
#include "cad/vcGuideLineManager.h"
#include "cad/vcSnapGrid.h"
#include "cad/veEntityGroup.h"
#include "cad/vcCadObjectGroup.h"
#include "machining/mcLinkedToolpaths.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcToolpathMonitor.h"
#include "resources/StringTable.h"
#include "scene/k3dDrawableList.h"
#include "util/FileKindRefusal.h"
#include "util/LocaleNumberFormat.h"
#include "util/MessageBoxes.h"
#include "util/utSSFile.h"
#include "util/PathInFolder.h"
#include "util/utBusyIndicator.h"

#include <QFileInfo>

#include <algorithm>
#include <new>
#include <typeinfo>
#include <vector>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::project;

namespace {

const QString kSelectTool = QStringLiteral("vcSelectTool");
const QString kHandleEditTool = QStringLiteral("vcHandleEditTool");
// Material of a drawing opened without one: this thick, in the block's units.
constexpr double kOpenedThicknessMM = 25.0;
constexpr double kOpenedThicknessInches = 1.0;

// "El dibujo de %1 mide %2 x %3 %4: ..." (a drawing smaller than the
// smallest material).
constexpr int kDrawingSmallerThanMaterial = 47120;
// "Compruebe las unidades del archivo: quizá no son las que dice."
constexpr int kCheckFileUnits = 47152;
// "pulgadas"
constexpr int kInchesWord = 42010;

// The importer's absence, and an unknown import kind, as the user reads them.
const QString kFormatNotImplemented = QStringLiteral("Format Not Implemented");

bool AllocateBuffer(QByteArray& buffer, qint64 size)
{
    try {
        buffer.resize(static_cast<qsizetype>(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return buffer.size() == size;
}

} // namespace

namespace {

std::function<KorvaneCadDoc*()>& DocumentSource()
{
    static std::function<KorvaneCadDoc*()> source;
    return source;
}

} // namespace

namespace {

// What an object's class is for the links below. A drawing of many objects
// has few classes, and the casts cost more than the rest of an object's
// arrival: each class is asked once (per thread, as documents may be read
// on any).
struct LinkKinds {
    bool linked = false;
    bool group = false;
};

LinkKinds KindsOf(vcCadObject& object)
{
    struct Known {
        const std::type_info* type;
        LinkKinds kinds;
    };
    thread_local std::vector<Known> known;
    const std::type_info& type = typeid(object);
    for (const Known& k : known)
        if (*k.type == type)
            return k.kinds;
    const LinkKinds kinds{dynamic_cast<mcLinkedToolpaths*>(&object) != nullptr,
                          dynamic_cast<const vcCadObjectGroup*>(&object) != nullptr};
    known.push_back({&type, kinds});
    return kinds;
}

// Links the objects standing for toolpaths, inside groups too, to the list.
void LinkToToolpaths(vcCadObject& object, const std::shared_ptr<mcToolpathManager>& toolpaths)
{
    const LinkKinds kinds = KindsOf(object);
    if (kinds.linked)
        dynamic_cast<mcLinkedToolpaths&>(object).LinkToolpaths(toolpaths);
    if (kinds.group) {
        for (const auto& member : static_cast<const vcCadObjectGroup&>(object).GetMembers())
            LinkToToolpaths(*member, toolpaths);
    }
}

} // namespace

KorvaneCadDoc* dz::project::GetCadDocument()
{
    return DocumentSource() ? DocumentSource()() : nullptr;
}

std::function<KorvaneCadDoc*()> dz::project::SetCadDocumentSource(std::function<KorvaneCadDoc*()> source)
{
    std::function<KorvaneCadDoc*()> previous = std::move(DocumentSource());
    DocumentSource() = std::move(source);
    return previous;
}

mcToolpathManager& dz::project::ToolpathManagerOf(const KorvaneCadDoc* document)
{
    if (document != nullptr)
        return document->ToolpathManager();
    // No project: a list of its own that no project stores, so that code
    // running without one still has a list to read and add to. The drawable
    // list is made first, so that it outlives the list that feeds it.
    static k3dDrawableList& drawables = dz::scene::TheDrawableList();
    static mcToolpathManager unstored(&drawables);
    return unstored;
}

bool dz::project::HasProjectSuffix(const QString& path)
{
    return QFileInfo(path).suffix().compare(QStringLiteral("kfx"), Qt::CaseInsensitive) == 0;
}

bool KorvaneCadDoc::IsInstalledPath(const QString& path) const
{
    return IsPathInFolder(path, host_.InstallFolder());
}

KorvaneCadDoc::KorvaneCadDoc(KorvaneDocumentHost& host)
    : host_(host), toolpaths_(std::make_shared<mcToolpathManager>(material_))
{
    material_.Copy(host_.StartingMaterial());
    // Every preview and outline that enters the drawing (made, loaded,
    // pasted, restored by undo) reads this document's toolpaths.
    layers_.SetArrivalHook([this](vcCadObject& object) { LinkToToolpaths(object, toolpaths_); });
    toolpaths_->SetOutputDirectionSource([this] { return OutputDirection(); });
    fileAccess_.makeStorage = [] { return MakeCompoundProjectStorage(); };
    fileAccess_.allocate = AllocateBuffer;
    for (const DocumentToolSlot& slot : DocumentToolTable()) {
        if (slot.make != nullptr)
            tools_.AddTool(slot.make(*this));
    }
    undoText_ = ResourceString(kUndoText);
    redoText_ = ResourceString(kRedoText);
    undoTextWithAction_ = ResourceString(kUndoTextWithAction);
    redoTextWithAction_ = ResourceString(kRedoTextWithAction);
    host_.RefreshToolpathToolbox(*this);
    guides_ = std::make_unique<vcGuideLineManager>();
    grid_ = vcSnapGrid::ForDocument();
    AttachPreviewMonitor();
    host_.OnDocumentMade(*this);
    host_.UpdateSelectionStatus();
}

KorvaneCadDoc::~KorvaneCadDoc()
{
    // The toolpaths the closing empties take their previews with the layers.
    previewMonitor_.reset();
    toolpaths_->SetOutputDirectionSource({});
    selection_.Clear();
    guides_.reset();
    grid_.reset();
    // Emptied before the shell hears of the closing, so that what follows
    // the toolpath list (panels, the 3D view) lets go of them first.
    toolpaths_->RemoveAllToolpaths();
    host_.OnDocumentClosed(*this);
    // Undo states go before the objects they refer to; the selection is
    // empty already.
    undo_.Clear();
}

bool KorvaneCadDoc::IsMetric() const
{
    return material_.InMM();
}

// ---- Framework -----------------------------------------------------------------

bool KorvaneCadDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    SetTitle(ResourceString(kUntitledTitle));
    PendingNewDocument* pending = PendingNewDocument::Current();
    if (pending != nullptr) {
        if (pending->material)
            material_.Copy(*pending->material);
        if (!pending->title.isEmpty())
            SetTitle(pending->title);
    } else {
        material_.LoadFromRegistry(QStringLiteral("NewFileMaterialBlock"));
        host_.ShowNewProjectMaterialForm(*this);
    }
    layers_.AddLayer(std::make_unique<vcCadLayer>(ResourceString(kFirstLayerName)), -1);
    layers_.GetToolpathPreviewLayer(true);
    if (pending != nullptr) {
        host_.SetStartupMode(false);
        host_.ShowDrawingTab();
    }
    host_.PostCommand(kZoomToJobCommand);
    return true;
}

bool KorvaneCadDoc::OnOpenDocument(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    if (dz::util::ReportFileKindRefusal(path))
        return false;
    geBox2 imported;
    // Whether the drawing read names its units (a project has no drawing
    // file).
    ImportUnits drawingUnits = ImportUnits::None;
    // A project whose first bytes were damaged is still a project: its
    // refusal says so, where a drawing reader would complain of the bytes.
    const bool project = utSSFile::IsStorageFile(path) || utSSFile::LooksLikeStorageFile(path) ||
                         HasProjectSuffix(path);
    if (project) {
        if (!LoadProjectFile(path))
            return false;
    } else {
        // The suffix decides, whatever the folders are called: a file that is
        // no drawing format of the table goes to the drawing reader, which
        // tells the user what it is.
        const ImportFormat* format = FindImportFormat(path);
        const ImportKind kind =
            format != nullptr && format->content == ImportContent::Drawing ? format->kind : ImportKind::Cad;
        ProjectImporter* importer = GetProjectImporter();
        if (importer == nullptr) {
            MessageBoxText(kFormatNotImplemented, MB_OK);
            return false;
        }
        if (!importer->Import(*this, kind, path, false, imported, nullptr))
            return false;
        if (const ImportFormat* read = FindImportFormat(kind))
            drawingUnits = read->units;
    }
    host_.SetStartupMode(false);
    host_.ShowDrawingTab();

    mcMaterialBlock& material = material_;
    if (!material.IsDefined()) {
        if (project) {
            // A project always stores its material: one without is refused
            // with a reason, not silently.
            MessageBoxText(ResourceString(kOpenFailed) + QStringLiteral("\r\n") + path.toHtmlEscaped() + QStringLiteral("\r\n") +
                               ResourceString(kProjectWithoutMaterial),
                           MB_OK);
            return false;
        }
        if (imported.IsEmpty())
            return false;
        const double thickness = material.InMM() ? kOpenedThicknessMM : kOpenedThicknessInches;
        const gePoint2 corner(imported.minX, imported.minY);
        // A side below the smallest a project stores (a line's height, or
        // both sides of a drawing whose units make it tiny) gets that
        // smallest side, rather than a job no project could hold.
        const double side = mcMaterialBlock::kSmallestMaterialSide;
        const double width = std::max(imported.XLength(), side);
        const double height = std::max(imported.YLength(), side);
        if (!material.SetBlock(material.InMM(), width, height, thickness, mcMaterialBlock::kBottomLeft, corner,
                               material.GetZOrigin()))
            return false;
        // A drawing is as large as its larger side: only one whose larger
        // side falls short is smaller than the smallest material, and the
        // user is told, with a word on the file's units where it names them.
        if (std::max(imported.XLength(), imported.YLength()) < side) {
            const bool mm = material.InMM();
            const QString units = mm ? QStringLiteral("mm") : ResourceString(kInchesWord);
            const auto size = [mm](double value) { return dz::util::FormatUserSize(value, mm); };
            QString text = ResourceString(kDrawingSmallerThanMaterial)
                               .arg(QFileInfo(path).fileName().toHtmlEscaped(), size(imported.XLength()),
                                    size(imported.YLength()), units, size(side), size(width), size(height));
            if (drawingUnits == ImportUnits::Named)
                text += QStringLiteral(" ") + ResourceString(kCheckFileUnits);
            MessageBoxText(text, MB_OK | MB_ICONEXCLAMATION);
        }
        host_.ShowOpenedFileMaterialForm(*this);
    }
    host_.PostCommand(kZoomToJobCommand);
    return true;
}

void KorvaneCadDoc::SetPathName(const QString& path)
{
    CDocument::SetPathName(path);
    host_.AddRecentFile(path);
}

bool KorvaneCadDoc::SaveModified()
{
    if (!IsModified())
        return true;
    return host_.CloseProjectPrompt(false);
}

void KorvaneCadDoc::SetTitleFromPath()
{
    if (!GetPathName().isEmpty())
        SetTitle(QFileInfo(GetPathName()).completeBaseName());
}

// ---- Drawing document ------------------------------------------------------------

bool KorvaneCadDoc::AddUndoState(std::unique_ptr<umUndoRedoState> state)
{
    if (!state)
        return false;
    SetModifiedFlag(true);
    return undo_.Push(std::move(state));
}

void KorvaneCadDoc::ShowCursorPosition(const gePoint2& world)
{
    host_.ShowCursorPosition(world);
}

void KorvaneCadDoc::UpdateSelectionStatus()
{
    host_.UpdateSelectionStatus();
}

bool KorvaneCadDoc::IsDrawingEditable() const
{
    return host_.IsDrawingEditable();
}

void KorvaneCadDoc::ShowToolpathTab()
{
    host_.ShowToolpathTab();
}

void KorvaneCadDoc::PostCommand(int commandId)
{
    host_.PostCommand(commandId);
}

// ---- Views and drawing ---------------------------------------------------------

vcDrawingView* KorvaneCadDoc::GetCadView() const
{
    return dynamic_cast<vcDrawingView*>(GetFirstView());
}

void KorvaneCadDoc::RedrawView()
{
    if (vcDrawingView* view = GetCadView())
        view->InvalidateView(true);
}

void KorvaneCadDoc::DrawDocument(vcDrawingView& view)
{
    if (grid_)
        vcSnapGrid::Draw(view);
    if (guides_)
        guides_->Draw(view);
    if (vcCadTool* tool = GetCurrentTool())
        tool->Draw(&view, true);
    DrawDocumentObjects(view);
    if (vcCadTool* tool = GetCurrentTool())
        tool->Draw(&view, false);
}

void KorvaneCadDoc::DrawDocumentObjects(vcCanvas& canvas)
{
    // Selected objects always lie above the others.
    for (const auto& layer : layers_.GetLayers())
        layer->DrawObjects(&canvas, false);
    if (!selection_.IsEmpty()) {
        for (const auto& layer : layers_.GetLayers())
            layer->DrawObjects(&canvas, true);
    }
}

// ---- Tools -------------------------------------------------------------------------

void KorvaneCadDoc::SelectTool(const QString& name)
{
    vcCadTool* current = GetCurrentTool();
    if (current != nullptr && current->IsNamed(name))
        return;
    tools_.SetCurrentTool(name, GetCadView());
}

bool KorvaneCadDoc::IsCurrentTool(const QString& name) const
{
    const vcCadTool* current = GetCurrentTool();
    return current != nullptr && current->IsNamed(name);
}

bool KorvaneCadDoc::IsSelectToolActive(int* mode) const
{
    const vcCadTool* current = GetCurrentTool();
    if (current == nullptr || !current->IsNamed(kSelectTool))
        return false;
    if (mode != nullptr)
        *mode = current->GetMode();
    return true;
}

void KorvaneCadDoc::SetSelectToolMode(int mode, int subMode)
{
    if (!IsCurrentTool(kSelectTool))
        tools_.SetCurrentTool(kSelectTool, GetCadView());
    vcCadTool* current = GetCurrentTool();
    if (current == nullptr || !current->IsNamed(kSelectTool) || current->GetMode() == mode)
        return;
    current->SetMode(mode, subMode);
    RedrawView();
}

vcDrawingFormLink* KorvaneCadDoc::HostedDrawingForm()
{
    return host_.HostedDrawingForm();
}

bool KorvaneCadDoc::CloseDrawingToolboxForm()
{
    return host_.CloseDrawingToolboxForm();
}

void KorvaneCadDoc::SelectNodeEditTool()
{
    SelectTool(kHandleEditTool);
}

// ---- Undo ----------------------------------------------------------------------------

bool KorvaneCadDoc::GetLastUndoStateId(GUID& out) const
{
    return undo_.GetNewestStateId(out);
}

void KorvaneCadDoc::UndoOrRedo(bool redo)
{
    if ((redo ? undo_.GetRedoCount() : undo_.GetUndoCount()) == 0)
        return;
    {
        const dz::util::BusyStep busy(ResourceString(redo ? kRedoingText : kUndoingText));
        const veEntityGroup selected(*this);
        ClearSelection();
        if (redo)
            undo_.Redo(this);
        else
            undo_.Undo(this);
        selected.SelectObjects(this, true);
    }
    host_.UpdateSelectionStatus();
    UpdateAllViews();
    if (vcCadTool* tool = GetCurrentTool())
        tool->Refresh(!redo);
}

void KorvaneCadDoc::OnEditUndo()
{
    UndoOrRedo(false);
}

void KorvaneCadDoc::OnEditRedo()
{
    UndoOrRedo(true);
}

KorvaneCadDoc::MenuState KorvaneCadDoc::UndoRedoState(bool redo) const
{
    const QString& plain = redo ? redoText_ : undoText_;
    const std::optional<QString> description = redo ? undo_.GetRedoDescription() : undo_.GetUndoDescription();
    if (!description)
        return {false, plain};
    if (description->isEmpty())
        return {true, plain};
    return {true, FillPercentS(redo ? redoTextWithAction_ : undoTextWithAction_, *description)};
}

KorvaneCadDoc::MenuState KorvaneCadDoc::UndoMenuState() const
{
    return UndoRedoState(false);
}

KorvaneCadDoc::MenuState KorvaneCadDoc::RedoMenuState() const
{
    return UndoRedoState(true);
}

// ---- Status and tool boxes ---------------------------------------------------------

void KorvaneCadDoc::ClearSelection()
{
    selection_.Clear();
    host_.UpdateSelectionStatus();
}

void KorvaneCadDoc::RefreshDrawingToolbox()
{
    host_.RefreshDrawingToolbox();
}

// ---- Simulation -------------------------------------------------------------------------

bool KorvaneCadDoc::SimulateToolpath()
{
    ProjectSimulation* simulation = GetProjectSimulation();
    if (simulation == nullptr)
        return false;
    const SimulationGrid grid = SimulationGridFor(material_, simulation->Quality());
    if (simulation->CreateSimulation(grid, material_))
        return true;
    MessageBoxText(QStringLiteral("KorvaneCadDoc::SimulateToolpath error"), MB_OK);
    return false;
}
