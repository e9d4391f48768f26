#include "forms/edit/vcDrawStarTool.h"

#include "cad/vcCadContour.h"
#include "geometry/vdContour.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingFormLink.h"
#include "cad/vcSelectionList.h"
#include "forms/edit/ShapeBuilders.h"

#include <cmath>

namespace {
constexpr double kPercent = 0.01;
} // namespace

IMPLEMENT_DYNAMIC(vcDrawStarTool, vcDrawEllipseTool)

vcDrawStarTool::vcDrawStarTool(const QString& name, vcDrawingDocument* document)
    : vcDrawEllipseTool(name, document, kCursor)
{
}

vcStarFormLink* vcDrawStarTool::Form() const
{
    return dynamic_cast<vcStarFormLink*>(HostedForm());
}

std::unique_ptr<vcCadObject> vcDrawStarTool::MakeShape(const geBox2& box)
{
    vcStarFormLink* form = Form();
    if (form == nullptr)
        return nullptr;
    form->ReadControls();
    const double outer = std::hypot(box.XLength(), box.YLength()) / 2.0;
    return CreateStarObject(box.Centre(), outer, outer * form->GetInnerPercent() * kPercent, form->GetPoints(),
                            DefaultShapeTolerance());
}

void vcDrawStarTool::FollowBox(vcDrawingView*, const geBox2& box)
{
    if (vcStarFormLink* form = Form()) {
        const gePoint2 centre = box.Centre();
        form->SetCentreAndRadius(centre.x, centre.y, std::hypot(box.XLength(), box.YLength()) / 2.0);
    }
}

void vcDrawStarTool::PlaceAt(const gePoint2& point)
{
    vcStarFormLink* form = Form();
    if (form == nullptr)
        return;
    GetDocument()->GetSelection().Clear();
    GetDocument()->UpdateSelectionStatus();
    form->CreateAt(point, true);
}

bool vcDrawStarTool::IsShapeObject(const vcCadObject* object) const
{
    const vcStarFormLink* form = Form();
    return object != nullptr && form != nullptr && form->IsStarObject(object);
}
