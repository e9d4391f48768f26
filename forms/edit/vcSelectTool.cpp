// The select tool's events: presses, moves and releases, selection by point
// and by box, keys, double clicks, and guide lines.

#include "forms/edit/vcSelectTool.h"

#include "cad/vCursorHitRequest.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObject.h"
#include "cad/vcCursorIds.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcGuideLine.h"
#include "cad/vcSelectionCommands.h"
#include "cad/vcSelectionList.h"
#include "cad/vcToolpathPreviewLink.h"
#include "machining/mcToolpathHolder.h"
#include "machining/mcToolpathManager.h"

#include <algorithm>
#include <cstdlib>

using namespace dz::cad;

IMPLEMENT_DYNAMIC(vcSelectTool, vcCadTool)

vcSelectTool::vcSelectTool(const QString& name, vcDrawingDocument* document, const Options& options)
    : vcCadTool(name, document),
      noRubberBand_(!options.rubberBand),
      modeSwitching_(options.modeSwitching),
      guideDrag_(document)
{
}

vcSelectTool::~vcSelectTool() = default;

vcSelectionList* vcSelectTool::GetSelection() const
{
    return GetDocument() != nullptr ? &GetDocument()->GetSelection() : nullptr;
}

int vcSelectTool::ArrowCursor() const
{
    return mode_ == kTransformMode ? static_cast<int>(kCursorTransform) : static_cast<int>(kCursorArrow);
}

void vcSelectTool::SetMode(int mode, int sticky)
{
    // Both values are cut to a byte, so they must lie in 0 to 255. Without mode switching the
    // request is ignored and stickyMode_ keeps its value.
    if (modeSwitching_) {
        mode_ = static_cast<std::uint8_t>(mode);
        stickyMode_ = static_cast<std::uint8_t>(sticky);
    } else {
        mode_ = kSelectionMode;
    }
}

// Leaves dragBox_ as it was and does not redraw; callers that need the handles gone must
// invalidate the view themselves.
void vcSelectTool::ResetDrag()
{
    if (stickyMode_ == 0)
        mode_ = kSelectionMode;
    dragCode_ = kHitNothing;
    dragged_ = false;
    dragStart_.SetInvalid();
}

// Drops the drag but, unlike ResetDrag, leaves the mode alone and also invalidates the box. It
// suits an abandoned drag after which the handles should still be there.
void vcSelectTool::ClearDragState()
{
    dragCode_ = kHitNothing;
    dragStart_.SetInvalid();
    dragBox_.SetInvalid();
    dragged_ = false;
}

bool vcSelectTool::CanSelect(vcCadObject*)
{
    return true;
}

// ---- Activation and drawing --------------------------------------------------------

bool vcSelectTool::Activate(vcDrawingView* view)
{
    if (view != nullptr) {
        view->SetSelectionStyle(kMagenta, true);
        view->SetCursor(ArrowCursor());
    }
    return true;
}

void vcSelectTool::Deactivate(vcDrawingView* view)
{
    // The handles go with the tool.
    if (mode_ == kTransformMode && view != nullptr)
        view->InvalidateView(true);
}

void vcSelectTool::Draw(vcDrawingView* view, bool beforeObjects)
{
    // All of this feedback lies on top of the drawing, so the pass before the objects has nothing
    // to do.
    if (view == nullptr || beforeObjects)
        return;
    vcSelectionList* selection = GetSelection();
    // A repaint has removed the XOR feedback: draw it again so that the next
    // move removes it as it expects.
    if (HasCapture() && HasRubberBand() && dragCode_ == kHitNothing && !guideDrag_.IsActive())
        rubberBand_.Draw(*view);
    if (guideDrag_.IsActive())
        guideDrag_.Draw(*view);
    // dragged_ becomes true with the first preview, so a press that has not moved yet draws no
    // outline from an old matrix.
    if (dragCode_ != kHitNothing && dragged_)
        DrawTransformedSelection(view, dragMatrix_);
    // The selection can be emptied from outside the tool, and transform mode has nothing to act on
    // then. The repaint is where the tool notices this and falls back to selection mode, unless
    // the mode is sticky.
    if (selection == nullptr || selection->IsEmpty()) {
        if (stickyMode_ == 0)
            mode_ = kSelectionMode;
        dragged_ = false;
        return;
    }
    if (mode_ == kTransformMode && dragCode_ == kHitNothing)
        DrawHandles(view);
}

// ---- Mouse ---------------------------------------------------------------------------

void vcSelectTool::OnLButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    // The capture is taken before the null checks, and OnLButtonUp gives it back on its own early
    // exits too.
    CaptureMouse(view);
    downPixel_ = pixel;
    downWorld_ = world;
    secondWorld_.SetInvalid();
    // A band of an earlier press must not come back with this one.
    rubberBand_.Reset();
    vcDrawingDocument* document = GetDocument();
    if (document == nullptr || view == nullptr)
        return;
    vcSelectionList& selection = document->GetSelection();
    gePoint2 hit;
    const int code = HitTestHandles(view, world, view->PickDistance(), &hit);
    // A handle or selected object starts a drag only in transform mode. In selection mode the same
    // press goes on as a click or a band, and its release may then enter transform mode.
    if (mode_ == kTransformMode && code != kHitNothing && !selection.IsEmpty()) {
        dragCode_ = code;
        dragStart_ = hit;
        // The box is taken once at the press, so the drag has a fixed reference while the preview
        // moves.
        dragBox_ = selection.GetBoundingBox();
        dragged_ = false;
        if (code != kHitSelectedObject)
            view->InvalidateView(true);  // the handles hide during the drag
        return;
    }
    // Shift with a curve under the cursor means adding to or removing from the selection, so
    // transform mode survives the press. Any other press that missed the handles resets the mode,
    // unless it is sticky.
    bool keepMode = false;
    if (mode_ == kTransformMode && !selection.IsEmpty() && (flags & MK_SHIFT) != 0) {
        vCursorHitRequest request(view, world, view->PickDistance(), kHitCurves);
        keepMode = document->GetLayerManager().HitTest(request);
    }
    if (!keepMode)
        ResetDrag();
    // An unlocked guide takes the press before a band can begin. A locked one just sets the
    // cursor, and the press continues as if the guide were not there.
    if (const vcGuideLine* guide = document->FindGuideAt(*view, world)) {
        if (!guide->IsLocked()) {
            guideDrag_.BeginOnGuide(*guide, world, pixel, *view, flags);
            return;
        }
        SetCursorForHit(view, kHitNothing);
    }
    if (HasRubberBand())
        rubberBand_.Begin(pixel, world);
}

void vcSelectTool::OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    vcCadTool::OnMouseMove(view, flags, pixel, world);
    if (GetDocument() == nullptr || view == nullptr)
        return;
    if (!HasCapture()) {
        if (guideDrag_.IsActive()) {
            // A guide pulled out of a ruler: follow while the button is held.
            if ((flags & MK_LBUTTON) != 0) {
                CaptureMouse(view);
                guideDrag_.Drag(world, pixel, *view, flags);
                return;
            }
            // The button came up where the tool did not see it, so the guide is dropped rather
            // than left following a free cursor.
            guideDrag_.Cancel(view);
        }
        SetCursorForHit(view, HitTestHandles(view, world, view->PickDistance(), nullptr));
        return;
    }
    if (guideDrag_.IsActive()) {
        guideDrag_.Drag(world, pixel, *view, flags);
        return;
    }
    if (dragCode_ != kHitNothing) {
        // The outline is XOR drawn: drawing it again with the old matrix removes it, so this must
        // come before dragMatrix_ is replaced. On the first move dragged_ is false and there is
        // nothing to remove.
        if (dragged_)
            DrawTransformedSelection(view, dragMatrix_);
        dragMatrix_ = ComputeDragTransform(view, dragCode_, world, flags);
        DrawTransformedSelection(view, dragMatrix_);
        dragged_ = true;
        return;
    }
    if (HasRubberBand())
        rubberBand_.Update(*view, pixel, world, {.redraw = true});
}

void vcSelectTool::OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    // A release whose press did not reach this tool must not select anything.
    if (!HasCapture())
        return;
    if (view == nullptr) {
        ReleaseMouse(view);
        return;
    }
    if (guideDrag_.IsActive()) {
        // A click on a ruler only makes its guide; a click on a guide goes on
        // as a click on what lies under it.
        const bool moved = guideDrag_.IsMove(pixel) || guideDrag_.IsFromRuler();
        guideDrag_.End(world, pixel, *view);
        if (moved) {
            ReleaseMouse(view);
            return;
        }
    }
    // FinishSelection still reads the band's pixels and box after this erase; the band is reset at
    // the next press.
    if (HasRubberBand())
        rubberBand_.Erase(*view, true);
    ReleaseMouse(view);
    vcDrawingDocument* document = GetDocument();
    if (document == nullptr)
        return;
    if (!document->IsDrawingEditable()) {
        // The material set-up owns the drawing now: drop the drag.
        if (dragged_)
            view->InvalidateView(true);
        ClearDragState();
        return;
    }
    if (dragCode_ != kHitNothing) {
        FinishDrag(view, flags, pixel);
        return;
    }
    FinishSelection(view, flags, world);
}

void vcSelectTool::FinishSelection(vcDrawingView* view, unsigned flags, const gePoint2& world)
{
    // The caller has already checked that the view and the document exist.
    vcDrawingDocument* document = GetDocument();
    vcSelectionList& selection = document->GetSelection();
    const int countBefore = selection.GetChangeCount();
    const double tolerance = view->PickDistance();
    // A band no larger than the pick distance is a click. The band's pixels
    // decide: world lengths made from pixels round either way at the limit.
    geBox2 box;
    const vcPixel& from = rubberBand_.StartPixel();
    const vcPixel& to = rubberBand_.CurrentPixel();
    // The larger of the two pixel distances counts, not the diagonal. With a pick distance of 3
    // pixels, a drag of 3 by 3 is still a click, while 4 by 0 is a box.
    const int extent = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    const bool inBox = HasRubberBand() && rubberBand_.GetBox(box) && extent > view->PickPixels();
    const bool shift = (flags & MK_SHIFT) != 0;
    // A tool built without the rubber band does not add with Shift: there a Shift click replaces
    // the selection like a plain one.
    const bool additive = shift && !noRubberBand_;
    bool redraw = !additive && !selection.IsEmpty();
    bool clickedSelected = false;

    if (inBox) {
        SelectInBox(view, box, {.additive = additive, .crossing = rubberBand_.IsCrossing()});
    } else if (!pickNeedsShift_ || shift) {
        const bool hit = SelectAtPoint(view, additive, world, tolerance, &clickedSelected);
        // Nothing was hit. With Shift, or in a tool that keeps its selection on empty clicks, the
        // selection and the mode stay as they are and no redraw is needed; otherwise it is cleared
        // and the code below tidies up the mode.
        if (!hit && !clickedSelected && !selection.IsEmpty()) {
            if (!clearOnEmptyClick_ || additive)
                return;
            selection.Clear();
        }
    }
    // Handles drawn around the former selection must go, even though ResetDrag keeps a sticky
    // transform mode.
    if (selection.IsEmpty()) {
        if (mode_ == kTransformMode)
            redraw = true;
        ResetDrag();
    }
    // This is the mode toggle: from selection mode the click enters transform mode, and from
    // transform mode ResetDrag goes back unless sticky. A tool without mode switching just
    // redraws.
    if (clickedSelected && !additive) {
        if (mode_ == kTransformMode)
            ResetDrag();
        else if (modeSwitching_)
            SetMode(kTransformMode, stickyMode_);
        redraw = true;
    }
    // The change counter is compared instead of the size, because a Shift box can remove one
    // object and add another and leave the size equal.
    if (redraw || selection.GetChangeCount() != countBefore) {
        view->InvalidateView(true);
        document->UpdateSelectionStatus();
    }
}

// The result tells whether an object was hit, not whether the selection changed: an object refused
// by CanSelect still gives true.
bool vcSelectTool::SelectAtPoint(vcDrawingView* view, bool additive, const gePoint2& point, double tolerance,
                                 bool* clickedSelected)
{
    if (clickedSelected != nullptr)
        *clickedSelected = false;
    vcDrawingDocument* document = GetDocument();
    if (document == nullptr)
        return false;
    vCursorHitRequest request(view, point, tolerance, kHitPoints | kHitCurves);
    if (!document->GetLayerManager().HitTest(request) || !request.result)
        return false;
    vcCadObject* object = request.result->Object();
    if (object == nullptr)
        return false;
    vcSelectionList& selection = document->GetSelection();
    const bool selectable = CanSelect(object);
    // Without additive the whole selection stays: clicking one of five selected objects keeps all
    // five, so the caller can enter transform mode for them together. With additive just the
    // clicked object leaves.
    if (selectable && object->IsSelected()) {
        if (additive)
            selection.Remove(object, false);
        else if (clickedSelected != nullptr)
            *clickedSelected = true;
        return true;
    }
    // This runs for a refused object as well, so a plain click on one clears the selection and
    // adds nothing.
    if (!additive && !selection.IsEmpty())
        selection.Clear();
    if (selectable)
        selection.Add(object);
    return true;
}

bool vcSelectTool::SelectInBox(vcDrawingView* view, const geBox2& box, const BoxSelection& how)
{
    const bool additive = how.additive;
    vcDrawingDocument* document = GetDocument();
    if (document == nullptr)
        return false;
    vcSelectionList& selection = document->GetSelection();
    bool changed = false;
    // Clearing an empty selection would still count as a change.
    if (!additive && !selection.IsEmpty()) {
        changed = true;
        selection.Clear();
    }
    // Objects are added and removed in grouping mode, and GroupSelectionFinished closes the batch
    // once at the end. It is called just when some object really changed.
    bool grouped = false;
    for (const auto& layer : document->GetLayerManager().GetLayers()) {
        if (!layer->IsVisible() || layer->IsLocked() || layer->IsSystemLayer())
            continue;
        for (vcCadObject* object : layer->Objects()) {
            // Toolpath previews cannot be band selected; OnLButtonDblClk looks for them with a hit
            // kind of their own.
            if (!object->IsVisible() || dynamic_cast<const vcToolpathPreviewLink*>(object) != nullptr ||
                !object->IsInBox(box, how.crossing, view))
                continue;
            // With Shift the box toggles: if A is selected and the box covers A and B, A leaves
            // and B joins.
            if (!object->IsSelected()) {
                if (CanSelect(object) && selection.Add(object, {.grouping = true}))
                    grouped = true;
            } else if (additive) {
                if (selection.Remove(object, true))
                    grouped = true;
            }
        }
    }
    if (grouped)
        selection.GroupSelectionFinished();
    // A plain box around the one object already selected also gives true, since it was cleared and
    // added again.
    return changed || grouped;
}

void vcSelectTool::OnRButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    if (GetDocument() == nullptr)
        return;
    // The menu belongs to the registered commands; without them the right button does nothing
    // here.
    if (vcSelectionCommands* commands = SelectionCommands())
        commands->ContextMenu(*this, view, flags, pixel, world);
}

void vcSelectTool::OnLButtonDblClk(vcDrawingView* view, unsigned, const vcPixel&, const gePoint2& world)
{
    vcDrawingDocument* document = GetDocument();
    if (document == nullptr || view == nullptr)
        return;
    // The request asks for previews alone, so other objects are not reported in their place.
    vCursorHitRequest request(view, world, view->PickDistance(), kHitToolpathPreviews);
    if (!document->GetLayerManager().HitTest(request) || !request.result)
        return;
    const auto* preview = dynamic_cast<const vcToolpathPreviewLink*>(request.result->Object());
    if (preview == nullptr)
        return;
    mcToolpathManager* toolpaths = dz::machining::FindToolpathManager(document);
    // A missing manager and an id it does not know both end as a negative index, and the double
    // click is then ignored.
    const int index = toolpaths != nullptr ? toolpaths->GetToolpathIndex(preview->GetPreviewToolpathId()) : -1;
    if (index < 0)
        return;
    document->ShowToolpathTab();
    toolpaths->EditToolpath(index);
}

// ---- Keys ------------------------------------------------------------------------------

void vcSelectTool::OnKeyDown(vcDrawingView* view, unsigned key, unsigned, unsigned flags, const vcPixel&,
                             const gePoint2&)
{
    vcDrawingDocument* document = GetDocument();
    if (document == nullptr || view == nullptr)
        return;
    vcSelectionList& selection = document->GetSelection();
    if (key == VK_ESCAPE) {
        // Read before the state is cleared below, since afterwards nothing would tell that an
        // outline or handles are on the screen.
        bool redraw = dragged_ || mode_ == kTransformMode;
        if (!selection.IsEmpty()) {
            selection.Clear();
            document->UpdateSelectionStatus();
            redraw = true;
        }
        if (guideDrag_.IsActive()) {
            guideDrag_.Cancel(view);
            ReleaseMouse(view);
        }
        // Clearing the sticky sub-mode is what sets Escape apart from ResetDrag, which would keep
        // a sticky transform mode.
        stickyMode_ = 0;
        mode_ = kSelectionMode;
        ClearDragState();
        if (redraw)
            view->InvalidateView(true);
        // ArrowCursor depends on mode_, so this has to follow the change to selection mode.
        view->SetCursor(ArrowCursor());
        return;
    }
    if ((key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) && !selection.IsEmpty() &&
        modeSwitching_) {
        Nudge(view, key, flags);
        return;
    }
    // While a press is in progress the selection must not be deleted or regrouped under it.
    if (HasCapture())
        return;
    if (key == VK_DELETE)
        DeleteSelection(view);
    else if (key == 'G')
        GroupSelection(view);
    else if (key == 'U')
        UngroupSelection(view, (flags & MK_SHIFT) != 0);
}

// False also when the command itself reports that it did nothing; GroupSelection and
// UngroupSelection follow the same pattern.
bool vcSelectTool::DeleteSelection(vcDrawingView* view)
{
    vcSelectionCommands* commands = SelectionCommands();
    return GetDocument() != nullptr && commands != nullptr && commands->DeleteSelection(*this, view);
}

bool vcSelectTool::GroupSelection(vcDrawingView* view)
{
    vcSelectionCommands* commands = SelectionCommands();
    return GetDocument() != nullptr && commands != nullptr && commands->GroupSelection(*this, view);
}

bool vcSelectTool::UngroupSelection(vcDrawingView* view, bool allLevels)
{
    vcSelectionCommands* commands = SelectionCommands();
    return GetDocument() != nullptr && commands != nullptr && commands->UngroupSelection(*this, view, allLevels);
}

// ---- Guides -----------------------------------------------------------------------------

void vcSelectTool::BeginGuideDrag(vcDrawingView* view, const vcPixel& pixel, const gePoint2& world, bool vertical)
{
    // A second ruler press cannot replace a guide drag that is already running.
    if (guideDrag_.IsActive() || view == nullptr || GetDocument() == nullptr)
        return;
    // The press landed on the ruler and did not pass through OnLButtonDown, so the press state is
    // set and the old band dropped here in the same way.
    downPixel_ = pixel;
    downWorld_ = world;
    secondWorld_.SetInvalid();
    rubberBand_.Reset();
    // The view takes the mouse so that the moves and the release over the
    // drawing reach the drag.
    CaptureMouse(view);
    // From here OnMouseMove feeds the drag, and OnLButtonUp ends it without selecting, however
    // short the movement was.
    guideDrag_.BeginFromRuler(world, pixel, *view, vertical);
}
