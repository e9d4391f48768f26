/*
 * Turns a press, drag and release into a zoom. The press notes its place both in pixels, for the
 * rubber band on screen, and in drawing units, for the box to zoom to. The release decides between
 * box and click by the size of the box, and the mouse capture tells whether a drag is under way.
 */
#include "forms/edit/vcZoomTool.h"

#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingView.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(vcZoomTool, vcCadTool)

namespace {
constexpr utColourRef kBandColour = MakeColourRef(120, 120, 20);
} // namespace

vcZoomTool::vcZoomTool(vcDrawingDocument* document) : vcCadTool(QString::fromLatin1(kName), document) {}

bool vcZoomTool::Activate(vcDrawingView* view)
{
    if (view)
        view->SetCursor(kCursor);
    return true;
}

// Drawing the same rectangle a second time takes it off again, so bandEnd_ must still hold the
// corner last drawn when this runs.
void vcZoomTool::EraseBand(vcDrawingView* view)
{
    if (bandShown_ && view)
        view->DrawPixelRect(downPixel_, bandEnd_, true, kBandColour);
    bandShown_ = false;
}

void vcZoomTool::OnLButtonDown(vcDrawingView* view, unsigned, const vcPixel& pixel, const gePoint2& world)
{
    CaptureMouse(view);
    downPixel_ = pixel;
    downWorld_ = world;
    bandShown_ = false;
}

void vcZoomTool::OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    vcCadTool::OnMouseMove(view, flags, pixel, world);
    if (!HasCapture() || !view)
        return;
    EraseBand(view);
    bandEnd_ = pixel;
    view->DrawPixelRect(downPixel_, bandEnd_, true, kBandColour);
    bandShown_ = true;
}

void vcZoomTool::OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    if (!HasCapture())
        return;
    EraseBand(view);
    ReleaseMouse(view);
    if (!view)
        return;
    const geBox2 box(downWorld_, world);
    // A box no larger than the pick distance, or one with an invalid corner, counts as a click.
    if (!downWorld_.IsInvalid() && !world.IsInvalid() && box.MaxLength() > view->PickDistance()) {
        view->ZoomToBox(box, kBoxMargin);
        return;
    }
    // A plain click passes 2 steps, one with Shift -2.
    view->ZoomAbout(pixel.x, pixel.y, (flags & MK_SHIFT) ? -kClickSteps : kClickSteps);
}

void vcZoomTool::OnRButtonDown(vcDrawingView* view, unsigned, const vcPixel&, const gePoint2&)
{
    EraseBand(view);
    ReleaseMouse(view);
    if (vcDrawingDocument* document = GetDocument())
        document->SetSelectToolMode(0, 0);
}

void vcZoomTool::OnKeyDown(vcDrawingView* view, unsigned key, unsigned, unsigned, const vcPixel& pixel,
                           const gePoint2& world)
{
    if (key == VK_ESCAPE)
        OnRButtonDown(view, 0, pixel, world);
}
