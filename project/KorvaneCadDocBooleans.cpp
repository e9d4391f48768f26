// The document's boolean operations on the selected closed vectors (weld,
// subtract, intersect, exclusive-or) and the hatch of the selection. Each
// computes its whole result under the progress bar before the drawing
// changes, so a cancel or a failure leaves drawing, selection and history
// as they were; the change itself is one undo batch.

#include "project/KorvaneCadDoc.h"

#include "project/ClipPolygonObjects.h"
#include "project/KorvaneDocumentHost.h"
#include "cad/umUndoBatch.h"
#include "cad/umUndoRedoState.h"
#include "cad/umVectorCreateState.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadObject.h"
#include "cad/vcCadObjectList.h"
#include "cad/vcDrawingView.h"
#include "cad/vcSelectionTests.h"
#include "geometry/ClipPolygon.h"
#include "geometry/SpanEndIndex.h"
#include "geometry/gpcHeap.h"
#include "geometry/vdContourGroup.h"
#include "machining/vrRasterHatch.h"
#include "platform/MessageBoxFlags.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "voronoi/vdProgress.h"

#include <new>
#include <vector>

using namespace dz::util;
using namespace dz::geometry;
using namespace dz::project;

namespace {

constexpr int kNoMemory = 101;
constexpr int kCalculating = 116;
constexpr int kCreateVectors = 293;
// The operands are flattened at ten times the document's default tolerance
// (0.001 mm, 0.00004 in); the result's contours keep a tenth of that.
constexpr double kOperandToleranceMM = 0.01;
constexpr double kOperandToleranceInches = 0.0004;
constexpr double kContourToleranceShare = 0.1;
// The repaint reaches this many pixels beyond the boxes.
constexpr int kRepaintPixels = 10;

// Weld is the default case, so an unlisted kind would also get the weld text; BooleanSelection
// turns such kinds away before asking for one.
int BooleanText(int kind)
{
    switch (kind) {
    case KorvaneCadDoc::kSubtract: return KorvaneCadDoc::kSubtractText;
    case KorvaneCadDoc::kIntersect: return KorvaneCadDoc::kIntersectText;
    case KorvaneCadDoc::kExclusiveOr: return KorvaneCadDoc::kExclusiveOrText;
    default: return KorvaneCadDoc::kWeldText;
    }
}

// A step of the bar; false once the user cancelled.
bool StillGoing(vdProgress* progress)
{
    // A null bar counts as going on, so an operation whose bar could not be created still runs,
    // only without a way to cancel it.
    return progress == nullptr || progress->Step();
}

// The bar of one operation, closed on every way out.
class ProgressScope {
public:
    ProgressScope() : bar_(vdProgress::Create(dz::resources::ResourceString(kCalculating))) {}
    ~ProgressScope()
    {
        if (bar_)
            bar_->Close();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    vdProgress* get() const { return bar_.get(); }

private:
    std::unique_ptr<vdProgress> bar_;
};

// Null, no contours, and contours without a single vertex all count as empty. Callers can
// therefore hand over a clip result unchecked and dereference it once this returns false.
bool IsEmpty(const ClipPolygon* polygon)
{
    if (polygon == nullptr)
        return true;
    for (const ClipVertexList& contour : polygon->contours) {
        if (!contour.vertices.empty())
            return false;
    }
    return true;
}

} // namespace

// Checks the selection and the kind, then sends a weld to WeldSelection and clips the other kinds
// here; both paths end in ReplaceSelectionByPolygon. The result goes onto the active layer, which
// is why a hidden one is shown first.
bool KorvaneCadDoc::BooleanSelection(int kind)
{
    vcDrawingView* view = GetCadView();
    vcCadLayer* layer = layers_.GetActiveLayer();
    if (view == nullptr || layer == nullptr)
        return false;
    if (!layer->IsVisible()) {
        layer->SetVisible(true);
        layer->NotifyChanged();
    }
    if (selection_.Count() < 2) {
        MessageBoxById(kBooleanNeedsTwo, MB_USERICON);
        return false;
    }
    // Text is not clipped directly. On yes it is converted to curves and the selection is cleared,
    // and the call still returns false: the user has to select the curves and start the operation
    // again.
    if (dz::cad::vcSelectionHasText(&selection_, false, nullptr)) {
        if (MessageBoxById(kBooleanOnText, MB_USERICON | MB_YESNO) == IDYES) {
            ConvertTextToCurves(view);
            ClearSelection();
            RedrawView();
        }
        return false;
    }
    const double tolerance = IsMetric() ? kOperandToleranceMM : kOperandToleranceInches;
    try {
        // Declared first in the block, so it outlives the polygons and the progress bar made
        // below, and it also spans the whole WeldSelection call.
        gpcHeap job;
        if (kind == kWeld)
            return WeldSelection(view, tolerance);
        // The kinds number the operations as the clipper's callers do.
        gpcOperation operation;
        // The range test comes first, and operation has no value until ToClipOperation succeeds,
        // so it must not be read before this line has passed.
        if (kind < kSubtract || kind > kExclusiveOr || !ToClipOperation(kind, operation))
            return false;
        // The last object in selection order is the second operand and the rest together form the
        // first: with A, B, C selected, first ends as {A, B} and last as {C}. The earlier count
        // test guarantees that back() exists and that first keeps at least one object.
        std::vector<vcCadObject*> first(selection_.begin(), selection_.end());
        std::vector<vcCadObject*> last{first.back()};
        first.pop_back();
        ProgressScope progress;
        std::unique_ptr<ClipPolygon> a = MakeClipPolygon(tolerance, first);
        std::unique_ptr<ClipPolygon> b = a ? MakeClipPolygon(tolerance, last) : nullptr;
        if (!a || !b)
            return false;
        std::unique_ptr<ClipPolygon> result = ClipPolygons(*a, *b, operation);
        // The clip itself is not given the bar, so a cancel during it is noticed only here.
        if (!StillGoing(progress.get()))
            return false;
        if (IsEmpty(result.get())) {
            MessageBoxById(kBooleanEmpty, MB_OK);
            return false;
        }
        return ReplaceSelectionByPolygon(view, *result, BooleanText(kind), tolerance, progress.get());
    } catch (const std::bad_alloc&) {
        MessageBoxById(kNoMemory, MB_OK);
        return false;
    }
}

// Folds the selection one object at a time: with A, B, C it unites A with B, then that result with
// C. No operand has a special role, so the order only decides the sequence of clips. It has no
// catch of its own; running out of memory is handled by the caller's.
bool KorvaneCadDoc::WeldSelection(vcDrawingView* view, double tolerance)
{
    if (selection_.Count() < 2)
        return false;
    ProgressScope progress;
    std::unique_ptr<ClipPolygon> welded;
    for (vcCadObject* object : selection_) {
        std::unique_ptr<ClipPolygon> operand = MakeClipPolygon(tolerance, {object});
        if (!operand)
            return false;
        if (!welded) {
            // The first operand is only the starting value, so it needs neither a clip nor a step
            // of the bar.
            welded = std::move(operand);
            continue;
        }
        welded = ClipPolygons(*welded, *operand, gpcOperation::unite);
        if (!welded || !StillGoing(progress.get()))
            return false;
    }
    if (IsEmpty(welded.get())) {
        MessageBoxById(kBooleanEmpty, MB_OK);
        return false;
    }
    return ReplaceSelectionByPolygon(view, *welded, kWeldText, tolerance, progress.get());
}

bool KorvaneCadDoc::ReplaceSelectionByPolygon(vcDrawingView* view, const ClipPolygon& polygon, int textId,
                                              double tolerance, vdProgress* progress)
{
    vcCadLayer* layer = layers_.GetActiveLayer();
    if (layer == nullptr)
        return false;
    // The operands' own spans, to put arcs and curves back into the result.
    std::unique_ptr<vdContourGroup> operands = NewContourGroupFromSelection(tolerance);
    // The index takes over the group, which has to be gathered while the operands are still
    // selected. Without a group the index stays null and the contours are made without it.
    std::unique_ptr<SpanEndIndex> index = operands ? std::make_unique<SpanEndIndex>(std::move(operands)) : nullptr;
    vcCadObjectList made(vcCadObjectList::Ownership::owning);
    // In metric the contour tolerance is 0.01 * 0.1 = 0.001, in inches 0.0004 * 0.1 = 0.00004. The
    // full tolerance goes along with the index.
    if (!ClipPolygonToContours(polygon, made, tolerance * kContourToleranceShare, index.get(), tolerance, progress))
        return false;

    // Taken before the deletion empties the selection; the new objects' box is merged in at the
    // end so that the repaint covers both the old and the new area.
    geBox2 box = selection_.GetBoundingBox();
    // Opened before the deletion so that removing the operands and creating the result share one
    // batch. Each failure return below has to abort it.
    umUndoBatch batch(
        undo_, [this](std::unique_ptr<umUndoRedoState> state) { return AddUndoState(std::move(state)); }, textId);
    if (DeleteSelection().IsEmpty()) {
        batch.Abort(this);
        return false;
    }
    // The layer owns the objects once they are added; this list only remembers which ones it
    // accepted, for the undo state, the rollback and the new selection.
    vcCadObjectList added(vcCadObjectList::Ownership::borrowing);
    while (std::unique_ptr<vcCadObject> object = made.TakeHead()) {
        // The pointer is read before the move, which leaves object null.
        vcCadObject* raw = object.get();
        if (layer->AddObject(std::move(object)))
            added.AddTail(raw);
    }
    if (added.IsEmpty() || !AddUndoState(std::make_unique<umVectorCreateState>(textId, added))) {
        // The rollback takes the new objects out of the drawing first and only then aborts the
        // batch that holds the deletion.
        for (vcCadObject* object : added)
            layers_.RemoveObject(object);
        batch.Abort(this);
        return false;
    }
    // Objects are added in grouping mode, and GroupSelectionFinished is called once after the last
    // of them.
    for (vcCadObject* object : added)
        selection_.Add(object, {.grouping = true});
    selection_.GroupSelectionFinished();
    batch.Close();
    host_.UpdateSelectionStatus();
    box.Merge(selection_.GetBoundingBox());
    view->InvalidateBox(box, kRepaintPixels);
    return true;
}

// Returns null instead of an empty group, so callers need a single test. The group belongs to the
// caller, who may strip it or move it on.
std::unique_ptr<vdContourGroup> KorvaneCadDoc::NewContourGroupFromSelection(double tolerance) const
{
    auto group = std::make_unique<vdContourGroup>();
    for (vcCadObject* object : selection_)
        object->AddContourCopy(*group, tolerance, nullptr);
    if (group->IsEmpty())
        return nullptr;
    return group;
}

bool KorvaneCadDoc::SelectionHasClosedVectors(double tolerance) const
{
    std::unique_ptr<vdContourGroup> contours = NewContourGroupFromSelection(tolerance);
    if (!contours)
        return false;
    // A selection of open vectors alone gives a group that is not null but becomes empty here,
    // hence the second test.
    contours->DeleteOpenVectors();
    return !contours->IsEmpty();
}

// Only closed vectors bound the hatch; open ones in the selection are dropped, and nothing is
// drawn if none remain.
bool KorvaneCadDoc::CreateHatch(double spacing, double angleDegrees, double tolerance)
{
    if (selection_.IsEmpty())
        return false;
    std::unique_ptr<vdContourGroup> boundary = NewContourGroupFromSelection(tolerance);
    if (!boundary)
        return false;
    boundary->DeleteOpenVectors();
    if (boundary->IsEmpty())
        return false;
    ProgressScope progress;
    if (!StillGoing(progress.get()))
        return false;
    std::unique_ptr<vdContourGroup> lines;
    try {
        // The hatch takes over the boundary, so it must not be used after this line.
        vrRasterHatch hatch(std::move(boundary), tolerance);
        lines = hatch.Compute(spacing, angleDegrees, true);
    } catch (const std::bad_alloc&) {
        MessageBoxById(kNoMemory, MB_OK);
        return false;
    }
    // Compute is not given the bar, so this is where a cancel during it takes effect, before the
    // lines reach the drawing.
    if (!lines || lines->IsEmpty() || !StillGoing(progress.get()))
        return false;
    return AddContourGroupToDrawing(std::move(lines), {.gathering = ContourAddition::Gathering::intoGroup,
                                                       .descriptionId = kCreateVectors}) != nullptr;
}
