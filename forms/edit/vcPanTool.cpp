/*
 * Turns left-button drags into pans of the view. A press takes the mouse and stores the world
 * point under it, each move pans from that anchor to the cursor, and a release ends the drag.
 * Right-button release and Escape go through the same ending first, so the select tool takes over
 * without a drag in progress.
 */
#include "forms/edit/vcPanTool.h"

#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingView.h"

IMPLEMENT_DYNAMIC(vcPanTool, vcCadTool)

vcPanTool::vcPanTool(const QString& name, vcDrawingDocument* document, int cursorId)
    : vcCadTool(name, document), cursor_(cursorId)
{
}

bool vcPanTool::Activate(vcDrawingView* view)
{
    dragging_ = false;
    anchor_ = gePoint2();
    if (view != nullptr && cursor_ != 0)
        view->SetCursor(cursor_);
    return true;
}

void vcPanTool::OnLButtonDown(vcDrawingView* view, unsigned, const vcPixel&, const gePoint2& world)
{
    if (view == nullptr || view->HasMouseCapture())
        return;
    CaptureMouse(view);
    dragging_ = true;
    anchor_ = world;
}

void vcPanTool::OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    vcCadTool::OnMouseMove(view, flags, pixel, world);
    if (GetDocument() == nullptr || view == nullptr)
        return;
    if (cursor_ != 0)
        view->SetCursor(cursor_);
    // The button flag is checked as well as the tool's own state, so a move reporting the button
    // up does not pan.
    if (!HasCapture() || (flags & MK_LBUTTON) == 0 || !dragging_)
        return;
    view->PanBy(anchor_, world);
    // world was worked out before the pan, which changes what the pixel maps to; keeping it would
    // make the next pan start from the wrong point.
    anchor_ = view->PixelToWorld(pixel);
}

void vcPanTool::EndDrag(vcDrawingView* view)
{
    if (HasCapture())
        ReleaseMouse(view);
    dragging_ = false;
    anchor_ = gePoint2();
}

void vcPanTool::OnLButtonUp(vcDrawingView* view, unsigned, const vcPixel&, const gePoint2&)
{
    if (HasCapture())
        EndDrag(view);
}

void vcPanTool::BackToSelectTool(vcDrawingView* view)
{
    EndDrag(view);
    if (vcDrawingDocument* document = GetDocument())
        document->SetSelectToolMode(0, 0);
}

void vcPanTool::OnRButtonUp(vcDrawingView* view, unsigned, const vcPixel&, const gePoint2&)
{
    BackToSelectTool(view);
}

void vcPanTool::OnKeyDown(vcDrawingView* view, unsigned key, unsigned, unsigned, const vcPixel&, const gePoint2&)
{
    if (key == VK_ESCAPE)
        BackToSelectTool(view);
}
