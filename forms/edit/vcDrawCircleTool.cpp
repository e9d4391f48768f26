/*
 * Supplies the circle for a drag's box and passes the drag, or a click's point, on to the circle
 * form.
 */
#include "forms/edit/vcDrawCircleTool.h"

#include "cad/vcCadContour.h"
#include "geometry/vdContour.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingView.h"
#include "forms/edit/ShapeBuilders.h"

IMPLEMENT_DYNAMIC(vcDrawCircleTool, vcDrawEllipseTool)

vcDrawCircleTool::vcDrawCircleTool(const QString& name, vcDrawingDocument* document)
    : vcFormShapeTool(name, document, kCursor, kUndoText)
{
}

std::unique_ptr<vcCadObject> vcDrawCircleTool::MakeShape(const geBox2& box)
{
    // With the press at (0, 0) and the cursor at (3, 4) the box is 6 by 8, so the diameter is 10
    // and the cursor lies on the circle.
    const double diagonal = std::hypot(box.XLength(), box.YLength());
    return dz::forms::CreateCircleObject(diagonal, box.Centre(), dz::forms::DefaultShapeTolerance());
}

void vcDrawCircleTool::FollowBox(vcDrawingView* view, const geBox2& box)
{
    vcCircleFormLink* form = Form();
    const double twicePick = view != nullptr ? 2.0 * view->PickDistance() : 0.0;
    if (form != nullptr && box.XLength() > twicePick && box.YLength() > twicePick)
        form->SetFromBox(box);
}

void vcDrawCircleTool::PlaceAt(const gePoint2& point)
{
    vcCircleFormLink* form = Form();
    if (form == nullptr)
        return;
    // The old selection goes before Apply makes the form act on the new centre.
    ClearSelectionBeforePlacing();
    form->SetCentre(point);
    form->Apply(true);
}
