/*
 * Draws rectangles from the base tool's band, with the corner radius taken from the hosted form.
 * During a drag the form receives each changed box, and at the end CreateShape builds the object
 * from the final box. Without the form a rectangle with square corners is still made, but no
 * object is recognised as this tool's shape.
 */
#include "forms/edit/vcDrawRectangleTool.h"

#include "cad/vcCadPolyline.h"
#include "geometry/vdContour.h"
#include "cad/vcDrawingFormLink.h"
#include "forms/edit/ShapeBuilders.h"

IMPLEMENT_DYNAMIC(vcDrawRectangleTool, vcDrawTool)

vcDrawRectangleTool::vcDrawRectangleTool(const QString& name, vcDrawingDocument* document)
    : vcDrawTool(name, document, kCursor)
{
    SetSnapping(true);
}

vcRectangleEllipseFormLink* vcDrawRectangleTool::Form() const
{
    return dynamic_cast<vcRectangleEllipseFormLink*>(HostedForm());
}

void vcDrawRectangleTool::OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel,
                                      const gePoint2& world)
{
    HideCursorTip(view);
    geBox2 before;
    // Taken before the base handler moves the band, so that the form is written to just when the
    // box differs.
    const bool hadBox = Band().GetBox(before);
    vcDrawTool::OnMouseMove(view, flags, pixel, world);
    if (HasCapture()) {
        geBox2 box;
        vcRectangleEllipseFormLink* form = Form();
        // The form's own radius is handed back with the box, so dragging keeps it.
        if (form != nullptr && Band().GetBox(box) && (!hadBox || !(box == before)))
            form->SetFromBox(box, form->GetCornerRadius());
    } else {
        ShowCursorTip(view, pixel, LastMovePoint());
    }
}

void vcDrawRectangleTool::CreateShape(vcDrawingView* view, unsigned, const vcPixel&, const gePoint2&)
{
    geBox2 box;
    if (!Band().GetBox(box))
        return;
    vcRectangleEllipseFormLink* form = Form();
    // A radius the form refuses for this width and height ends the drag without a shape.
    if (form != nullptr && !form->AcceptsCornerRadius(box.XLength(), box.YLength()))
        return;
    const double corner = form != nullptr ? form->GetCornerRadius() : 0.0;
    AddShape(view,
             dz::forms::CreateRectangleObject(box.XLength(), box.YLength(), {box.minX, box.minY}, corner,
                                   dz::forms::DefaultShapeTolerance()),
             kUndoText);
}

bool vcDrawRectangleTool::IsShapeObject(const vcCadObject* object) const
{
    const vcRectangleEllipseFormLink* form = Form();
    return object != nullptr && form != nullptr && form->IsShapeObject(object);
}
