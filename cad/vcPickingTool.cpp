/*
 * Selects objects by single clicks. The press only captures the mouse and records where it
 * happened; the release decides whether the movement was small enough for a click, applies the
 * Shift rules and passes the point to the hit test. Subclasses steer the result through CanSelect
 * and the behaviour flags. The view is repainted only when the selection changed.
 */
#include "cad/vcPickingTool.h"

#include "cad/vCursorHitRequest.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObject.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingView.h"
#include "cad/vcSelectionList.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(vcPickingTool, vcCadTool)

vcPickingTool::vcPickingTool(const QString& name, vcDrawingDocument* document, Behaviour behaviour)
    : vcCadTool(name, document), behaviour_(behaviour)
{
}

bool vcPickingTool::CanSelect(vcCadObject*) const
{
    return true;
}

bool vcPickingTool::Activate(vcDrawingView* view)
{
    if (view) {
        view->SetSelectionStyle(kMagenta, true);
        view->SetCursor(arrowCursor_);
    }
    return true;
}

double vcPickingTool::PickTolerance(const vcDrawingView* view)
{
    return view ? view->PickDistance() : 0.0;
}

// Each axis is tested by itself, so the limit is a square: with 3 pixels, a press at (100, 100)
// and a release at (103, 97) is a click, while (104, 100) is not.
bool vcPickingTool::IsClick(const vcPixel& pixel, int pixels) const
{
    return std::abs(pixel.x - downPixel_.x) <= pixels && std::abs(pixel.y - downPixel_.y) <= pixels;
}

void vcPickingTool::OnLButtonDown(vcDrawingView* view, unsigned, const vcPixel& pixel, const gePoint2& world)
{
    CaptureMouse(view);
    downPixel_ = pixel;
    downWorld_ = world;
}

bool vcPickingTool::SelectAtPoint(vcDrawingView* view, bool additive, const gePoint2& point, bool* clickedSelected)
{
    *clickedSelected = false;
    vcDrawingDocument* document = GetDocument();
    vCursorHitRequest request(view, point, PickTolerance(view), kHitPoints | kHitCurves);
    if (!document->GetLayerManager().HitTest(request) || !request.result)
        return false;
    vcCadObject* object = request.result->Object();
    vcSelectionList& selection = document->GetSelection();
    const bool allowed = CanSelect(object);
    // An object already selected leaves the selection only on an additive click. A plain click
    // keeps the whole selection and reports the fact through clickedSelected.
    if (allowed && object->IsSelected()) {
        if (additive)
            selection.Remove(object, false);
        else
            *clickedSelected = true;
        return true;
    }
    // This runs for a refused object too: a plain click on one clears the selection, adds nothing
    // and still counts as a hit.
    if (!additive)
        selection.Clear();
    if (allowed)
        selection.Add(object, true, false);
    return true;
}

void vcPickingTool::OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    // A release without capture has no press of this tool to be compared with.
    if (!HasCapture())
        return;
    // Released ahead of the checks below, so that no early return leaves the mouse captured.
    ReleaseMouse(view);
    vcDrawingDocument* document = GetDocument();
    if (!document || !view || world.IsInvalid())
        return;
    // Without box selection a drag counts as nothing.
    if (!IsClick(pixel, view->PickPixels()))
        return;
    const bool shift = (flags & MK_SHIFT) != 0;
    if (behaviour_.pickNeedsShift && !shift)
        return;
    // Where Shift does not add, a Shift click acts as a plain one and replaces the selection.
    const bool additive = shift && behaviour_.shiftAdds;
    vcSelectionList& selection = document->GetSelection();
    const int before = selection.GetChangeCount();
    bool clickedSelected = false;
    const bool hit = SelectAtPoint(view, additive, world, &clickedSelected);
    // An additive click that misses keeps the selection.
    if (!hit && !additive && behaviour_.clearOnEmptyClick && !selection.IsEmpty())
        selection.Clear();
    if (selection.GetChangeCount() != before)
        view->InvalidateView(true);
}

void vcPickingTool::OnKeyDown(vcDrawingView* view, unsigned key, unsigned, unsigned, const vcPixel&, const gePoint2&)
{
    vcDrawingDocument* document = GetDocument();
    if (!document || key != VK_ESCAPE)
        return;
    if (!document->GetSelection().IsEmpty()) {
        document->GetSelection().Clear();
        if (view)
            view->InvalidateView(true);
    }
}
