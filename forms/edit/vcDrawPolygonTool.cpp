#include "forms/edit/vcDrawPolygonTool.h"

#include "cad/vcCadContour.h"
#include "geometry/vdContour.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingFormLink.h"
#include "cad/vcSelectionList.h"
#include "forms/edit/ShapeBuilders.h"

#include <cmath>

IMPLEMENT_DYNAMIC(vcDrawPolygonTool, vcDrawEllipseTool)

vcDrawPolygonTool::vcDrawPolygonTool(const QString& name, vcDrawingDocument* document)
    : vcDrawEllipseTool(name, document, kCursor)
{
}

vcPolygonFormLink* vcDrawPolygonTool::Form() const
{
    return dynamic_cast<vcPolygonFormLink*>(HostedForm());
}

std::unique_ptr<vcCadObject> vcDrawPolygonTool::MakeShape(const geBox2& box)
{
    vcPolygonFormLink* form = Form();
    if (form == nullptr)
        return nullptr;
    form->ReadControls();
    const double radius = std::hypot(box.XLength(), box.YLength()) / 2.0;
    return CreatePolygonObject(box.Centre(), radius, form->GetSides(), DefaultShapeTolerance());
}

void vcDrawPolygonTool::FollowBox(vcDrawingView*, const geBox2& box)
{
    if (vcPolygonFormLink* form = Form()) {
        const gePoint2 centre = box.Centre();
        form->SetCentreAndRadius(centre.x, centre.y, std::hypot(box.XLength(), box.YLength()) / 2.0);
    }
}

void vcDrawPolygonTool::PlaceAt(const gePoint2& point)
{
    vcPolygonFormLink* form = Form();
    if (form == nullptr)
        return;
    GetDocument()->GetSelection().Clear();
    GetDocument()->UpdateSelectionStatus();
    form->CreateAt(point, true);
}

bool vcDrawPolygonTool::IsShapeObject(const vcCadObject* object) const
{
    const vcPolygonFormLink* form = Form();
    return object != nullptr && form != nullptr && form->IsPolygonObject(object);
}
