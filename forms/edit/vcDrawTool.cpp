/*
 * Turns a mouse gesture into either a new shape or a change of the selection. The press captures
 * the mouse and starts the band at the snapped point, moves update the band, and the release
 * erases it, frees the mouse and compares the band's box with the pick distance to tell a drag
 * from a click. Derived tools supply CreateShape and IsShapeObject, and hand a finished object to
 * AddShape, which checks it, stores it on the active layer, records the undo state and selects it.
 */
#include "forms/edit/vcDrawTool.h"

#include "cad/umVectorCreateState.h"
#include "cad/vCursorHitRequest.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObject.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingReach.h"
#include "cad/vcDrawingView.h"
#include "cad/vcSelectionList.h"

#include <algorithm>

namespace {

// A click hits points and curves.
constexpr int kClickHitMask = kHitPoints | kHitCurves;

} // namespace

IMPLEMENT_DYNAMIC(vcDrawTool, vcCadTool)

vcDrawTool::vcDrawTool(const QString& name, vcDrawingDocument* document, int cursorId)
    : vcCadTool(name, document), cursor_(cursorId)
{
}

vcDrawingFormLink* vcDrawTool::HostedForm() const
{
    return GetDocument() != nullptr ? GetDocument()->HostedDrawingForm() : nullptr;
}

gePoint2 vcDrawTool::SnapAndShowCursor(vcDrawingView* view, unsigned flags, const gePoint2& world)
{
    gePoint2 snapped = world;
    int cursor = cursor_;
    if (IsSnapping()) {
        gePoint2 out;
        int snapCursor = 0;
        if (SnapPoint(view, flags, world, out, &snapCursor, gePoint2())) {
            snapped = out;
            cursor = snapCursor;
        }
    }
    // Id 0 leaves the view's cursor as it is; a snap that reports no cursor of its own ends up
    // here too.
    if (view != nullptr && cursor != 0)
        view->SetCursor(cursor);
    return snapped;
}

void vcDrawTool::Draw(vcDrawingView* view, bool beforeObjects)
{
    // The view is repainted: the tip's saved pixels are stale.
    HideCursorTip(nullptr);
    // The band is drawn in the pass after the objects, so they do not cover it, and while the
    // mouse is held by this tool.
    if (!beforeObjects && HasCapture() && drawBand_ && view != nullptr)
        band_.Draw(*view);
}

void vcDrawTool::OnLButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    CaptureMouse(view);
    const gePoint2 point = SnapAndShowCursor(view, flags, world);
    pressPixel_ = pixel;
    pressPoint_ = point;
    lastMovePoint_ = point;
    lastPoint_ = point;
    band_.Begin(pixel, point);
}

void vcDrawTool::OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    vcCadTool::OnMouseMove(view, flags, pixel, world);
    if (GetDocument() == nullptr)
        return;
    const gePoint2 point = SnapAndShowCursor(view, flags, world);
    ShowStatusPosition(point);
    // The force flags are combined with the keys by "or": a derived tool that sets one has it in
    // effect whatever keys are down.
    const bool fromCentre = forceFromCentre_ || (flags & MK_SHIFT) != 0;
    const bool square = forceSquare_ || (flags & MK_CONTROL) != 0;
    if (HasCapture() && (flags & MK_LBUTTON) != 0 && view != nullptr)
        band_.Update(*view, pixel, point, {.fromCentre = fromCentre, .square = square, .redraw = drawBand_});
    lastMovePoint_ = point;
}

void vcDrawTool::OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    // Without the capture the press was not taken by this tool, so there is no band to finish.
    if (!HasCapture())
        return;
    const gePoint2 point = !lastPoint_.IsInvalid() ? lastPoint_ : SnapAndShowCursor(view, flags, world);
    if (view != nullptr)
        band_.Erase(*view, drawBand_);
    ReleaseMouse(view);

    vcDrawingDocument* document = GetDocument();
    const double pick = view != nullptr ? view->PickDistance() : 0.0;
    geBox2 box;
    // The longer side decides. With a pick distance of 3, a box of 10 by 0 is a drag, while one of
    // 2 by 3 is a click because 3 is not above 3. A flat box can therefore reach CreateShape.
    if (band_.GetBox(box) && (std::max(box.XLength(), box.YLength()) > pick || document == nullptr)) {
        lastPoint_.SetInvalid();
        CreateShape(view, flags, pixel, point);
        return;
    }

    // A click: pick a shape the form can edit.
    vCursorHitRequest request(view, point, pick, kClickHitMask);
    vcCadObject* hit = nullptr;
    if (document != nullptr && document->GetLayerManager().HitTest(request) && request.result)
        hit = request.result->Object();
    if (document != nullptr && hit != nullptr && IsShapeObject(hit)) {
        vcSelectionList& selection = document->GetSelection();
        if (selection.Count() > 0)
            selection.Clear();
        selection.Add(hit);
        document->UpdateSelectionStatus();
        if (view != nullptr)
            view->InvalidateView(true);
    } else if (clickCreates_) {
        // Reached when the click hit nothing the form can edit. The band has no box here or one
        // within the pick distance, so CreateShape has to work from the point.
        CreateShape(view, flags, pixel, point);
    } else if (document != nullptr && document->GetSelection().Count() > 0) {
        document->GetSelection().Clear();
        document->UpdateSelectionStatus();
        if (view != nullptr)
            view->InvalidateView(true);
    }
    lastPoint_.SetInvalid();
}

void vcDrawTool::OnRButtonUp(vcDrawingView*, unsigned, const vcPixel&, const gePoint2&)
{
    LeaveTool();
}

void vcDrawTool::OnKeyDown(vcDrawingView*, unsigned key, unsigned, unsigned, const vcPixel&, const gePoint2&)
{
    if (key == VK_ESCAPE)
        LeaveTool();
}

void vcDrawTool::LeaveTool()
{
    vcDrawingDocument* document = GetDocument();
    if (document == nullptr)
        return;
    document->CloseDrawingToolboxForm();
    document->SetSelectToolMode(0, 0);
}

void vcDrawTool::CreateShape(vcDrawingView*, unsigned, const vcPixel&, const gePoint2&) {}

bool vcDrawTool::IsShapeObject(const vcCadObject*) const
{
    return false;
}

bool vcDrawTool::AddShape(vcDrawingView* view, std::unique_ptr<vcCadObject> shape, int undoTextId)
{
    vcDrawingDocument* document = GetDocument();
    // A missing document, an empty shape and a missing active layer all end in a null layer, so
    // the one test below covers them before anything is changed.
    vcCadLayer* layer = document != nullptr && shape ? document->GetLayerManager().GetActiveLayer() : nullptr;
    if (layer == nullptr)
        return false;
    // A drag far out of a large sheet: nothing the project could not save.
    if (!dz::cad::IsWithinDrawingReach(*shape)) {
        dz::cad::SayBeyondDrawingReach();
        return false;
    }
    if (!layer->IsVisible()) {
        layer->SetVisible(true);
        layer->NotifyChanged();
    }
    // The move below empties the smart pointer; the undo state and the selection still need the
    // object, so its address is kept first.
    vcCadObject* added = shape.get();
    layer->AddObject(std::move(shape));
    document->AddUndoState(std::make_unique<umVectorCreateState>(undoTextId, *added));
    if (view != nullptr)
        view->InvalidateView(true);
    vcSelectionList& selection = document->GetSelection();
    selection.Clear();
    selection.Add(added);
    document->UpdateSelectionStatus();
    return true;
}
