#include "forms/edit/vcDrawCircleTool.h"

#include "cad/vcCadContour.h"
#include "geometry/vdContour.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingFormLink.h"
#include "cad/vcDrawingView.h"
#include "cad/vcSelectionList.h"
#include "forms/edit/ShapeBuilders.h"

IMPLEMENT_DYNAMIC(vcDrawCircleTool, vcDrawEllipseTool)

vcDrawCircleTool::vcDrawCircleTool(const QString& name, vcDrawingDocument* document)
    : vcDrawEllipseTool(name, document, kCursor)
{
}

vcCircleFormLink* vcDrawCircleTool::Form() const
{
    return dynamic_cast<vcCircleFormLink*>(HostedForm());
}

std::unique_ptr<vcCadObject> vcDrawCircleTool::MakeShape(const geBox2& box)
{
    const double diagonal = std::hypot(box.XLength(), box.YLength());
    return CreateCircleObject(diagonal, box.Centre(), DefaultShapeTolerance());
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
    GetDocument()->GetSelection().Clear();
    GetDocument()->UpdateSelectionStatus();
    form->SetCentre(point);
    form->Apply(true);
}

bool vcDrawCircleTool::IsShapeObject(const vcCadObject* object) const
{
    const vcCircleFormLink* form = Form();
    return object != nullptr && form != nullptr && form->IsCircleObject(object);
}
