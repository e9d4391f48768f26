/*
 * Works out moves, sizes and mirrors as plain offsets, factors and matrices, and applies a matrix
 * to the document's selection. The calculating functions touch no document. TransformSelection and
 * MirrorSelection first check that the result stays within the drawing's reach, then record undo
 * states, transform the selection and redraw. A mirrored copy becomes the selection before the
 * transform, so the same final step serves copies and originals alike.
 */
#include "forms/edit/SelectionTransforms.h"

#include "cad/umVectorCreateState.h"
#include "cad/umUndoBatch.h"
#include "cad/umVectorTransformState.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObject.h"
#include "machining/vcCadToolpathOutline.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingView.h"
#include "cad/vcObjectSnapshot.h"
#include "cad/vcSelectionList.h"
#include "forms/edit/DrawingReach.h"

#include <cmath>

using namespace dz::forms;

namespace {

// The gap of a mirrored copy: 0.001 mm, and the same length in inches.
constexpr double kMirrorGapMM = 0.001;
constexpr double kMirrorGapInches = 0.000039370078740000005;

bool IsOutline(const vcCadObject& object)
{
    return dynamic_cast<const vcCadToolpathOutline*>(&object) != nullptr;
}

void Redraw(vcDrawingDocument& document)
{
    // A document may have no view; the selection status is refreshed all the same.
    if (vcDrawingView* view = document.FirstDrawingView())
        view->InvalidateView(true);
    document.UpdateSelectionStatus();
}

} // namespace

gePoint2 dz::forms::AnchorPoint(const geBox2& box, int index)
{
    switch (index) {
    case 0: return {box.minX, box.maxY};
    case 1: return {box.maxX, box.maxY};
    case 2: return {box.minX, box.minY};
    case 3: return {box.maxX, box.minY};
    // An index outside 0 to 3 gives the centre, not just kAnchorCentre.
    default: return box.Centre();
    }
}

EditOutcome dz::forms::TransformSelection(vcDrawingDocument& document, const geMatrix3& m, int textId)
{
    vcSelectionList& selection = document.GetSelection();
    if (selection.IsEmpty())
        return EditOutcome::unchanged;
    std::unique_ptr<umVectorTransformState> state = umVectorTransformState::Create(textId, selection, m);
    if (!state)
        return EditOutcome::unchanged;
    // Tested before the state is handed over, so a refused transform leaves no undo step behind;
    // the unused state is simply destroyed.
    if (!StaysWithinDrawingReach(selection, m))
        return EditOutcome::beyondReach;
    document.AddUndoState(std::move(state));
    selection.Transform(m);
    Redraw(document);
    return EditOutcome::done;
}

std::optional<geVector2> dz::forms::MoveOffset(const geBox2& box, int anchor, bool absolute, double x, double y)
{
    if (box.IsEmpty())
        return std::nullopt;
    geVector2 offset(x, y);
    // Only an absolute move uses the anchor: if the box's lower left is (10, 20), anchor 2 and a
    // target of (0, 0) give the offset (-10, -20).
    if (absolute) {
        const gePoint2 from = AnchorPoint(box, anchor);
        offset = geVector2(x - from.x, y - from.y);
    }
    // Both parts must be too small: (0.00005, 5) still moves.
    if (std::fabs(offset.x) < kMinMoveOffset && std::fabs(offset.y) < kMinMoveOffset)
        return std::nullopt;
    return offset;
}

// Linked sizes share one factor, from the value typed last if it is usable. From 100 by 50, a
// typed width of 200 gives (2, 2) and a typed height of 25 gives (0.5, 0.5). If that dimension is
// 0, as the height of a level line is, the other one supplies the factor.
std::optional<geVector2> dz::forms::SizeFactors(const SizeRequest& r)
{
    if (std::fabs(r.width - r.currentWidth) < kSizeUnchanged && std::fabs(r.height - r.currentHeight) < kSizeUnchanged)
        return std::nullopt;
    const bool widthUsable = r.width > 0.0 && r.currentWidth > 0.0;
    const bool heightUsable = r.height > 0.0 && r.currentHeight > 0.0;
    if (r.linked) {
        double s = 0.0;
        if (r.widthLast && widthUsable)
            s = r.width / r.currentWidth;
        else if (heightUsable)
            s = r.height / r.currentHeight;
        else if (widthUsable)
            s = r.width / r.currentWidth;
        else
            return std::nullopt;
        return geVector2(s, s);
    }
    // Unlinked, each axis stands alone, and an unusable one keeps its size while the other is
    // still scaled.
    return geVector2(widthUsable ? r.width / r.currentWidth : 1.0, heightUsable ? r.height / r.currentHeight : 1.0);
}

std::optional<double> dz::forms::LinkedValue(double typed, double currentTyped, double currentOther)
{
    if (currentTyped == 0.0)
        return std::nullopt;
    // For a box of 60 by 20, typing 30 for the width gives 10 for the height.
    return typed * (currentOther / currentTyped);
}

double dz::forms::MirrorGap(const MirrorOptions& options)
{
    if (!options.copy)
        return 0.0;
    return options.metric ? kMirrorGapMM : kMirrorGapInches;
}

// A mirror is a scaling by -1 about a line, taking x to 2 * centre.x - x. For a box from x = 10 to
// 30 mirrored right with gap 0.001, the line is at 30.001: 30 goes to 30.002 and 10 to 50.002, so
// the copy starts two gaps from the original. The other axis has factor 1, so its centre of 0 has
// no effect.
geMatrix3 dz::forms::MirrorMatrix(const geBox2& box, int kind, double gap)
{
    gePoint2 centre(0.0, 0.0);
    geVector2 factors(1.0, 1.0);
    switch (kind) {
    case kMirrorLeft: centre.x = box.minX - gap; factors.x = -1.0; break;
    case kMirrorRight: centre.x = box.maxX + gap; factors.x = -1.0; break;
    case kMirrorUp: centre.y = box.maxY + gap; factors.y = -1.0; break;
    case kMirrorDown: centre.y = box.minY - gap; factors.y = -1.0; break;
    case kFlipHorizontal: centre.x = (box.minX + box.maxX) / 2.0; factors.x = -1.0; break;
    case kFlipVertical: centre.y = (box.minY + box.maxY) / 2.0; factors.y = -1.0; break;
    default: break;
    }
    return dz::geometry::ScalingMatrix2D(centre, factors);
}

bool dz::forms::SelectionHasOutline(const vcDrawingDocument& document)
{
    for (const vcCadObject* object : const_cast<vcDrawingDocument&>(document).GetSelection()) {
        if (IsOutline(*object))
            return true;
    }
    return false;
}

std::unique_ptr<vcCadObjectList> dz::forms::MakeCopies(const vcCadObjectList& sources)
{
    // The list only borrows the sources, which stay with their owner when it is destroyed.
    vcCadObjectList copied(vcCadObjectList::Ownership::borrowing);
    for (vcCadObject* object : sources) {
        if (!IsOutline(*object))
            copied.AddTail(object);
    }
    std::unique_ptr<vcCadObjectList> copies = dz::cad::CopyObjectsWithNewIds(&copied);
    if (!copies || copies->IsEmpty())
        return nullptr;
    return copies;
}

void dz::forms::PlaceCopies(vcDrawingDocument& document, std::unique_ptr<vcCadObjectList> copies, bool ownLayers)
{
    // Returns before the selection is cleared. MirrorSelection relies on this when it passes null
    // for a mirror without a copy: the originals must stay selected.
    if (!copies || copies->IsEmpty())
        return;
    vcSelectionList& selection = document.GetSelection();
    selection.Clear();
    // Made before AddObjects receives the copies, so selecting them does not depend on what that
    // call leaves in the list.
    vcCadObjectList placed(copies.get());
    document.AddUndoState(std::make_unique<umVectorCreateState>(kUndoPasteVectors, *copies));
    document.GetLayerManager().AddObjects(copies.get(), ownLayers);
    selection.AppendList(&placed, false);
}

EditOutcome dz::forms::MirrorSelection(vcDrawingDocument& document, int kind, MirrorOptions options)
{
    vcSelectionList& selection = document.GetSelection();
    if (selection.IsEmpty() || selection.GetBoundingBox().IsEmpty())
        return EditOutcome::unchanged;
    // Must come before the gap is worked out: dropping the copy also makes the gap 0, so the
    // originals mirror exactly on the edge or centre line.
    if (SelectionHasOutline(document) || kind == kFlipHorizontal || kind == kFlipVertical)
        options.copy = false;
    const geBox2 box = selection.GetBoundingBox();
    const geMatrix3 m = MirrorMatrix(box, kind, MirrorGap(options));
    // The copies start out where the originals are, so testing the originals answers for both,
    // before anything has been made.
    if (!StaysWithinDrawingReach(selection, m))
        return EditOutcome::beyondReach;
    std::unique_ptr<vcCadObjectList> copies;
    if (options.copy) {
        // A copy that cannot be made mirrors nothing: the originals stay.
        copies = MakeCopies(selection);
        if (!copies)
            return EditOutcome::unchanged;
    }
    {
        umUndoBatch batch(
            [&document](std::unique_ptr<umUndoRedoState> state) { return document.AddUndoState(std::move(state)); },
            kUndoMirror);
        PlaceCopies(document, std::move(copies), false);
        // Created after PlaceCopies, because it must record whatever is selected now: the copies
        // if there are any, otherwise the originals.
        std::unique_ptr<umVectorTransformState> state = umVectorTransformState::Create(kUndoMirror, selection, m);
        document.AddUndoState(std::move(state));
    }
    selection.Transform(m);
    Redraw(document);
    return EditOutcome::done;
}
