// The node edit tool's events: activation and repainting, presses, drags
// and releases on handles, the handle band, the right button's menus and
// the keys.

#include "forms/edit/vcHandleEditTool.h"

#include "cad/umVectorModifyState.h"
#include "cad/vCursorHitRequest.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadObject.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcContourHandleList.h"
#include "cad/vcCursorIds.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingReach.h"
#include "cad/vcHandle.h"
#include "cad/vcHandleList.h"
#include "cad/vcSelectionCommands.h"
#include "cad/vcSelectionList.h"
#include "cad/vcTextObjects.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourReach.h"
#include "util/MessageBoxes.h"

#include <cfloat>
#include <cmath>

using namespace dz::cad;

IMPLEMENT_DYNAMIC(vcHandleEditTool, vcSelectTool)

vcHandleEditTool::vcHandleEditTool(const QString& name, vcDrawingDocument* document)
    : vcSelectTool(name, document, {.rubberBand = false})
{
    SetSnapping(true);
}

vcHandleEditTool::~vcHandleEditTool() = default;

void vcHandleEditTool::DeleteHandles()
{
    handles_.reset();
}

// The handle list remembers the object it was made for. Comparing that owner with the head of the
// selection catches a selection that was changed elsewhere while the handles stayed; callers get
// null and must not apply the handles.
vcCadObject* vcHandleEditTool::EditedObject() const
{
    vcSelectionList* selection = GetSelection();
    if (!handles_ || selection == nullptr || selection->IsEmpty())
        return nullptr;
    vcCadObject* first = selection->GetHead();
    return first == handles_->Owner() ? first : nullptr;
}

void vcHandleEditTool::Repaint(vcDrawingView* view, const geBox2& box, int pixels) const
{
    if (view != nullptr && !box.IsEmpty())
        view->InvalidateBox(box, pixels);
}

geVector2 vcHandleEditTool::Constrained(const geVector2& d, unsigned flags)
{
    // With Alt held the larger component survives: (3, 5) becomes (0, 5). On a tie x is kept, so
    // (4, 4) becomes (4, 0).
    geVector2 v = d;
    if ((flags & vcMK_ALT) != 0) {
        if (std::fabs(v.x) < std::fabs(v.y))
            v.x = 0.0;
        else
            v.y = 0.0;
    }
    return v;
}

// ---- Handles --------------------------------------------------------------------

void vcHandleEditTool::RebuildHandles(vcDrawingView* view)
{
    // An empty selection returns before the old handles are dropped. Callers that need them gone
    // delete them first, and Draw removes any that are left.
    vcSelectionList* selection = GetSelection();
    if (selection == nullptr || selection->IsEmpty())
        return;
    DeleteHandles();
    // Node editing works on one object. Several selected objects, or a single one that yields no
    // handle list, are deselected, so from here on there is either one object with handles or no
    // selection.
    if (selection->Count() >= 2) {
        selection->Clear();
    } else {
        vcCadObject* object = selection->GetHead();
        if (object->CanEditNodes())
            handles_ = object->CreateHandleList();
        if (!handles_)
            selection->Clear();
    }
    ShowEditedSize();
    if (view != nullptr)
        view->InvalidateView(true);
}

void vcHandleEditTool::ShowEditedSize()
{
    // The selection's stored bounds are invalidated before the status is updated, since the status
    // would otherwise be built from the size before the edit.
    if (vcSelectionList* selection = GetSelection())
        selection->InvalidateBounds();
    if (vcDrawingDocument* document = GetDocument())
        document->UpdateSelectionStatus();
}

void vcHandleEditTool::ResetDrag()
{
    // An invalid anchor is how the move and release handlers know that no handle is held. The
    // mouse capture, the handle list and currentIndex_ are left alone here, so callers that want
    // those changed do it themselves.
    dragAnchor_.SetInvalid();
    grabbed_ = nullptr;
    bandActive_ = false;
    dragging_ = false;
    newlySelected_ = false;
}

vcHandle* vcHandleEditTool::FindHandleAt(const gePoint2& world, double tolerance) const
{
    // A coordinate of DBL_MAX marks a point that is not set, which can hit nothing.
    if (world.x == DBL_MAX || world.y == DBL_MAX || !handles_ || handles_->IsEmpty())
        return nullptr;
    return handles_->FindNearest(world, tolerance);
}

int vcHandleEditTool::FindSelectedIndex(int index) const
{
    if (!handles_ || handles_->IsEmpty())
        return 0;
    if (index < 0)
        return -1;
    const int count = handles_->Count();
    // Looks from the index to the end of the list and then wraps to the start. With five handles,
    // just number 1 selected and a start at 3, it tries 3, 4, 0 and finds 1. When none is selected
    // the answer is -1, which stands for no current handle.
    for (int i = index; i < count; ++i) {
        if (handles_->GetAt(i)->IsSelected())
            return i;
    }
    for (int i = 0; i < index && i < count; ++i) {
        if (handles_->GetAt(i)->IsSelected())
            return i;
    }
    return -1;
}

void vcHandleEditTool::SetCursorForHit(vcDrawingView* view, int code)
{
    if (view == nullptr)
        return;
    if (code == kHitSpan)
        view->SetCursor(kCursorNodeSpan);
    else if (code == kHitHandle)
        view->SetCursor(kCursorNodeHandle);
    else
        view->SetCursor(kCursorNodeEdit);
}

// ---- Activation and drawing ---------------------------------------------------------

bool vcHandleEditTool::Activate(vcDrawingView* view)
{
    if (view != nullptr) {
        // Selected objects keep their layer's colour, drawn solid.
        view->SetSelectionStyle(kLayerColourSelection, false);
        view->SetCursor(kCursorNodeEdit);
    }
    RebuildHandles(view);
    return true;
}

void vcHandleEditTool::Deactivate(vcDrawingView* view)
{
    ResetDrag();
    DeleteHandles();
    if (view != nullptr) {
        view->SetSelectionStyle(kMagenta, true);
        view->InvalidateView(true);
    }
}

void vcHandleEditTool::Refresh(bool)
{
    vcDrawingDocument* document = GetDocument();
    // Deleted here although RebuildHandles does it too, because that method returns early on an
    // empty selection and would keep handles of an object that may be gone.
    DeleteHandles();
    ResetDrag();
    RebuildHandles(document != nullptr ? document->FirstDrawingView() : nullptr);
}

void vcHandleEditTool::DrawDragPreview(vcDrawingView* view)
{
    vcCadObject* object = EditedObject();
    if (object == nullptr)
        return;
    // The preview is drawn in XOR, so a second call with the handles in the same place removes it.
    // Each change of the handles during a drag therefore needs one call before it and one after
    // it.
    object->DrawHandleEdit(view, handles_.get(), kDragPreviewColour);
    handles_->Draw(view, true);
}

void vcHandleEditTool::Draw(vcDrawingView* view, bool beforeObjects)
{
    vcSelectTool::Draw(view, beforeObjects);
    vcSelectionList* selection = GetSelection();
    // A command can empty the selection without telling the tool; the next repaint is where the
    // handles and any running drag are then given up.
    if (handles_ && (selection == nullptr || selection->IsEmpty())) {
        ResetDrag();
        DeleteHandles();
    }
    if (beforeObjects || view == nullptr || !handles_)
        return;
    // A repaint removed the XOR feedback of a running drag: draw it again
    // so that the next move removes it as it expects.
    if (dragging_)
        DrawDragPreview(view);
    else
        handles_->Draw(view, false);
    if (bandActive_ && HasCapture() && handleBand_.HasCurrentPoint())
        handleBand_.Draw(*view);
}

// ---- Mouse --------------------------------------------------------------------------

void vcHandleEditTool::OnLButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    ResetDrag();
    vcSelectionList* selection = GetSelection();
    if (selection == nullptr || view == nullptr)
        return;
    // With nothing selected the tool picks like the select tool. The release handler makes the
    // same test and offers the picked object for editing.
    if (selection->IsEmpty()) {
        vcSelectTool::OnLButtonDown(view, flags, pixel, world);
        return;
    }
    if (!handles_)
        return;
    CaptureMouse(view);
    redrawBox_.SetInvalid();
    vcHandle* h = FindHandleAt(world, view->PickDistance());
    // A press away from the handles may become a band or a click on something else; the release
    // decides which by the band's size.
    if (h == nullptr) {
        bandActive_ = true;
        handleBand_.Begin(pixel, world);
        return;
    }
    if ((flags & MK_SHIFT) != 0) {
        if (h->IsSelected()) {
            // Box and index are taken while the handle is still selected. Shift on a selected
            // handle removes it and starts no drag, so the capture is given back at once, and the
            // role of current handle passes to the next selected one.
            const geBox2 box = handles_->GetBox(false);
            const int index = handles_->IndexOf(h);
            h->SetSelected(false, handles_.get(), vcHandle::Arms::unchanged);
            ReleaseMouse(view);
            Repaint(view, box, kRepaintPixels);
            if (index == currentIndex_)
                currentIndex_ = FindSelectedIndex(index);
            return;
        }
        h->SetSelected(true, handles_.get(), vcHandle::Arms::unchanged);
        redrawBox_ = handles_->GetBox(false);
        // An existing current handle stays current when others are added, so the reference for the
        // X and Y keys does not jump.
        if (currentIndex_ == -1)
            currentIndex_ = handles_->IndexOf(h);
    } else {
        redrawBox_ = handles_->GetBox(false);
        // Pressing a handle that is already selected keeps the whole selection, so that a drag
        // moves all of it. An unselected one replaces the selection, and the repaint box covers
        // both the old and the new state.
        if (!h->IsSelected()) {
            handles_->DeselectAll();
            h->SetSelected(true, handles_.get(), vcHandle::Arms::selectedToo);
            redrawBox_.Merge(handles_->GetBox(false));
            newlySelected_ = true;
            currentIndex_ = handles_->IndexOf(h);
        }
    }
    // The anchor is the handle's own position and not the pressed point. A handle pressed slightly
    // off its centre thus still lands exactly on the point it is snapped to.
    dragAnchor_ = h->Position();
    grabbed_ = h;
    Repaint(view, redrawBox_, kRepaintPixels);
}

void vcHandleEditTool::OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    vcCadTool::OnMouseMove(view, flags, pixel, world);
    vcSelectionList* selection = GetSelection();
    if (selection == nullptr || view == nullptr)
        return;
    const bool buttonHeld = (flags & MK_LBUTTON) != 0;
    if (selection->Count() >= 2 || (buttonHeld && !handles_ && !selection->IsEmpty())) {
        // A second object came in through a command: editing stops.
        const geBox2 box = selection->GetBoundingBox();
        selection->Clear();
        Repaint(view, box, kSelectionRepaintPixels);
        ResetDrag();
        DeleteHandles();
        ReleaseMouse(view);
        return;
    }
    // Without a button press this is plain hovering. Handles are tried before curves, so where
    // both lie within reach the cursor shows the handle.
    if (!HasCapture()) {
        int code = kHitNothing;
        if (handles_) {
            if (FindHandleAt(world, view->PickDistance()) != nullptr) {
                code = kHitHandle;
            } else {
                vCursorHitRequest request(view, world, view->PickDistance(), kHitCurves);
                if (selection->HitTest(request))
                    code = kHitSpan;
            }
        }
        SetCursorForHit(view, code);
        return;
    }
    if (dragAnchor_.IsInvalid()) {
        if (bandActive_)
            handleBand_.Update(*view, pixel, world, {.redraw = true});
        return;
    }
    if (EditedObject() == nullptr)
        return;
    // Removes the last preview, which works just as long as the handles have not yet been moved.
    if (dragging_)
        DrawDragPreview(view);
    // A lone Bezier arm snaps with its node as the reference point.
    gePoint2 reference;
    if (auto* list = dynamic_cast<vcContourHandleList*>(handles_.get()); list != nullptr && list->SelectedCount() == 1) {
        auto* arm = dynamic_cast<vcContourHandle*>(list->FirstSelected());
        if (arm != nullptr && arm->IsControlPoint()) {
            // An end arm belongs to the node after it in the list, the other arm to the node
            // before it.
            const vcContourHandle* node =
                arm->GetKind() == vcContourHandle::kEndArm ? list->NextHandle(arm) : list->PrevHandle(arm);
            if (node != nullptr)
                reference = node->Position();
        }
    }
    gePoint2 point = world;
    int cursor = kCursorNodeHandle;
    if (SnapPoint(view, flags, world, point, &cursor, reference))
        view->SetCursor(cursor);
    else
        view->SetCursor(kCursorNodeHandle);
    // The offset runs from the anchor, which stays put during the drag, so MoveSelected receives
    // the whole way from the start and not the step since the last move. The Alt constraint comes
    // after snapping and may take the handle off the snapped point along one axis.
    const geVector2 d = Constrained(point - dragAnchor_, flags);
    handles_->MoveSelected(d.x, d.y);
    DrawDragPreview(view);
    dragging_ = true;
}

void vcHandleEditTool::OfferPickedObject(vcDrawingView* view)
{
    vcSelectionList* selection = GetSelection();
    if (selection == nullptr || selection->IsEmpty())
        return;
    vcCadObject* object = selection->GetHead();
    // A single object with editable nodes goes straight to its handles. Text and groups have none
    // to offer and lead to a question instead; each path past this one ends by clearing the
    // selection.
    if (selection->Count() == 1 && object->CanEditNodes()) {
        RebuildHandles(view);
        return;
    }
    vcSelectionCommands* commands = SelectionCommands();
    if (vcIsTextObject(object)) {
        if (dz::util::MessageBoxById(kTextQuestion, kQuestionType) == IDYES && commands != nullptr) {
            // The capture and the drag state are dropped before the conversion, which replaces the
            // object they were meant for.
            ReleaseMouse(view);
            ResetDrag();
            commands->ConvertTextToCurves(*this, view);
        }
    } else if (object->IsKindOf(RUNTIME_CLASS(vcCadObjectGroup))) {
        if (dz::util::MessageBoxById(kGroupQuestion, kQuestionType) == IDYES && commands != nullptr)
            commands->UngroupForEditing(*this, view, true);
    }
    selection->Clear();
    if (view != nullptr)
        view->InvalidateView(true);
}

void vcHandleEditTool::OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    vcSelectionList* selection = GetSelection();
    if (selection == nullptr || view == nullptr)
        return;
    if (selection->IsEmpty()) {
        vcSelectTool::OnLButtonUp(view, flags, pixel, world);
        OfferPickedObject(view);
        ResetDrag();
        return;
    }
    // Remembered first, because the release on the next line ends the capture. A release without
    // one belongs to a press that started nothing here.
    const bool captured = HasCapture();
    ReleaseMouse(view);
    if (!captured)
        return;
    const double tolerance = view->PickDistance();
    if (!dragAnchor_.IsInvalid() && handles_) {
        // The unsnapped release point is measured. With a pick distance of 2, a release 1.5 from
        // the anchor counts as a click, and even a handle that had snapped further away goes back.
        const geVector2 d = Constrained(world - dragAnchor_, flags);
        bool moved = false;
        for (const auto& handle : handles_->GetHandles())
            moved = moved || handle->HasMoved();
        if (d.Length() <= tolerance || !moved) {
            // A click, not a drag: the handles go back.
            const geBox2 box = handles_->GetBox(false);
            handles_->CancelDrag();
            const bool wasDragging = dragging_;
            ResetDrag();
            Repaint(view, box, kRepaintPixels);
            if (wasDragging)
                view->InvalidateView(true);
            return;
        }
        vcCadObject* object = EditedObject();
        if (object == nullptr) {
            ResetDrag();
            return;
        }
        // Collects the handles' area from the press and the object's box before and after the
        // edit, so that neither the old nor the new outline is left half painted.
        geBox2 box = redrawBox_;
        box.Merge(object->GetBoundingBox());
        // On refusal the handles have already been rebuilt from the unchanged path, so just the
        // drag state remains to be cleared.
        if (!ApplyWithinReach(view, *object, kDragText)) {
            ResetDrag();
            return;
        }
        handles_->BeginDrag();
        ShowEditedSize();
        object->Set0x40(false);
        box.Merge(handles_->GetBox(false));
        box.Merge(object->GetBoundingBox());
        // A handle that was selected merely by being grabbed is deselected after its drag; a
        // selection made beforehand survives.
        if (newlySelected_)
            handles_->DeselectAll();
        ResetDrag();
        Repaint(view, box, kRepaintPixels);
        view->InvalidateView(true);
        return;
    }
    geBox2 band;
    bool isClick = true;
    if (bandActive_) {
        handleBand_.Erase(*view, true);
        // A band without a box, or one whose longer side is within the pick distance, is a click.
        // It picks again at that point and may move the editing to another object.
        isClick = !handleBand_.GetBox(band) || band.MaxLength() <= tolerance;
    }
    if (isClick) {
        SelectAtPoint(view, false, world, tolerance, nullptr);
        if (selection->IsEmpty()) {
            DeleteHandles();
        } else {
            DeleteHandles();
            OfferPickedObject(view);
        }
        view->InvalidateView(true);
    } else if (handles_ && handles_->SelectInBox(band, (flags & MK_SHIFT) != 0)) {
        // The current handle is kept while it is still selected; otherwise the first selected one
        // takes over.
        const vcHandle* current = handles_->GetAt(currentIndex_);
        if (current == nullptr || !current->IsSelected())
            currentIndex_ = FindSelectedIndex(0);
        view->InvalidateView(true);
    }
    ResetDrag();
}

// Does nothing on purpose of the override: the select tool's own double click stays out of node
// editing.
void vcHandleEditTool::OnLButtonDblClk(vcDrawingView*, unsigned, const vcPixel&, const gePoint2&)
{
}

void vcHandleEditTool::OnRButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    ResetDrag();
    vcSelectionList* selection = GetSelection();
    vcDrawingDocument* document = GetDocument();
    if (selection == nullptr || document == nullptr || view == nullptr)
        return;
    if (selection->IsEmpty()) {
        // With nothing to edit the right button goes back to the select tool.
        document->PostCommand(kSelectToolCommand);
        return;
    }
    if (!handles_)
        return;
    if (vcHandle* h = FindHandleAt(world, view->PickDistance())) {
        // A true result asks for new handles. The handle pointer dies with the old list, so it
        // must not be used after the rebuild.
        if (h->ShowContextMenu(*this, *handles_, view, flags, pixel, world)) {
            DeleteHandles();
            RebuildHandles(view);
        }
        return;
    }
    vCursorHitRequest request(view, world, view->PickDistance(), kHitCurves);
    if (selection->HitTest(request)) {
        if (handles_->ShowSpanMenu(*this, request, view, flags, pixel, world)) {
            DeleteHandles();
            RebuildHandles(view);
        }
    } else if (!selection->IsEmpty()) {
        ResetDrag();
        selection->Clear();
        DeleteHandles();
        view->InvalidateView(true);
    }
    request.ClearResult();
}

// ---- Keys ---------------------------------------------------------------------------------

bool vcHandleEditTool::ApplyWithinReach(vcDrawingView* view, vcCadObject& object, int textId)
{
    const auto refuse = [this, view] {
        // The handles go back onto the path as it is.
        DeleteHandles();
        RebuildHandles(view);
        dz::cad::SayBeyondDrawingReach();
        return false;
    };
    // The moved handles are tried on the list's working copy of the path
    // first: a path beyond what the project can store is not touched.
    auto* list = dynamic_cast<vcContourHandleList*>(handles_.get());
    // Reach is tested in two ways. A handle list with a working copy is tried there while the
    // object is untouched; otherwise the edit is made on the object and undone from a clone. An
    // object that is not a contour has no clone and skips the second test. After a refusal
    // handles_ is a new list or null, so callers must drop any handle pointers they hold.
    if (list != nullptr && list->WorkingCopy() != nullptr) {
        list->ApplyHandles(true);
        if (!dz::geometry::IsWithinDrawingReach(*list->WorkingCopy()))
            return refuse();
    }
    vcDrawingDocument* document = GetDocument();
    // The state captures the object before the edit but is handed to the document after the last
    // check, so a refused edit leaves no undo step.
    auto state = std::make_unique<umVectorModifyState>(textId, object);
    // Without a working copy, the path as it was is put back.
    auto* contourObject = dynamic_cast<vcCadContour*>(&object);
    std::unique_ptr<vdContour> before =
        contourObject != nullptr && contourObject->GetContour() != nullptr ? contourObject->GetContour()->Clone() : nullptr;
    object.ApplyHandleEdit(handles_.get());
    if (before && !dz::cad::IsWithinDrawingReach(object)) {
        contourObject->SetContour(std::move(before));
        return refuse();
    }
    document->AddUndoState(std::move(state));
    return true;
}

void vcHandleEditTool::ApplyHandleChange(vcDrawingView* view, int textId)
{
    // The caller has already moved or aligned the handles; this writes their positions into the
    // object as one undo step. If that is refused, the handles have been rebuilt and nothing
    // further is done.
    vcCadObject* object = EditedObject();
    if (object == nullptr || GetDocument() == nullptr || !ApplyWithinReach(view, *object, textId))
        return;
    handles_->BeginDrag();
    ShowEditedSize();
    if (view != nullptr)
        view->InvalidateView(true);
}

void vcHandleEditTool::OnKeyDown(vcDrawingView* view, unsigned key, unsigned repeat, unsigned flags,
                                 const vcPixel& pixel, const gePoint2& world)
{
    vcSelectionList* selection = GetSelection();
    vcDrawingDocument* document = GetDocument();
    if (selection == nullptr || document == nullptr || view == nullptr)
        return;
    if (selection->IsEmpty()) {
        if (key == VK_ESCAPE)
            document->PostCommand(kSelectToolCommand);
        else
            vcSelectTool::OnKeyDown(view, key, repeat, flags, pixel, world);
        return;
    }
    if (!handles_)
        return;
    if (key == VK_ESCAPE) {
        vcSelectTool::OnKeyDown(view, key, repeat, flags, pixel, world);
        ResetDrag();
        DeleteHandles();
        return;
    }
    // Apart from Esc, keys are ignored while the mouse is held, so that the path does not change
    // in the middle of a drag.
    if (HasCapture())
        return;
    if (EditedObject() == nullptr) {
        ResetDrag();
        return;
    }
    if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) {
        // The arrow keys take the same way as a drag: the handles move first, then the change is
        // applied to the object.
        const geVector2 v =
            GetNudgeVector(key, *view, {.larger = (flags & MK_SHIFT) != 0, .smaller = (flags & MK_CONTROL) != 0});
        handles_->MoveSelected(v.x, v.y);
        ApplyHandleChange(view, kNudgeText);
        return;
    }
    if (key == 'X' || key == 'Y') {
        // The current handle gives the line to align to: at (10, 4), X passes 10 and Y passes 4.
        // An index whose handle is missing or no longer selected is reset to -1 instead.
        const vcHandle* current = handles_->GetAt(currentIndex_);
        if (current != nullptr && current->IsSelected()) {
            const double value = key == 'X' ? current->Position().x : current->Position().y;
            handles_->AlignSelected(key == 'X', value);
            ApplyHandleChange(view, key == 'X' ? kAlignXText : kAlignYText);
        } else {
            currentIndex_ = -1;
        }
    } else if ((key == 'D' || key == 'L') && handles_->HasMultipleSelected()) {
        // Removing nodes makes the handle list out of date, so it is rebuilt whatever the call
        // reports. Smoothing below rebuilds on a reported change, and otherwise lets the key go
        // on.
        vcRecordNodeChange(*document, *EditedObject(), kDeleteText, [this] { return handles_->DeleteSelectedNodes(); });
        DeleteHandles();
        RebuildHandles(view);
        ResetDrag();
        return;
    } else if (key == 'S' && handles_->HasMultipleSelected()) {
        if (vcRecordNodeChange(*document, *EditedObject(), kSmoothText, [this] { return handles_->SmoothSelected(); })) {
            DeleteHandles();
            RebuildHandles(view);
            ResetDrag();
            return;
        }
    }
    ResetDrag();
    // Keys that have not returned by now are offered to whatever lies under the pointer, the
    // handle first and then the span; without a valid position there is no target.
    if (world.IsInvalid())
        return;
    bool rebuild = false;
    if (vcHandle* h = FindHandleAt(world, view->PickDistance())) {
        rebuild = h->OnKeyDown(*this, *handles_, view, key, repeat, flags, pixel, world);
    } else {
        vCursorHitRequest request(view, world, view->PickDistance(), kHitCurves);
        if (selection->HitTest(request))
            rebuild = handles_->OnSpanKey(*this, request, view, key, repeat, flags, pixel, world);
        request.ClearResult();
    }
    // Handle and span report true when their key handling calls for new handles. The rebuild waits
    // until the hit result has been cleared, and h is not used again after it.
    if (rebuild) {
        DeleteHandles();
        RebuildHandles(view);
    }
    view->InvalidateView(true);
}
