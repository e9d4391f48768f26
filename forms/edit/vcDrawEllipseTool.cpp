/*
 * Runs a drag that previews the real shape instead of a band. Each move erases the old preview,
 * lets the base tool advance the band, draws the new preview and tells the form when the box has
 * changed. The release erases the preview, lets the base tool finish, and then treats a very small
 * box as a click. MakeShape serves both the preview and CreateShape, so a derived tool changes
 * both by overriding it.
 */
#include "forms/edit/vcDrawEllipseTool.h"

#include "cad/vcCadContour.h"
#include "geometry/vdContour.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingFormLink.h"
#include "cad/vcDrawingView.h"
#include "cad/vcSelectionList.h"
#include "forms/edit/ShapeBuilders.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(vcDrawEllipseTool, vcDrawTool)

vcDrawEllipseTool::vcDrawEllipseTool(const QString& name, vcDrawingDocument* document)
    : vcDrawEllipseTool(name, document, kCursor)
{
}

vcDrawEllipseTool::vcDrawEllipseTool(const QString& name, vcDrawingDocument* document, int cursorId)
    : vcDrawTool(name, document, cursorId)
{
    SetSnapping(true);
    forceFromCentre_ = true;
    drawBand_ = false;
}

vcRectangleEllipseFormLink* vcDrawEllipseTool::Form() const
{
    return dynamic_cast<vcRectangleEllipseFormLink*>(HostedForm());
}

void vcDrawEllipseTool::DrawPreview(vcDrawingView* view, const geBox2& box)
{
    // The shape is built anew for each call and dropped after drawing, so erasing needs the same
    // box that was drawn.
    if (view == nullptr)
        return;
    if (std::unique_ptr<vcCadObject> shape = MakeShape(box))
        shape->DrawTransformed(view, dz::geometry::IdentityMatrix2D(), kBandColour);
}

void vcDrawEllipseTool::Draw(vcDrawingView* view, bool beforeObjects)
{
    vcDrawTool::Draw(view, beforeObjects);
    // A repaint during the drag removed the preview: show it again, so that
    // the next move's XOR removes it.
    geBox2 box;
    if (!beforeObjects && HasCapture() && Band().GetBox(box))
        DrawPreview(view, box);
}

void vcDrawEllipseTool::OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel,
                                    const gePoint2& world)
{
    if (GetDocument() == nullptr)
        return;
    HideCursorTip(view);
    if (!HasCapture()) {
        const gePoint2 point = SnapAndShowCursor(view, flags, world);
        ShowStatusPosition(point);
        ShowCursorTip(view, pixel, point);
        return;
    }
    geBox2 before;
    const bool hadBox = Band().GetBox(before);
    // The second XOR removes the preview, so it must use the box from before the base handler
    // moves the band.
    if (hadBox)
        DrawPreview(view, before);
    vcDrawTool::OnMouseMove(view, flags, pixel, world);
    geBox2 box;
    if (!Band().GetBox(box))
        return;
    DrawPreview(view, box);
    // A move that leaves the box unchanged does not write to the form again.
    if (!hadBox || !(box == before))
        FollowBox(view, box);
}

void vcDrawEllipseTool::OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    if (!HasCapture())
        return;
    // Box and point are copied before the base handler runs, so the click test below rests on the
    // values of the drag.
    geBox2 box;
    const bool hadBox = Band().GetBox(box);
    const gePoint2 point = LastMovePoint();
    // The preview goes before the shape or the click's placement.
    if (hadBox)
        DrawPreview(view, box);
    vcDrawTool::OnLButtonUp(view, flags, pixel, world);
    const double pick = view != nullptr ? view->PickDistance() : 0.0;
    // The longer side decides: with a pick distance of 3, a box of 10 by 0 is a drag and one of 2
    // by 1 is a click. Without a view the limit is 0, so a box with any extent is a drag.
    if ((hadBox && std::max(box.XLength(), box.YLength()) > pick) || GetDocument() == nullptr || point.IsInvalid())
        return;
    PlaceAt(point);
}

std::unique_ptr<vcCadObject> vcDrawEllipseTool::MakeShape(const geBox2& box)
{
    if (Form() == nullptr)
        return nullptr;
    return dz::forms::CreateEllipseObject(box.XLength(), box.YLength(), {box.minX, box.minY}, dz::forms::DefaultShapeTolerance());
}

void vcDrawEllipseTool::FollowBox(vcDrawingView*, const geBox2& box)
{
    if (vcRectangleEllipseFormLink* form = Form())
        form->SetFromBox(box, 0.0);
}

void vcDrawEllipseTool::PlaceAt(const gePoint2& point)
{
    if (vcRectangleEllipseFormLink* form = Form()) {
        form->SetPosition(point);
        form->OnApply();
    }
}

// The document must not be null here; OnLButtonUp checks it before calling PlaceAt.
void vcDrawEllipseTool::ClearSelectionBeforePlacing()
{
    GetDocument()->GetSelection().Clear();
    GetDocument()->UpdateSelectionStatus();
}

void vcDrawEllipseTool::CreateShape(vcDrawingView* view, unsigned, const vcPixel&, const gePoint2&)
{
    geBox2 box;
    if (Band().GetBox(box) && FormAcceptsValues())
        AddShape(view, MakeShape(box), UndoText());
}

bool vcDrawEllipseTool::IsShapeObject(const vcCadObject* object) const
{
    const vcRectangleEllipseFormLink* form = Form();
    return object != nullptr && form != nullptr && form->IsShapeObject(object);
}
