/*
 * Makes one copy of the selected template objects for each data row and lays the copies out in
 * rows and columns on numbered sheet layers. Open gathers the settings, the variables in the
 * template's texts and the toolpaths that use the template, and has to come before Calculate,
 * which checks the input and hands over to a Run. The Run fills, moves and pastes each plate,
 * copies the toolpaths sheet by sheet and records its changes in one undo batch, which is closed
 * at the end or aborted on a cancel. Because a run empties the sheet layers, template objects
 * lying on them must first be taken out by CheckTemplateAgainstSheets. The id of the last run's
 * undo state is kept, so that the next run can take that one back first.
 */
#include "project/plPlateProduction.h"

#include "cad/umBatchUndoRedoState.h"
#include "cad/umLayerCreateState.h"
#include "cad/umLayerDeleteState.h"
#include "cad/umLayerVisibilityState.h"
#include "cad/umToolpathCreateState.h"
#include "cad/umUndoBatch.h"
#include "cad/umUndoManager.h"
#include "cad/umVectorDeleteState.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObject.h"
#include "machining/vcCadToolpathOutline.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingReach.h"
#include "cad/vcObjectSnapshot.h"
#include "cad/vcSelectionList.h"
#include "geometry/geMatrix3.h"
#include "cad/veEntityGroup.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "resources/StringTable.h"
#include "project/plPlateDocument.h"
#include "project/plTextLine.h"
#include "project/plToolpathDisplayState.h"
#include "text/txtAutoLayout.h"
#include "text/txtBlock.h"
#include "text/txtVariable.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"
#include "util/StringFormat.h"
#include "util/utParameterList.h"
#include "util/utProgressBar.h"
#include "voronoi/vdProgress.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

using namespace dz::resources;
using namespace dz::util;

namespace {

const QString kTemplateAttribute = QString::fromLatin1(plPlateProduction::kTemplateAttribute);
const QString kSection = QString::fromLatin1(plPlateProduction::kSection);
constexpr unsigned kMessageType = 128;

// Document parameter keys of the dialog's own state, in the order written.
const QString kVersionKey = QStringLiteral("_ppd_Version");
// These names are stored in the project: a renamed key no longer finds the value an earlier save
// wrote.
const QString kPlatesXKey = QStringLiteral("_ppd_NumPlatesX");
const QString kPlatesYKey = QStringLiteral("_ppd_NumPlatesY");
const QString kAutoCountKey = QStringLiteral("_ppd_AutoCalcNumPlates");
const QString kLinkMarginsKey = QStringLiteral("_ppd_LinkMargins");
const QString kCreateToolpathsKey = QStringLiteral("_ppd_CreateToolpaths");
const QString kFieldDataKey = QStringLiteral("_ppd_FieldData");
// Profile keys.
const QString kSettingsVersion = QStringLiteral("uippdVersion");
const QString kSettingsLinkMargins = QStringLiteral("uippdLinkMargins");
const QString kSettingsCreateToolpaths = QStringLiteral("uippdCreateToolpaths");
constexpr int kVersion = 1;

// A layer of that name, whatever the case.
vcCadLayer* FindLayerAnyCase(const vcCadLayerManager& layers, const QString& name)
{
    // The first match in layer order wins when several names differ only in case.
    for (const auto& layer : layers.GetLayers())
        if (layer->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return layer.get();
    return nullptr;
}

bool IsToolpathOutline(const vcCadObject* object)
{
    return object->IsKindOf(RUNTIME_CLASS(vcCadToolpathOutline));
}

// "%4.5f" with a decimal point.
QString FixedFive(double value)
{
    // 400 characters hold the longest double in this form: 309 digits before the point, the point,
    // five decimals and a sign. to_chars ignores the locale, so 1.5 is "1.50000" even where the
    // decimal sign is a comma. The padding below reaches only short results such as "inf" or the
    // fallback "0", since a finite number has at least seven characters.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 5);
    QString text = result.ec == std::errc() ? QString::fromLatin1(buffer, result.ptr - buffer) : QStringLiteral("0");
    if (text.size() < 4)
        text.prepend(QString(4 - text.size(), QLatin1Char(' ')));
    return text;
}

// A number the float cannot hold, read as sscanf reads it: infinite above
// the range, zero or a denormal below it. The text is a decimal number
// without sign, so that the C locale reads all of it.
float BeyondFloatRange(const char* first, const char* last)
{
    // Made once and kept for the life of the program. With it the point is the decimal sign
    // whatever locale the process runs in.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    // strtof_l needs a terminated string, while the number in the scanner's text is followed by a
    // bar or more text.
    const std::string text(first, last);
    return strtof_l(text.c_str(), nullptr, cLocale);
}

// A scanner of "%d|" and "%f|" fields as sscanf reads them: white space,
// a sign, the number, then the bar.
class FieldScanner {
public:
    explicit FieldScanner(const QString& text) : text_(text.toLatin1()) {}

    // Every digit is read; a value beyond the int range (however many
    // digits it has) is no number.
    std::optional<int> Int()
    {
        SkipSpace();
        const qsizetype start = at_;
        if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-'))
            ++at_;
        const bool negative = text_[start] == '-';
        // The largest magnitude allowed: 2147483648 after a minus, 2147483647 otherwise, so that
        // INT_MIN can be read.
        const long long most = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
        long long value = 0;
        bool tooLarge = false;
        std::size_t digits = 0;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            // Adding up stops once the limit is passed, which keeps the long long from overflowing
            // on a very long row of digits. The digits are still consumed.
            if (!tooLarge) {
                value = value * 10 + (text_[at_] - '0');
                tooLarge = value > most;
            }
            ++at_;
            ++digits;
        }
        if (digits == 0 || tooLarge)
            return std::nullopt;
        return static_cast<int>(negative ? -value : value);
    }

    // The value is read at float precision and then widened, so "0.1" comes back as about
    // 0.1000000015. The position moves on only when a number was read.
    std::optional<double> Float()
    {
        SkipSpace();
        const char* first = text_.constData() + at_;
        const char* last = text_.constData() + text_.size();
        bool negative = false;
        // from_chars accepts no leading plus, so the sign is taken here and applied at the end.
        if (first < last && (*first == '+' || *first == '-')) {
            negative = *first == '-';
            ++first;
        }
        float value = 0.0f;
        const auto result = std::from_chars(first, last, value, std::chars_format::general);
        if (result.ptr == first)
            return std::nullopt;
        // On a range error from_chars leaves the value untouched but still points behind the
        // number. The same characters are then read again, and "1e50" becomes infinity.
        if (result.ec == std::errc::result_out_of_range)
            value = BeyondFloatRange(first, result.ptr);
        else if (result.ec != std::errc())
            return std::nullopt;
        at_ = static_cast<qsizetype>(result.ptr - text_.constData());
        return negative ? -static_cast<double>(value) : static_cast<double>(value);
    }

    // No white space is skipped before the bar: "3 |" fails, while " 3|" is read.
    bool Bar()
    {
        if (at_ < text_.size() && text_[at_] == '|') {
            ++at_;
            return true;
        }
        return false;
    }
    bool AtEnd() const { return at_ >= text_.size(); }

private:
    void SkipSpace()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || (text_[at_] >= '\t' && text_[at_] <= '\r')))
            ++at_;
    }

    QByteArray text_;
    qsizetype at_ = 0;
};

} // namespace

// ---- One run ------------------------------------------------------------------

// The run's working state: its batch, the sheets it made, the toolpaths
// that existed before it, whether it was cancelled.
class plPlateProduction::Run {
public:
    // The references are built from one another, document to drawing to layers, so the members
    // have to stay declared in that order.
    Run(plPlateProduction& owner, vdProgress* progress)
        : owner_(owner), document_(owner.document_), drawing_(document_.Drawing()),
          layers_(drawing_.GetLayerManager()), progress_(progress)
    {
    }

    Result Execute();

private:
    bool Cancelled() const { return cancelled_; }
    bool Progress(int done, int total);
    void OpenBatch();
    void RecordLayerVisibility(vcCadLayer& layer, bool visible);
    // Empties the layer with one deletion state; nothing for an empty layer.
    void DeleteObjectsOf(vcCadLayer& layer);
    void DeleteOldSheets();
    vcCadLayer* StartSheet(int s);
    void MakePreviewLayer();
    bool CopyPlate(const QByteArray& templateBytes, int row, const gePoint2& at);
    bool CopyToolpathsForSheet(vcCadLayer& sheet, int s);
    void RecordNewToolpaths();
    void ShowSheets();
    void ShowFirstSheetToolpaths();
    void Finish(bool keep);

    plPlateProduction& owner_;
    plPlateDocument& document_;
    vcDrawingDocument& drawing_;
    vcCadLayerManager& layers_;
    // May be null, in which case the run reports nothing and this route cannot cancel it.
    vdProgress* progress_;
    std::unique_ptr<umUndoBatch> batch_;
    // Also takes in the copies the run has already recorded, so that the final sweep does not
    // record them again.
    std::set<std::pair<std::uint64_t, std::uint64_t>> oldToolpaths_;
    // Meaningful only once hasFirstSheet_ is set. The layer is looked up again by this id at the
    // end of the run.
    GUID firstSheetId_;
    bool hasFirstSheet_ = false;
    bool cancelled_ = false;
    bool wasModified_ = false;
    // The run ended where the next plate would lie beyond the drawing's
    // reach.
    bool beyondReach_ = false;
    // The union of the template objects' boxes. Its lower left corner is the point that is moved
    // to each plate's place, and its size gives the column and row step.
    geBox2 templateBox_;
};

namespace {

std::pair<std::uint64_t, std::uint64_t> Key(const GUID& id)
{
    // std::set needs an order, which a GUID lacks. All 128 bits go into the pair, so different ids
    // never share a key: Data1 0x12345678, Data2 0x9ABC and Data3 0xDEF0 give 0x123456789ABCDEF0
    // as the first half.
    std::uint64_t a = (std::uint64_t{id.Data1} << 32) | (std::uint64_t{id.Data2} << 16) | id.Data3;
    std::uint64_t b = 0;
    for (std::uint8_t byte : id.Data4)
        b = (b << 8) | byte;
    return {a, b};
}

} // namespace

// False means cancelled, and it stays so: after the first refusal the progress bar is not asked
// again. Row 3 of 8 is shown as 37 percent, because the division drops the fraction.
bool plPlateProduction::Run::Progress(int done, int total)
{
    if (cancelled_)
        return false;
    if (progress_ && !progress_->SetProgress(total > 0 ? done * 100 / total : 100))
        cancelled_ = true;
    return !cancelled_;
}

void plPlateProduction::Run::OpenBatch()
{
    // Read before the run changes anything, since a cancel puts this value back.
    wasModified_ = document_.IsModified();
    batch_ = std::make_unique<umUndoBatch>(
        document_.UndoManager(),
        [this](std::unique_ptr<umUndoRedoState> state) { return drawing_.AddUndoState(std::move(state)); },
        kRunDescription);
}

void plPlateProduction::Run::RecordLayerVisibility(vcCadLayer& layer, bool visible)
{
    if (layer.IsVisible() == visible)
        return;
    // The state is built while the layer still has its old visibility; after SetVisible there
    // would be no old value left to record. An unchanged layer adds no state.
    drawing_.AddUndoState(std::make_unique<umLayerVisibilityState>(kRunDescription, layer));
    layer.SetVisible(visible);
    layer.NotifyChanged();
}

void plPlateProduction::Run::DeleteObjectsOf(vcCadLayer& layer)
{
    if (layer.IsEmpty())
        return;
    // The selection and the undo state both need the objects alive, so they come before the
    // deletion. An object left in the selection would be a dangling pointer afterwards.
    drawing_.GetSelection().RemoveOnLayer(layer.GetId());
    drawing_.AddUndoState(std::make_unique<umVectorDeleteState>(kRunDescription, layer.Objects()));
    layer.DeleteAllObjects();
}

void plPlateProduction::Run::DeleteOldSheets()
{
    // Sheets of earlier dialogs go, and so does a user's layer of such a
    // name: both with undo states in the run's batch.
    for (int n = kMostSheetsLooked; n >= 1; --n) {
        vcCadLayer* layer = FindLayerAnyCase(layers_, SheetName(n));
        if (!layer)
            continue;
        DeleteObjectsOf(*layer);
        // The drawing's last layer is emptied but not removed. StartSheet takes it up again if it
        // bears the name of a sheet being made.
        if (layers_.LayerCount() > 1) {
            drawing_.AddUndoState(std::make_unique<umLayerDeleteState>(kRunDescription, *layer, layers_));
            layers_.RemoveLayer(layer);
        }
    }
}

// Sheets are numbered from 1. Null means that the layer could not be added, and Execute then ends
// the run early.
vcCadLayer* plPlateProduction::Run::StartSheet(int s)
{
    const QString name = SheetName(s);
    vcCadLayer* sheet = FindLayerAnyCase(layers_, name);
    if (sheet) {
        // Reached for a layer DeleteOldSheets left standing: the drawing's last one, or one
        // numbered above kMostSheetsLooked. It must be empty, because CopyToolpathsForSheet takes
        // the sheet's objects for this run's copies.
        DeleteObjectsOf(*sheet);
    } else {
        auto layer = std::make_unique<vcCadLayer>(name);
        sheet = layer.get();
        if (!layers_.AddLayer(std::move(layer), -1))
            return nullptr;
        drawing_.AddUndoState(std::make_unique<umLayerCreateState>(kCreateLayerDescription, *sheet));
    }
    // CopyPlate is not told which sheet it fills, while CopyToolpathsForSheet looks for the copies
    // on this layer. The active layer is what ties the two together.
    layers_.SetActiveLayer(sheet);
    // Sheets stay hidden while the run goes on; ShowSheets brings back the first one at the end.
    RecordLayerVisibility(*sheet, false);
    if (!hasFirstSheet_) {
        hasFirstSheet_ = true;
        firstSheetId_ = sheet->GetId();
    }
    return sheet;
}

// The plate is read from the snapshot, filled, moved and pasted, so the template objects
// themselves are never changed. False ends the run.
bool plPlateProduction::Run::CopyPlate(const QByteArray& templateBytes, int row, const gePoint2& at)
{
    std::unique_ptr<vcCadObjectList> copy = dz::cad::ReadObjectSnapshot(templateBytes);
    if (!copy)
        return false;
    // Filling comes before the move: new texts are made at the template's place and then shift
    // along with the other objects.
    owner_.FillPlateObjects(*copy, row);
    // A row whose data leaves nothing on the plate is no failure. Its place on the sheet stays
    // blank and the next row goes to the next place.
    if (copy->IsEmpty())
        return true;
    // With the template's corner at (10, 20) and the plate due at (110, 20), everything moves by
    // (100, 0).
    copy->Transform(dz::geometry::TranslationMatrix2D(geVector2{at.x - templateBox_.minX, at.y - templateBox_.minY}));
    // A plate the project could not store is not made: the run ends there.
    if (dz::cad::FirstBeyondDrawingReach(*copy) != nullptr) {
        beyondReach_ = true;
        return false;
    }
    const std::optional<QByteArray> plate = drawing_.CopyObjectsToBytes(*copy);
    return plate && drawing_.PasteObjectsFromBytes(*plate, false);
}

// Gives each associated toolpath a copy that works on the sheet's vectors instead of the
// template's. A false stops the copying for this sheet; Execute does not act on it, so the plates
// stay and later sheets are still tried.
bool plPlateProduction::Run::CopyToolpathsForSheet(vcCadLayer& sheet, int s)
{
    mcToolpathManager& manager = document_.Toolpaths();
    vcSelectionList& selection = drawing_.GetSelection();
    for (const auto& association : owner_.associations_) {
        mcToolpath* toolpath = association->toolpath;
        // The associations were collected when the dialog opened. The manager is asked whether it
        // still has the toolpath before the pointer is used.
        if (!toolpath || manager.IndexOf(toolpath) < 0)
            return false;
        const veEntityGroup* vectors = toolpath->GetEntityGroup();
        if (!vectors || vectors->GetCount() < 1)
            return false;
        selection.Clear();
        auto group = std::make_unique<veEntityGroup>(drawing_);
        for (int i = 0; i < vectors->GetCount(); ++i) {
            const GUID vector = vectors->GetGuid(i);
            // The template id that FillPlateObjects put on each copy leads from the toolpath's
            // vector to its copies. A toolpath on 2 vectors gets a group of 8 on a sheet of 4
            // plates, less any texts that were removed as empty.
            for (vcCadObject* object : sheet.Objects()) {
                if (!object->HasAttribute(kTemplateAttribute, utp_UUID))
                    return false;
                if (object->GetAttributeGuid(kTemplateAttribute, GUID{}, false) == vector)
                    group->AddGuid(object->GetId());
            }
        }
        // Happens when all copies of the toolpath's vectors were removed from this sheet, for
        // instance texts left empty by the data.
        if (group->GetCount() < 1)
            return false;
        mcToolpath* copy = manager.DuplicateToolpath(toolpath->GetId(), {.atEnd = true, .uniqueNames = false});
        if (!copy)
            return false;
        const GUID copyId = copy->GetId();
        // Recorded before the recalculation adds the copy's 2D preview: an
        // undo then takes the preview out before the toolpath, whose
        // removal would take the preview along unrecorded and leave its
        // creation nothing to undo.
        drawing_.AddUndoState(std::make_unique<umToolpathCreateState>(kRunDescription, copyId));
        // Counted as known from here on, or RecordNewToolpaths would record its creation a second
        // time.
        oldToolpaths_.insert(Key(copyId));
        copy->SetName(FillPrintfFormat(ResourceString(kCopyNameFormat), {QString::number(s)}) + toolpath->GetName());
        // The duplicate still refers to the template's vectors, so the new group has to be in
        // place before the recalculation.
        copy->SetEntityGroup(std::move(group));
        const bool recalculated = manager.RecalculateToolpath(copy, progress_);
        // A cancel during the recalculation is passed on to the whole run, so that Execute ends in
        // the abort rather than keeping a part.
        if (progress_ && progress_->IsCancelled())
            cancelled_ = true;
        if (!recalculated) {
            // A copy that still stands where the template's toolpath does
            // would cut the template's place: it goes.
            manager.RemoveToolpath(copyId);
            return false;
        }
        if (cancelled_)
            return false;
    }
    selection.Clear();
    return true;
}

void plPlateProduction::Run::RecordNewToolpaths()
{
    mcToolpathManager& manager = document_.Toolpaths();
    for (int i = 0; i < manager.GetCount(); ++i) {
        const GUID id = manager.GetToolpath(i)->GetId();
        // Skips what existed before the run and the copies recorded one by one; a toolpath left
        // over is new and has no creation state yet.
        if (oldToolpaths_.count(Key(id)) == 0)
            drawing_.AddUndoState(std::make_unique<umToolpathCreateState>(kRunDescription, id));
    }
}

void plPlateProduction::Run::MakePreviewLayer()
{
    // The recalculations put the copies' previews on the toolpath preview
    // layer and make it when it is missing (a project without toolpaths);
    // made here, its making is in the batch, so an undo or a cancel takes
    // it away again.
    if (layers_.GetToolpathPreviewLayer(false))
        return;
    if (vcCadLayer* previews = layers_.GetToolpathPreviewLayer(true))
        drawing_.AddUndoState(std::make_unique<umLayerCreateState>(kCreateLayerDescription, *previews));
}

void plPlateProduction::Run::ShowSheets()
{
    // No sheet was started when the run failed at its first layer; the visibility of the layers is
    // then left alone.
    vcCadLayer* first = hasFirstSheet_ ? layers_.GetLayerWithId(firstSheetId_) : nullptr;
    if (!first)
        return;
    // The toolpath previews stay: they follow their toolpaths, of which
    // only the first sheet's are shown.
    const vcCadLayer* previews = layers_.GetToolpathPreviewLayer(false);
    for (const auto& layer : layers_.GetLayers())
        if (layer.get() != first && layer.get() != previews && layer->IsVisible())
            RecordLayerVisibility(*layer, false);
    RecordLayerVisibility(*first, true);
    // StartSheet left the last sheet active.
    layers_.SetActiveLayer(first);
}

void plPlateProduction::Run::ShowFirstSheetToolpaths()
{
    mcToolpathManager& manager = document_.Toolpaths();
    // The display state is taken before everything is hidden, so an undo can bring back what was
    // shown before the run.
    drawing_.AddUndoState(std::make_unique<plToolpathDisplayState>(kRunDescription, manager));
    manager.HideAllToolpaths();
    std::vector<GUID> shown;
    for (int i = 0; i < manager.GetCount(); ++i) {
        const mcToolpath* toolpath = manager.GetToolpath(i);
        const veEntityGroup* vectors = toolpath->GetEntityGroup();
        if (!vectors || vectors->GetCount() < 1)
            continue;
        // One vector is enough to tell the sheet, because CopyToolpathsForSheet fills a group from
        // a single sheet's objects.
        const vcCadObject* first = layers_.FindObjectById(vectors->GetGuid(0));
        if (first && first->GetLayerId() == firstSheetId_)
            shown.push_back(toolpath->GetId());
    }
    // Only the last call asks for a redraw: three toolpaths are switched on with none, none and
    // now.
    for (std::size_t i = 0; i < shown.size(); ++i)
        manager.SetToolpathVisibleById(shown[i], true, i + 1 == shown.size() ? k3dRedraw::now : k3dRedraw::none);
    if (!shown.empty())
        manager.SetCurrentToolpath(manager.GetToolpathIndex(shown.front()), false);
}

void plPlateProduction::Run::Finish(bool keep)
{
    // New toolpaths are recorded either way: an abort must take them out.
    RecordNewToolpaths();
    // The copies were pasted as the selection; their sheets are hidden but
    // the first, and hidden objects cannot stay selected.
    drawing_.GetSelection().Clear();
    if (keep) {
        batch_->Close();
        batch_.reset();
        drawing_.UpdateSelectionStatus();
        return;
    }
    // The cancel takes back everything the run did and leaves the undo and
    // redo lists as they were; the template is selected again.
    batch_->Abort(&drawing_);
    batch_.reset();
    // Put back after the abort, so that the abort's own changes cannot alter the restored mark.
    document_.SetModified(wasModified_);
    // The pointers in the template are still good, since the run worked on copies read from a
    // snapshot.
    drawing_.GetSelection().AppendList(&owner_.template_, false);
    drawing_.UpdateSelectionStatus();
    document_.RedrawView();
}

plPlateProduction::Result plPlateProduction::Run::Execute()
{
    const int rows = owner_.data.GetRowCount();
    // AutoCalcPlates gives 0 when a plate does not fit the sheet. The run then still places one
    // plate per row or column.
    const int across = std::max(owner_.platesX, 1);
    const int down = std::max(owner_.platesY, 1);

    for (vcCadObject* object : owner_.template_)
        templateBox_.Merge(object->GetBoundingBox());
    // Leaves before the batch is opened, so there is nothing to close or abort.
    if (templateBox_.IsEmpty()) {
        MessageBoxById(kNoDataMessage, kMessageType);
        return Result::kNothingToDo;
    }
    // Every run records which toolpaths it found: the end of the run
    // records the others as its own, and with the copying of toolpaths off
    // that must be none.
    mcToolpathManager& manager = document_.Toolpaths();
    for (int i = 0; i < manager.GetCount(); ++i)
        oldToolpaths_.insert(Key(manager.GetToolpath(i)->GetId()));
    // The batch opens before the old sheets go, so that their deletion is
    // undone with the rest.
    OpenBatch();
    DeleteOldSheets();
    const geBox2 material = document_.MaterialRect();
    // Plates start at the material's lower left corner, or at the origin without material. The
    // right and top margins have no part here; they count in AutoCalcPlates.
    const gePoint2 start{(material.IsEmpty() ? 0.0 : material.minX) + owner_.layout.margins.left,
                         (material.IsEmpty() ? 0.0 : material.minY) + owner_.layout.margins.bottom};

    // The template is written once; every plate reads it back.
    std::optional<QByteArray> templateBytes = dz::cad::WriteObjectSnapshot(&owner_.template_);
    const bool copyToolpaths = owner_.createToolpaths && !owner_.associations_.empty();
    if (copyToolpaths)
        MakePreviewLayer();
    vcCadLayer* sheet = nullptr;
    int c = 0;
    int r = 0;
    int s = 1;
    bool endedEarly = false;
    for (int p = 0; p < rows && !endedEarly && !cancelled_; ++p) {
        if (!Progress(p, rows))
            break;
        // A sheet is made only when a plate needs it. With 2 across and 3 down, 6 rows give one
        // sheet and 7 rows a second one with a single plate; no empty sheet is left behind.
        if (!sheet && !(sheet = StartSheet(s))) {
            endedEarly = true;
            break;
        }
        // A start of 10, a template 50 wide and a spacing of 5 put the third plate (c = 2) at 10 +
        // 2 * 55 = 120. The measured template box counts here, not the plate size in the layout.
        const gePoint2 at{start.x + c * (templateBox_.XLength() + owner_.layout.margins.xSpacing),
                          start.y + r * (templateBox_.YLength() + owner_.layout.margins.ySpacing)};
        if (!templateBytes || !CopyPlate(*templateBytes, p, at)) {
            endedEarly = true;
            break;
        }
        // Fills a row from left to right, then the next row above it, then the next sheet.
        if (++c >= across) {
            c = 0;
            if (++r >= down) {
                r = 0;
                // A full sheet gets its toolpaths at once, while its layer is still at hand; the
                // pointer is cleared just below.
                if (copyToolpaths)
                    CopyToolpathsForSheet(*sheet, s);
                ++s;
                sheet = nullptr;
            }
        }
    }
    // Still set only for a sheet that is not full, so no sheet is done twice. A run that ended
    // early also gets toolpaths for the plates it did make.
    if (sheet && copyToolpaths && !cancelled_)
        CopyToolpathsForSheet(*sheet, s);
    // Reports 100 percent and gives the user a last chance to cancel before the batch is closed.
    if (!cancelled_)
        cancelled_ = !Progress(rows, rows);
    if (cancelled_) {
        Finish(false);
        return Result::kCancelled;
    }
    // Visibility and toolpath display are changed before Finish, so that these changes belong to
    // the same batch and are undone with the run.
    ShowSheets();
    if (copyToolpaths)
        ShowFirstSheetToolpaths();
    Finish(true);
    document_.RedrawView();
    // The plates made so far are kept; the message tells the user why there are fewer than rows.
    if (endedEarly) {
        if (beyondReach_)
            MessageBoxText(FillPrintfFormat(ResourceString(kRunBeyondReachMessage), {dz::cad::DrawingReachText()}),
                           kMessageType);
        else
            MessageBoxById(kRunEndedMessage, kMessageType);
        return Result::kEndedEarly;
    }
    return Result::kDone;
}

// ---- The dialog's state -----------------------------------------------------------

plPlateProduction::plPlateProduction(plPlateDocument& document) : document_(document)
{
    // The template is the selection at this moment. The list is separate, so later changes of the
    // selection do not alter it.
    template_.AppendList(&document_.Drawing().GetSelection(), false);
}

plPlateProduction::~plPlateProduction() = default;

QString plPlateProduction::SheetName(int n)
{
    // The name is all that marks a layer as a sheet. If the format string changes, sheets made
    // under the old one are no longer recognised.
    return FillPrintfFormat(ResourceString(kSheetNameFormat), {QString::number(n)});
}

// Later sources override earlier ones: the profile, then the state stored in the document, and
// last the actual sizes of the material and the selection.
void plPlateProduction::Open()
{
    LoadSettings();
    // Has to come before LoadFromDocument, which applies the stored field data only to variables
    // already in the list.
    BuildVariableList();
    if (document_.Parameters().Has(kVersionKey, utp_Int))
        LoadFromDocument();
    const geBox2 material = document_.MaterialRect();
    if (!material.IsEmpty()) {
        layout.sheetWidth = material.XLength();
        layout.sheetHeight = material.YLength();
    }
    if (!template_.IsEmpty()) {
        const geBox2 box = document_.Drawing().GetSelection().GetBoundingBox();
        layout.plateWidth = box.XLength();
        layout.plateHeight = box.YLength();
    }
    CollectTemplateToolpaths();
    // Toolpaths found on the template switch the option on, even when the stored state had it off.
    if (!associations_.empty())
        createToolpaths = true;
}

void plPlateProduction::BuildVariableList()
{
    variables_.Clear();
    for (vcCadObject* object : template_)
        if (auto* block = dynamic_cast<txtBlock*>(object))
            block->FindVariables(&variables_);
}

void plPlateProduction::CollectTemplateToolpaths()
{
    associations_.clear();
    mcToolpathManager& manager = document_.Toolpaths();
    for (int i = 0; i < manager.GetCount(); ++i) {
        mcToolpath* toolpath = manager.GetToolpath(i);
        // Toolpaths sharing a group id are represented by the first one whose association was
        // kept.
        if (toolpath->HasGroupId() && dz::machining::ContainsToolpathGroup(associations_, toolpath->GetGroupId()))
            continue;
        auto association = std::make_unique<mcToolpathAssociationData>(toolpath, template_);
        if (association->HasVectors())
            associations_.push_back(std::move(association));
    }
}

// Returns true when the template was left as it is. Objects on a sheet layer are taken out of the
// template and the selection, because the next run deletes the contents of those layers and the
// template would be left with dangling pointers.
bool plPlateProduction::CheckTemplateAgainstSheets()
{
    vcCadLayerManager& layers = document_.Drawing().GetLayerManager();
    vcSelectionList& selection = document_.Drawing().GetSelection();
    bool removed = false;
    for (int n = 1; n <= kMostSheetsLooked; ++n) {
        const vcCadLayer* sheet = FindLayerAnyCase(layers, SheetName(n));
        if (!sheet)
            continue;
        for (auto at = template_.begin(); at != template_.end();) {
            vcCadObject* object = *at;
            if (object->GetLayerId() != sheet->GetId()) {
                ++at;
                continue;
            }
            // The iterator moves on before the element under it is removed; afterwards it could no
            // longer be advanced.
            at = std::next(at);
            template_.RemoveAt(template_.Find(object));
            selection.Remove(object, true);
            removed = true;
        }
    }
    if (!removed)
        return true;
    selection.GroupSelectionFinished();
    MessageBoxById(kTemplateOnSheetMessage, kMessageType);
    document_.RedrawView();
    return false;
}

// Finds the largest n with n plates and n - 1 spacings within the room. Room 100, plate 30 and
// spacing 5 give floor(105 / 35) = 3, which needs exactly 100.
int plPlateProduction::PlatesThatFit(double room, double plate, double spacing)
{
    // The negated comparisons here and below also catch NaN, which would pass a plain "less or
    // equal" test.
    if (!(plate > 0.0))
        return 1;
    if (!(room >= plate))
        return 0;
    const double step = plate + spacing;
    // A negative spacing as large as the plate means that there is no limit to the count. The
    // result lies just above the maximum, so Calculate refuses it with its message.
    if (!(step > 0.0))
        return kMostPlatesPerAxis + 1;
    const double estimate = std::floor((room + spacing) / step);
    // So far above the limit one plate more or less does not matter, and the stepping below is
    // skipped. A value that an int cannot hold is returned as INT_MAX.
    if (!(estimate < static_cast<double>(kMostPlatesPerAxis) * 2.0))
        return std::isfinite(estimate) && estimate < INT_MAX ? static_cast<int>(estimate) : INT_MAX;
    // The estimate may be one off at an exact fit: settle it on the rule.
    auto fits = [&](double n) { return n * plate + (n - 1.0) * spacing <= room; };
    double n = std::max(estimate, 1.0);
    while (n > 1.0 && !fits(n))
        n -= 1.0;
    while (fits(n + 1.0))
        n += 1.0;
    return static_cast<int>(n);
}

void plPlateProduction::AutoCalcPlates()
{
    // The left margin sets the other three; the spacings stay independent.
    if (linkMargins)
        layout.margins.right = layout.margins.top = layout.margins.bottom = layout.margins.left;
    if (!autoCount)
        return;
    const plMargins& m = layout.margins;
    // A sheet 600 wide with margins of 10 leaves 580. Plates of 100 with a spacing of 20 then fit
    // 5 times: 5 * 100 + 4 * 20 = 580.
    platesX = PlatesThatFit(layout.sheetWidth - m.left - m.right, layout.plateWidth, m.xSpacing);
    platesY = PlatesThatFit(layout.sheetHeight - m.top - m.bottom, layout.plateHeight, m.ySpacing);
}

// Runs the production and looks after what surrounds it: the previous run, the counters, the
// messages and the stored state.
plPlateProduction::Result plPlateProduction::Calculate(vdProgress* progress)
{
    if (data.GetRowCount() == 0) {
        MessageBoxById(kNoDataMessage, kMessageType);
        return Result::kNothingToDo;
    }
    // Checked before the previous run is undone, so a refusal leaves that run's sheets in place.
    if (platesX > kMostPlatesPerAxis || platesY > kMostPlatesPerAxis) {
        MessageBoxText(FillPrintfFormat(ResourceString(kTooManyPlatesMessage), {QString::number(kMostPlatesPerAxis)}),
                       kMessageType);
        return Result::kNothingToDo;
    }
    // The run this dialog made before goes first; a cancelled run gives it
    // back.
    bool undidLastRun = false;
    if (ran_) {
        GUID newest;
        // The earlier run is undone only while it is still the newest undo step. If the user has
        // done something since, Undo would take that back instead; the old sheets are then removed
        // by DeleteOldSheets within the new batch.
        if (document_.UndoManager().GetNewestStateId(newest) && newest == lastRunState_) {
            document_.Undo();
            document_.RedrawView();
            undidLastRun = true;
        }
        ran_ = false;
    }
    for (auto at = template_.begin(); at != template_.end();) {
        // Advanced before the removal, as RemoveAt takes away the element the iterator stood on.
        vcCadObject* object = *at++;
        if (IsToolpathOutline(object))
            template_.RemoveAt(template_.Find(object));
    }
    if (template_.IsEmpty()) {
        MessageBoxById(kNoDataMessage, kMessageType);
        return Result::kNothingToDo;
    }
    // Each run counts from the start value again, so a repeated run gives the same numbers.
    for (const auto& variable : variables_.GetVariables())
        variable->ResetCounter();
    textFailureShown_ = false;
    substitutions_.clear();

    Run run(*this, progress);
    const Result result = run.Execute();
    // Texts made in a stand-in face say so once, when the run is over.
    if (!substitutions_.empty() && (result == Result::kDone || result == Result::kEndedEarly)) {
        MessageBoxText(dz::text::FontSubstitutionText({substitutions_.begin(), substitutions_.end()}),
                       MB_OK | MB_ICONINFORMATION);
    }
    if (result == Result::kCancelled && undidLastRun) {
        document_.Redo();
        GUID newest;
        // The remembered id is the earlier run's, since a cancelled run does not overwrite it.
        // Only if the redo made that state the newest again may the next run undo it.
        ran_ = document_.UndoManager().GetNewestStateId(newest) && newest == lastRunState_;
        // As that run left it: its sheets hidden but the first, nothing
        // selected.
        document_.Drawing().GetSelection().Clear();
        document_.Drawing().UpdateSelectionStatus();
        document_.RedrawView();
    }
    if (result == Result::kDone || result == Result::kEndedEarly) {
        // The run's closed batch is the newest state now; its id lets the next Calculate recognise
        // it.
        ran_ = document_.UndoManager().GetNewestStateId(lastRunState_);
        // Settings are stored only after a run that was kept; a cancelled one leaves the profile
        // and the document's parameters alone.
        SaveSettings();
        StoreInDocument();
    }
    return result;
}

// ---- Filling the copies --------------------------------------------------------------

plPlateProduction::FilledText plPlateProduction::FillTextBlock(txtBlock& block, int row)
{
    // Returned unchanged, this tells FillPlateObjects to keep the block as it is. That covers
    // blocks without stored layout settings, texts without a marker and texts that could not be
    // made.
    FilledText result;
    if (block.GetLineCount() == 0 || !txtAutoLayout::IsStoredIn(&block))
        return result;
    txtAutoLayout settings;
    QString text;
    if (!settings.Load(&block, text))
        return result;
    if (block.HasMatrix()) {
        // The new text is made where the template text stands now.
        const geMatrix3& m = block.GetMatrix();
        // With automatic layout the box is what places the text, so its corners are moved and the
        // width and height follow from it. Otherwise the anchor point carries the position.
        if (settings.autoLayout && !settings.textBox.IsEmpty()) {
            const geBox2 box(m * gePoint2{settings.textBox.minX, settings.textBox.minY},
                             m * gePoint2{settings.textBox.maxX, settings.textBox.maxY});
            settings.textBox = box;
            settings.width = box.XLength();
            settings.height = box.YLength();
        } else if (!settings.anchor.IsInvalid()) {
            settings.anchor = m * settings.anchor;
        }
    }
    bool replaced = false;
    for (const auto& variable : variables_.GetVariables()) {
        const QString marker = QStringLiteral("!!") + variable->GetName() + QStringLiteral("!!");
        if (!text.contains(marker))
            continue;
        QString value;
        // A column takes precedence over the counter. A variable with neither gives an empty
        // value, so its marker simply disappears.
        if (variable->GetColumn() >= 0) {
            variable->SetValue(data.GetField(row, variable->GetColumn()));
            value = variable->GetValue();
        } else if (variable->GetKind() == txtVariable::kCounter) {
            // The value is read before the step, so the first text gets the start value. The
            // counter steps once for each block that holds its marker: several markers in one
            // block show the same number, two blocks on a plate show successive ones.
            value = variable->GetValue();
            variable->Increment();
        }
        text.replace(marker, value);
        replaced = true;
    }
    if (!replaced)
        return result;
    // A text that the data leaves empty takes its block off the plate.
    if (text.isEmpty()) {
        result.outcome = FilledText::Outcome::kRemoved;
        return result;
    }
    txtBuildReport report;
    std::unique_ptr<txtBlock> filled = settings.CreateTextBlock(text, &report);
    // Collected in a set over the whole run; Calculate shows them in a single message at the end.
    if (report.substitution)
        substitutions_.insert(*report.substitution);
    if (!filled) {
        // The same failure would come back for row after row, so it is shown once per run. The
        // block stays with its markers.
        if (!textFailureShown_) {
            textFailureShown_ = true;
            MessageBoxById(kFailedToCreateText, kMessageType);
        }
        return result;
    }
    result.outcome = FilledText::Outcome::kReplaced;
    result.replacement = std::move(filled);
    return result;
}

void plPlateProduction::FillPlateObjects(vcCadObjectList& list, int row)
{
    std::vector<std::unique_ptr<vcCadObject>> objects;
    // The list is emptied first and refilled at the tail, which keeps the objects in their order
    // while texts are replaced or dropped.
    while (!list.IsEmpty())
        objects.push_back(list.TakeHead());
    for (std::unique_ptr<vcCadObject>& object : objects) {
        // The snapshot's id is taken as the template object's own. CopyToolpathsForSheet compares
        // it with the ids in the template toolpaths' groups.
        const GUID templateId = object->GetId();
        object->SetAttributeGuid(kTemplateAttribute, templateId);
        auto* block = dynamic_cast<txtBlock*>(object.get());
        if (block && !variables_.IsEmpty()) {
            FilledText filled = FillTextBlock(*block, row);
            // The object is not handed back to the list and is destroyed with the vector.
            if (filled.outcome == FilledText::Outcome::kRemoved)
                continue;
            if (filled.outcome == FilledText::Outcome::kReplaced) {
                // The replacement is a newly made block without the mark; without it the copying
                // of toolpaths would stop at this object.
                filled.replacement->SetAttributeGuid(kTemplateAttribute, templateId);
                object = std::move(filled.replacement);
            }
        }
        list.AdoptTail(std::move(object));
    }
}

// ---- Stored state -------------------------------------------------------------------

bool plPlateProduction::FieldRecordHoldsName(const QString& name)
{
    // The bar separates the fields of a record and the line feed separates records, so a name with
    // either could not be read back.
    return !name.contains(QLatin1Char('|')) && !name.contains(QLatin1Char('\n'));
}

// A variable Serial with column 2, kind 0, 4 digits, 0 decimals, start 1 and increment 1 gives
// "1|Serial|2|0|4|0|1.00000|1.00000|" and a line feed.
QString plPlateProduction::FieldDataRecord(const txtVariable& variable)
{
    // The empty record leaves the variable out of the stored text without disturbing the others.
    if (!FieldRecordHoldsName(variable.GetName()))
        return QString();
    // One pass: a name holding "%1" must not take the place of a field.
    return QStringLiteral("1|%1|%2|%3|%4|%5|%6|%7|\n")
        .arg(variable.GetName(), QString::number(variable.GetColumn()), QString::number(variable.GetKind()),
             QString::number(variable.GetDigits()), QString::number(variable.GetDecimals()),
             FixedFive(variable.GetStartValue()), FixedFive(variable.GetIncrement()));
}

QString plPlateProduction::FieldData() const
{
    QString text;
    for (const auto& variable : variables_.GetVariables())
        text += FieldDataRecord(*variable);
    return text;
}

// All or nothing: a field that is missing or out of range gives no record, so a variable is never
// half updated.
std::optional<plPlateProduction::FieldRecord> plPlateProduction::ParseFieldRecord(const QString& record)
{
    // What stands before the first bar is passed over without a check; the name lies between the
    // first and the second bar.
    const qsizetype first = record.indexOf(QLatin1Char('|'));
    const qsizetype second = first < 0 ? -1 : record.indexOf(QLatin1Char('|'), first + 1);
    if (second < 0)
        return std::nullopt;
    FieldRecord result;
    result.name = record.mid(first + 1, second - first - 1);
    if (!FieldRecordHoldsName(result.name))
        return std::nullopt;
    FieldScanner scan(record.mid(second + 1));
    std::optional<int> column = scan.Int();
    if (!column || !scan.Bar())
        return std::nullopt;
    std::optional<int> kind = scan.Int();
    if (!kind || !scan.Bar())
        return std::nullopt;
    std::optional<int> digits = scan.Int();
    if (!digits || !scan.Bar())
        return std::nullopt;
    std::optional<int> decimals = scan.Int();
    if (!decimals || !scan.Bar())
        return std::nullopt;
    std::optional<double> startValue = scan.Float();
    if (!startValue || !scan.Bar())
        return std::nullopt;
    std::optional<double> increment = scan.Float();
    // The bar after the last number is written but not required here.
    if (!increment)
        return std::nullopt;
    if (!txtVariable::DigitsInRange(*digits) || !txtVariable::DecimalsInRange(*decimals))
        return std::nullopt;
    result.column = *column;
    result.kind = *kind;
    result.digits = *digits;
    result.decimals = *decimals;
    result.startValue = *startValue;
    result.increment = *increment;
    return result;
}

void plPlateProduction::ApplyFieldData(txtVariableList& variables, const QString& text)
{
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        // The last record may lack its line feed.
        if (end < 0)
            end = text.size();
        const std::optional<FieldRecord> record = ParseFieldRecord(text.mid(from, end - from));
        from = end + 1;
        // A damaged record is skipped by itself; the ones after it are still applied.
        if (!record)
            continue;
        txtVariable* variable = variables.FindByName(record->name);
        // The template may have changed since the data was stored. Records of names it no longer
        // uses are ignored, and variables without a record keep what they have.
        if (!variable)
            continue;
        variable->SetColumn(record->column);
        variable->SetKind(record->kind);
        variable->SetDigits(record->digits);
        variable->SetDecimals(record->decimals);
        variable->SetCounter(record->startValue, record->increment);
    }
}

void plPlateProduction::StoreInDocument()
{
    utParameterList& parameters = document_.Parameters();
    // Open looks for this key before it loads any of the state below.
    parameters.SetInt(kVersionKey, kVersion);
    parameters.SetInt(kPlatesXKey, platesX);
    parameters.SetInt(kPlatesYKey, platesY);
    parameters.SetBool(kAutoCountKey, autoCount);
    parameters.SetBool(kLinkMarginsKey, linkMargins);
    parameters.SetBool(kCreateToolpathsKey, createToolpaths);
    layout.SaveToParameters(parameters);
    data.SaveToParameters(parameters);
    parameters.SetString(kFieldDataKey, FieldData());
}

void plPlateProduction::LoadFromDocument()
{
    utParameterList& parameters = document_.Parameters();
    if (!parameters.Has(kVersionKey, utp_Int))
        return;
    parameters.GetInt(kVersionKey, kVersion);
    platesX = parameters.GetInt(kPlatesXKey, platesX);
    platesY = parameters.GetInt(kPlatesYKey, platesY);
    autoCount = parameters.GetBool(kAutoCountKey, autoCount);
    linkMargins = parameters.GetBool(kLinkMarginsKey, linkMargins);
    createToolpaths = parameters.GetBool(kCreateToolpathsKey, createToolpaths);
    layout.LoadFromParameters(parameters);
    data.LoadFromParameters(parameters);
    // Works on the variables already found in the template, so the list has to be built first.
    ApplyFieldData(variables_, parameters.GetString(kFieldDataKey, QString()));
}

// The profile carries the user's habits to other projects. The automatic count and the variables'
// field data are not among them; those are stored in the document.
void plPlateProduction::SaveSettings() const
{
    WriteProfileIntValue(kSection, kSettingsVersion, kVersion);
    WriteProfileBool(kSection, kSettingsLinkMargins, linkMargins);
    WriteProfileBool(kSection, kSettingsCreateToolpaths, createToolpaths);
    layout.SaveSettings(kSection);
    data.SaveSettings(kSection);
}

void plPlateProduction::LoadSettings()
{
    GetProfileIntValue(kSection, kSettingsVersion, kVersion);
    // Each value held is passed as the default, so an option missing from the profile stays as it
    // is.
    linkMargins = GetProfileBool(kSection, kSettingsLinkMargins, linkMargins);
    createToolpaths = GetProfileBool(kSection, kSettingsCreateToolpaths, createToolpaths);
    layout.LoadSettings(kSection);
    data.LoadSettings(kSection);
}
