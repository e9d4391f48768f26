// The document's vector import and export: DXF drawings walked layer by
// layer into contours, EPS, AI and PDF files through the PostScript
// conversion, and the selection written as EPS, Illustrator or DXF.

#include "project/KorvaneCadDoc.h"

#include "project/KorvaneDocumentHost.h"
#include "cad/umLayerCreateState.h"
#include "cad/umUndoBatch.h"
#include "cad/umVectorCreateState.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "geometry/vdArcSpan.h"
#include "geometry/vdContourFinite.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdGrowingContourBox.h"
#include "import/CadColourTable.h"
#include "import/CadDrawing.h"
#include "import/CadDwgConverter.h"
#include "import/CadDwgOutputReader.h"
#include "import/CadDxfReader.h"
#include "import/CadDxfScan.h"
#include "import/CadDxfWriter.h"
#include "import/CadEntityReaders.h"
#include "import/CadImportMemory.h"
#include "import/CadStrings.h"
#include "import/PostScriptImportJob.h"
#include "import/veContour.h"
#include "import/veCustomEntityRegistry.h"
#include "geometry/vdContourFinite.h"
#include "project/PostScriptImportMessages.h"
#include "cad/veEntityGroup.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/utMemoryBudget.h"
#include "voronoi/vdProgress.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <map>
#include <new>
#include <optional>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::import;

namespace {

// String-table ids.
constexpr int kOutOfMemory = 101;
constexpr int kNoVectorSelected = 102;
constexpr int kNoVectorsImported = 163;
constexpr int kImportLayerName = 469;
constexpr int kCreateLayer = 457;
constexpr int kImportFile = 500;
constexpr int kDrawingUnreadable = 508;
constexpr int kPageLayerName = 531;
constexpr int kConverterMissing = 3040;
// "El archivo no contiene nada que se pueda importar ..."
constexpr int kNothingToImport = 43040;

// Pages of a PostScript file that get a layer each.
constexpr int kFirstPerPageCount = 2;
constexpr int kLastPerPageCount = 199;
// A polyline flagged closed whose ends lie this close (the gap within which
// it gets no closing segment, along both axes) is closed onto its start.
constexpr double kClosingGap = 0.0001 * 1.5;
// The end of one contour and the start of the next may not turn straight
// back: the sum of their unit directions must be longer than this squared.
constexpr double kTurnBackSquared = 1e-7;
// The pure white of drawing programs' white layers draws on our white sheet
// as black.
constexpr utColourRef kWhite = MakeColourRef(255, 255, 255);

double DefaultTolerance(bool metric)
{
    return metric ? 0.001 : 0.00004;
}

// A polyline's vertices: each span's start with its bulge; an open
// contour's end point last (a closed one's closing segment is the last
// vertex's, and the polyline is flagged closed).
std::vector<CadVertex> PolylineVertices(const vdContour& contour)
{
    std::vector<CadVertex> vertices;
    for (const auto& span : contour.Spans()) {
        const gePoint3 s = span->Start();
        const auto* arc = span->IsArcType() ? dynamic_cast<const vdArcSpan*>(span.get()) : nullptr;
        vertices.push_back({s.x, s.y, 0.0, arc != nullptr ? arc->Bulge() : 0.0});
    }
    if (!contour.IsClosed()) {
        const gePoint3 e = contour.EndPoint3D();
        vertices.push_back({e.x, e.y, 0.0, 0.0});
    }
    return vertices;
}

// The layer's colour as a DXF layer's: the nearest index, and the exact
// colour besides it when the index's differs. Black, which stands for the
// white of drawing programs on our white sheet, is index 7.
void SetDxfLayerColour(CadLayer& layer, utColourRef colour)
{
    if (colour == MakeColourRef(0, 0, 0)) {
        layer.colourIndex = 7;
        return;
    }
    layer.colourIndex = NearestCadIndex(colour);
    if (CadIndexColour(layer.colourIndex) != colour)
        layer.trueColour = (RedOf(colour) << 16) | (GreenOf(colour) << 8) | BlueOf(colour);
}

QString Html(const QString& text)
{
    return text.toHtmlEscaped();
}

// A DWG drawing by its name or by its first bytes (a drawing saved under
// another name is still one).
bool IsDwgFile(const QString& path)
{
    if (QFileInfo(path).suffix().compare(QStringLiteral("dwg"), Qt::CaseInsensitive) == 0)
        return true;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && LooksLikeDwg(file.read(6));
}

// What an object of the drawing keeps besides its contour: the object, its
// place in the layer, the selection and the undo group.
constexpr std::int64_t kObjectBytes = static_cast<std::int64_t>(sizeof(vcCadContour)) + 128;

// Takes back an import that was cancelled or failed half-way: the objects
// it made (recorded first, so that the layers holding them can go), the
// layers, and the batch itself, which leaves neither an undo step nor a
// changed redo list.
void TakeBackImport(KorvaneCadDoc& document, umUndoBatch& batch, const veEntityGroup& made, bool wasModified)
{
    for (int i = 0; i < made.GetCount(); ++i)
        if (vcCadObject* object = document.GetLayerManager().FindObjectById(made.GetGuid(i)))
            document.GetSelection().Remove(object, false);
    if (made.GetCount() > 0)
        document.AddUndoState(std::make_unique<umVectorCreateState>(kImportFile, made));
    batch.Abort(&document);
    document.SetModifiedFlag(wasModified);
}

// An entity's paths are in the document once it is walked: with a budget
// they go, and their share of it with them, so that the drawing read and
// the objects made are not held twice.
void ReleaseEntityPaths(CadEntity& entity, utMemoryBudget* budget)
{
    if (budget == nullptr)
        return;
    const std::int64_t before = EntityBytes(entity);
    std::vector<std::unique_ptr<vdContour>>().swap(entity.paths);
    std::vector<CadVertex>().swap(entity.vertices);
    budget->Release(before - EntityBytes(entity));
}

QString BudgetSpent(const utMemoryBudget& budget)
{
    return CadString(CadStrings::kImportTooBig, QString::number(budget.Bytes() >> 20));
}

void ReportImportFailure(const QString& path, const QString& reason)
{
    MessageBoxText(ResourceString(kDrawingUnreadable) + QStringLiteral("\n") + Html(path) + QStringLiteral("\n") +
                       Html(reason),
                   MB_USERICON);
}

} // namespace

// The walk's state: where new objects go and what they may join.
struct KorvaneCadDoc::CadImport {
    geBox2* box = nullptr;
    veEntityGroup* group = nullptr;
    bool select = false;
    bool join = false;
    // Joining appends only to the object this import made last: a
    // contour appended to an object that was there before would change it
    // without an undo state.
    vcCadObject* joinable = nullptr;
    // That object's box, kept up join by join: a file whose every entity
    // joins the last would otherwise flatten the growing object again for
    // each of them.
    vdGrowingContourBox joinedBox;
    utMemoryBudget* budget = nullptr;
    // Where contours left out at the hand-off are counted: the drawing's.
    CadSkipped* skipped = nullptr;
    // Set once the budget is spent: the walk stops and is taken back.
    bool overBudget = false;
    // Asked inside an entity's work too: one entity of millions of spans
    // takes seconds to become an object. Set once Cancel is pressed.
    vdProgress* progress = nullptr;
    bool cancelled = false;

    bool GoOn()
    {
        if (!cancelled && progress != nullptr && !progress->Step())
            cancelled = true;
        return !cancelled;
    }
    veContourData::WorkCheck Check()
    {
        return [this] { return GoOn(); };
    }

    void Charge(std::int64_t bytes)
    {
        if (budget != nullptr && !budget->Charge(bytes))
            overBudget = true;
    }
};

// ---- DXF ------------------------------------------------------------------------------

bool KorvaneCadDoc::ImportCadFile(const QString& path, geBox2* givenBox, bool withUndo, veEntityGroup* created)
{
    geBox2 made;
    geBox2* box = givenBox != nullptr ? givenBox : &made;
    box->SetInvalid();
    const bool join = !(host_.KeyboardModifiers() & Qt::ControlModifier);
    const auto refuse = [&](const QString& reason) {
        ReportImportFailure(path, reason);
        return false;
    };
    const bool dwg = IsDwgFile(path);
    std::unique_ptr<vdProgress> progress =
        vdProgress::Create(dwg ? CadString(CadStrings::kDwgProgress) : ResourceString(kImportFile));
    utMemoryBudget budget(ImportBudgetBytes());
    CadDxfReadOptions options;
    options.tolerance = DefaultTolerance(IsMetric());
    options.target = IsMetric() ? CadTargetUnits::millimetres : CadTargetUnits::inches;
    options.budget = &budget;
    if (progress)
        options.tick = [&progress] { return progress->Step(); };
    CadDxfReadResult read;
    try {
        if (dwg) {
            // The converter turns the drawing into DXF text; from there on a
            // DWG is read, walked and reported as a DXF file is.
            const CadDwgConverterOptions converter = CadDwgConverterOptions::FromProgram(host_.InstallFolder(), progress.get());
            CadDwgConversion conversion = ConvertDwg(path, converter);
            if (conversion.outcome != CadDwgOutcome::converted) {
                if (progress)
                    progress->Close();
                if (conversion.outcome == CadDwgOutcome::nodeMissing)
                    MessageBoxText(CadString(CadStrings::kDwgNeedsNode), MB_ICONEXCLAMATION);
                else if (conversion.outcome == CadDwgOutcome::packageMissing)
                    MessageBoxText(Html(CadString(CadStrings::kDwgNeedsPackage, converter.converterFolder)),
                                   MB_ICONEXCLAMATION);
                else if (conversion.outcome == CadDwgOutcome::refused)
                    refuse(conversion.reason);
                return false;
            }
            read = ReadDwgConverterOutput(conversion.output, options);
        } else {
            read = ReadDxfFile(path, options);
        }
    } catch (const std::bad_alloc&) {
        read = {};
        read.reason = ResourceString(kOutOfMemory);
    }
    if (!read.drawing) {
        if (progress)
            progress->Close();
        return read.cancelled ? false : refuse(read.reason);
    }
    // A file of no entities, or of inserts that expand to nothing, changes
    // nothing and says so, with what it left out.
    const bool noEntity = read.drawing->EntityCount() == 0;
    bool imported = false;
    if (!noEntity) {
        if (layers_.ActiveLayer() == nullptr && layers_.GetUserLayerAt(0) == nullptr)
            layers_.AddLayer(std::make_unique<vcCadLayer>(ResourceString(kFirstLayerName)), -1);
        imported = ImportCadDrawing(*read.drawing, box,
                                    {.withUndo = withUndo, .join = join, .budget = &budget, .path = path}, created,
                                    progress.get());
    }
    if (progress)
        progress->Close();
    if (!noEntity && !imported)
        return false;

    // One message: the units the drawing was read in (or that it brought
    // nothing), and what it held that the import left out. A file of no
    // entities, or of inserts that expand to nothing, changes nothing.
    const bool nothing = noEntity || box->IsInvalid();
    QString text = nothing ? ResourceString(kNothingToImport, Html(path)) : read.drawing->Units().Describe();
    const CadSkipped& skipped = read.drawing->Skipped();
    if (skipped.Total() > 0) {
        text += QStringLiteral("\n") + CadString(CadStrings::kSkippedTitle);
        for (const QString& line : skipped.Lines())
            text += QStringLiteral("\n") + Html(line);
    }
    MessageBoxText(text, MB_USERICON);
    return !nothing;
}

bool KorvaneCadDoc::ImportCadDrawing(CadDrawing& drawing, geBox2* box, const DrawingImport& options,
                                     veEntityGroup* created, vdProgress* progress)
{
    const bool withUndo = options.withUndo;
    const bool join = options.join;
    const bool wasModified = IsModified();
    veEntityGroup group;
    std::optional<umUndoBatch> batch;
    if (withUndo)
        batch.emplace(undo_, [this](std::unique_ptr<umUndoRedoState> state) { return AddUndoState(std::move(state)); },
                      kImportFile);
    geBox2 ignored;
    CadImport import;
    import.box = box != nullptr ? box : &ignored;
    import.group = &group;
    import.select = withUndo;
    import.join = join;
    import.budget = options.budget;
    import.skipped = &drawing.Skipped();
    import.progress = progress;
    const auto cancel = [&] {
        if (batch)
            TakeBackImport(*this, *batch, group, wasModified);
        return false;
    };
    // Memory ran out, or the budget did: taken back whole, and said so.
    const auto memoryRanOut = [&](const QString& reason) {
        cancel();
        if (progress != nullptr)
            progress->Close();
        ReportImportFailure(options.path, reason);
        return false;
    };
    try {
        // The document's layers by name (the first of a name, as
        // FindLayerWithName finds it): a file of many thousand layers is
        // looked up in it, not in the list layer by layer.
        QHash<QString, vcCadLayer*> byName;
        for (auto it = layers_.GetLayers().rbegin(); it != layers_.GetLayers().rend(); ++it)
            if (!(*it)->GetName().isEmpty())
                byName.insert((*it)->GetName(), it->get());
        for (const CadLayer& source : drawing.Layers()) {
            if (progress != nullptr && !progress->Step())
                return cancel();
            vcCadLayer* layer = byName.value(source.name, nullptr);
            if (layer == nullptr || !layer->IsOrdinary()) {
                auto made = std::make_unique<vcCadLayer>(source.name);
                const int rgb = source.trueColour;
                const utColourRef colour = rgb >= 0 ? MakeColourRef(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF)
                                                    : CadIndexColour(source.colourIndex);
                made->SetColour(colour == kWhite ? MakeColourRef(0, 0, 0) : colour);
                made->SetVisible(!source.IsHidden());
                made->SetLocked(source.locked);
                layer = made.get();
                if (!layers_.AddLayer(std::move(made), -1))
                    return cancel();
                if (!byName.contains(source.name))
                    byName.insert(source.name, layer);
                if (withUndo)
                    AddUndoState(std::make_unique<umLayerCreateState>(kCreateLayer, *layer));
            }
            // The layer's entities go onto it, hidden or not: the active
            // layer is chosen once all are in.
            layers_.SetActiveLayer(layer);
            for (int index : source.entities) {
                if (progress != nullptr && !progress->Step())
                    return cancel();
                ImportCadEntity(drawing.EntityAt(index), drawing, import);
                ReleaseEntityPaths(drawing.EntityAt(index), options.budget);
                if (import.cancelled)
                    return cancel();
                if (import.overBudget)
                    return memoryRanOut(BudgetSpent(*options.budget));
            }
        }
    } catch (const std::bad_alloc&) {
        return memoryRanOut(ResourceString(kOutOfMemory));
    }

    vcCadLayer* active = nullptr;
    for (const auto& layer : layers_.GetLayers())
        if (layer->IsOrdinary() && layer->IsVisible() && !layer->IsEmpty()) {
            active = layer.get();
            break;
        }
    layers_.SetActiveLayer(active);

    if (created != nullptr)
        for (int i = 0; i < group.GetCount(); ++i)
            created->AddGuid(group.GetGuid(i));
    if (batch) {
        if (group.GetCount() > 0)
            AddUndoState(std::make_unique<umVectorCreateState>(kImportFile, group));
        batch->Close();
    }
    return true;
}

bool KorvaneCadDoc::ImportCadEntity(CadEntity& entity, CadDrawing& drawing, CadImport& import)
{
    switch (entity.type) {
    case CadEntityType::Custom: {
        veCustomEntity* prototype = TheCustomEntityRegistry().FindEntity(entity.customType);
        const bool contour = prototype != nullptr && (prototype->TypeId() == veCustomEntityRegistry::kContour ||
                                                      prototype->TypeId() == veCustomEntityRegistry::kLinearContour);
        if (contour && prototype->LoadData(drawing, entity)) {
            if (std::unique_ptr<veContourData> record = static_cast<veContour*>(prototype)->Record()) {
                const bool switch0x20 = (record->Flags() & 0x100) != 0;
                ImportEngineContour(std::move(record), entity.id, switch0x20, import);
            }
            return true;
        }
        break;
    }
    case CadEntityType::Polyline:
        if (entity.fitted)
            break;
        if (std::unique_ptr<veContourData> record = ReadCadPolyline(entity)) {
            record->SetEntityHandle(entity.id);
            return ImportEngineContour(std::move(record), entity.id, false, import);
        }
        // A polyline of one vertex is no path; only a failed allocation is
        // an error.
        if (entity.vertices.size() >= 2) {
            MessageBoxById(kOutOfMemory);
            return false;
        }
        return true;
    case CadEntityType::Arc:
        if (std::unique_ptr<veContourData> record = ReadCadArc(entity)) {
            record->SetEntityHandle(entity.id);
            ImportEngineContour(std::move(record), entity.id, false, import);
        }
        return true;
    case CadEntityType::Path:
        break;
    }
    int count = 0;
    int offset = 0;
    for (int i = 0; i == 0 || i < count; ++i) {
        std::unique_ptr<veContourData> record =
            ReadCadEntityPath(entity, i, i == 0 ? &count : nullptr, &offset, import.Check());
        if (import.cancelled)
            return false;
        // Under a budget the entity's paths go once imported: this one can
        // go as soon as its record holds it, so that a path of millions of
        // spans is not held three times over while it becomes an object.
        if (import.budget != nullptr && i < static_cast<int>(entity.paths.size()) && entity.paths[i]) {
            import.budget->Release(PathBytes(*entity.paths[i]));
            entity.paths[i].reset();
        }
        if (!record)
            continue;
        record->SetEntityHandle(entity.id);
        ImportEngineContour(std::move(record), entity.id, false, import);
        if (import.cancelled)
            return false;
    }
    return true;
}

bool KorvaneCadDoc::ImportEngineContour(std::unique_ptr<veContourData> record, int entityId, bool switch0x20,
                                        CadImport& import)
{
    vcCadLayer* layer = layers_.ActiveLayer();
    if (!record || layer == nullptr)
        return false;
    // A point that is no finite number would reach boxes, offsets and
    // machine files that have no answer for it (or, for a control point,
    // be replaced by a guess as the contour is made): the contour is left
    // out, and named. So is one whose arcs put their centres at infinity.
    const auto leaveOut = [&import] {
        if (import.skipped != nullptr)
            ++import.skipped->nonFiniteContours;
        return false;
    };
    if (!record->HasFiniteVertices())
        return leaveOut();
    std::unique_ptr<vdContour> contour = record->ToContour(DefaultTolerance(IsMetric()), import.Check());
    if (!contour || contour->IsEmpty() || contour->IsSinglePoint())
        return false;
    if (!dz::geometry::HasOnlyFinitePoints(*contour))
        return leaveOut();
    // A contour of millions of spans takes a while for each step below
    // (its box, the joined box): Cancel is looked at between them.
    const bool large = contour->GetSpanCount() >= veContourData::kSegmentsPerCheck;
    if (large && !import.GoOn())
        return false;
    // A record flagged closed whose ends lie within the closing gap is one
    // closed contour, not an open one a hair short of closing.
    if (record->IsClosed() && !contour->IsClosed() &&
        contour->StartPoint3D().IsCoincident(contour->EndPoint3D(), kClosingGap)) {
        contour->GetLastSpan()->SetEndPoint3D(contour->StartPoint3D());
        contour->InvalidateBoundingBox();
    }

    auto* last = dynamic_cast<vcCadContour*>(layer->GetLastObject());
    if (import.join && last != nullptr && last == import.joinable && last->CanAppendContour(contour.get())) {
        const vdSpan* tail = last->GetContour() != nullptr ? last->GetContour()->GetLastSpan() : nullptr;
        const vdSpan* head = contour->GetFirstSpan();
        if (tail != nullptr && head != nullptr &&
            (tail->EndVector(true) + head->StartVector(true)).LengthSq() > kTurnBackSquared) {
            const std::int64_t bytes = PathBytes(*contour);
            if (!last->AppendContour(std::move(contour)))
                return false;
            import.Charge(bytes);
            last->InvalidateBounds();
            import.box->Merge(import.joinedBox.Joined(*last->GetContour()));
            return true;
        }
    }
    import.Charge(kObjectBytes + PathBytes(*contour));
    auto object = std::make_unique<vcCadContour>(std::move(contour));
    object->SetEntityIndex(entityId);
    object->Set0x20(switch0x20);
    vcCadContour* raw = object.get();
    if (!layer->AddObject(std::move(object)))
        return false;
    if (import.group != nullptr)
        import.group->AddGuid(raw->GetId());
    import.box->Merge(raw->GetBoundingBox());
    if (large && !import.GoOn())
        return false;
    if (import.select)
        selection_.Add(raw);
    import.joinable = raw;
    if (import.join)
        import.joinedBox.Start(*raw->GetContour());
    return true;
}

// ---- PostScript -----------------------------------------------------------------------

bool KorvaneCadDoc::ImportPostScriptFile(const QString& path, const QString* layerBase, geBox2* box,
                                         veEntityGroup* created)
{
    if (box != nullptr)
        box->SetInvalid();
    std::unique_ptr<PostScriptImportJob> job = PostScriptImportJob::Run({path, host_.InstallFolder(), IsMetric()});
    if (!job) {
        MessageBoxText(ResourceString(kConverterMissing), MB_USERICON);
        return false;
    }
    if (job->ErrorCode() != 0) {
        MessageBoxText(dz::project::PostScriptFailureText(*job), MB_OK);
        return false;
    }
    // A contour with a point that is no finite number never reaches the
    // drawing: it is left out and counted.
    dz::project::PostScriptLeftOut leftOut{job->PictureCount(), job->BitmapTextCharacters(), 0, job->StrokedDots(),
                                           job->MissingFonts(), job->Shadings(), job->ShadedPaints()};
    std::unique_ptr<vdContourGroup> contours = std::make_unique<vdContourGroup>();
    if (std::unique_ptr<vdContourGroup> taken = job->TakeContours(IsMetric())) {
        while (std::unique_ptr<vdContour> contour = taken->RemoveHead()) {
            if (dz::geometry::HasOnlyFinitePoints(*contour))
                contours->AddTail(std::move(contour));
            else
                ++leftOut.nonFiniteContours;
        }
    }
    const QString leftOutText = dz::project::PostScriptLeftOutText(leftOut);
    if (contours->IsEmpty()) {
        // The job's detail (a procset the installation lacks, say) goes
        // under the message, then what the file held that brought no
        // vector.
        QString text = ResourceString(kNoVectorsImported);
        if (const QString detail = job->Detail(); !detail.isEmpty())
            text += QStringLiteral("\n") + detail.toHtmlEscaped();
        if (!leftOutText.isEmpty())
            text += QStringLiteral("\n\n") + leftOutText;
        MessageBoxText(text, MB_USERICON);
        return false;
    }
    geBox2 bounds;
    contours->MergeBoundingBox(bounds);
    const int pages = job->PageCount();
    const bool perPage = pages >= kFirstPerPageCount && pages <= kLastPerPageCount;
    if (layerBase == nullptr && perPage)
        bounds.Merge(gePoint2(0.0, 0.0));
    if (box != nullptr)
        box->Merge(bounds);

    const bool withUndo = layerBase != nullptr;
    const bool wasModified = IsModified();
    std::optional<umUndoBatch> batch;
    if (withUndo)
        batch.emplace(undo_, [this](std::unique_ptr<umUndoRedoState> state) { return AddUndoState(std::move(state)); },
                      kImportFile);
    const auto makeLayer = [&](const QString& name) -> vcCadLayer* {
        if (vcCadLayer* existing = layers_.FindLayerWithName(name); existing != nullptr && existing->IsOrdinary())
            return existing;
        auto layer = std::make_unique<vcCadLayer>(name);
        vcCadLayer* raw = layer.get();
        if (!layers_.AddLayer(std::move(layer), -1))
            return nullptr;
        if (withUndo)
            AddUndoState(std::make_unique<umLayerCreateState>(kCreateLayer, *raw));
        return raw;
    };
    vcCadLayer* single = nullptr;
    if (!perPage) {
        if (withUndo)
            single = makeLayer(ResourceString(kImportLayerName) + QStringLiteral(" - ") + *layerBase);
        else
            single = layers_.ActiveLayer() != nullptr ? layers_.ActiveLayer()
                                                      : makeLayer(ResourceString(kFirstLayerName));
        if (single != nullptr)
            layers_.SetActiveLayer(single);
    }
    veEntityGroup group;
    std::map<int, vcCadLayer*> pageLayers;
    try {
        while (std::unique_ptr<vdContour> contour = contours->RemoveHead()) {
            vcCadLayer* layer = single;
            if (perPage) {
                int page = contour->Id();
                if (page < 0 || page > kLastPerPageCount)
                    page = 1;
                vcCadLayer*& made = pageLayers[page];
                if (made == nullptr)
                    made = makeLayer(
                        ResourceString(kPageLayerName).replace(QStringLiteral("%d"), QString::number(page)));
                layer = made;
            }
            if (layer == nullptr)
                layer = layers_.ActiveLayer();
            if (layer == nullptr) {
                if (batch)
                    TakeBackImport(*this, *batch, group, wasModified);
                return false;
            }
            contour->SetId(-1);
            auto object = std::make_unique<vcCadContour>(std::move(contour));
            vcCadContour* raw = object.get();
            if (layer->AddObject(std::move(object)))
                group.AddGuid(raw->GetId());
        }
    } catch (const std::bad_alloc&) {
        if (batch)
            TakeBackImport(*this, *batch, group, wasModified);
        ReportImportFailure(path, ResourceString(kOutOfMemory));
        return false;
    }
    if (created != nullptr)
        for (int i = 0; i < group.GetCount(); ++i)
            created->AddGuid(group.GetGuid(i));
    if (batch && group.GetCount() > 0)
        AddUndoState(std::make_unique<umVectorCreateState>(kImportFile, group));
    batch.reset();
    RedrawView();
    // The conversion brings vectors only: what it left out is named, not
    // lost without a word.
    if (!leftOutText.isEmpty())
        MessageBoxText(leftOutText, MB_USERICON);
    return true;
}

// ---- Export ---------------------------------------------------------------------------

bool KorvaneCadDoc::ExportSelectionToEPS(const QString& path, QString* reason)
{
    if (path.isEmpty())
        return false;
    std::unique_ptr<vdContourGroup> group = CreateContourGroupFromSelection(nullptr);
    return group && !group->IsEmpty() && group->ExportEPS(path, IsMetric(), reason);
}

bool KorvaneCadDoc::ExportSelectionToAI(const QString& path, QString* reason)
{
    if (path.isEmpty())
        return false;
    std::unique_ptr<vdContourGroup> group = CreateContourGroupFromSelection(nullptr);
    return group && !group->IsEmpty() && group->ExportAI(path, IsMetric(), reason);
}

bool KorvaneCadDoc::ExportSelectionToDXF(const QString& path, double tolerance, QString* reason)
{
    if (path.isEmpty())
        return false;
    const bool metric = IsMetric();
    if (!(tolerance > 0.0))
        tolerance = 5 * DefaultTolerance(metric);
    if (selection_.IsEmpty())
        return false;
    // One DXF layer per document layer that has selected vectors, in
    // drawing order (visible, unlocked layers only, as every export).
    CadDrawing drawing;
    for (const auto& layer : layers_.GetLayers()) {
        if (!layer->IsVisible() || layer->IsLocked())
            continue;
        auto group = std::make_unique<vdContourGroup>();
        for (vcCadObject* object : layer->Objects())
            if (object->IsSelected())
                object->AddContourCopy(*group, GetFineTolerance(), nullptr);
        if (group->IsEmpty())
            continue;
        group->Smash(tolerance, true);
        const int index = drawing.AddLayer(layer->GetName());
        CadLayer& target = drawing.LayerAt(index);
        SetDxfLayerColour(target, layer->GetColour());
        for (const vdContour* contour : *group)
            if (!contour->IsEmpty())
                drawing.AddPolyline(index, PolylineVertices(*contour), contour->IsClosed());
    }
    if (drawing.EntityCount() == 0) {
        MessageBoxById(kNoVectorSelected, MB_OK);
        return false;
    }
    const CadDxfWriteResult written = WriteDxfFile(drawing, path, metric);
    if (!written.ok && reason != nullptr)
        *reason = written.reason;
    return written.ok;
}
