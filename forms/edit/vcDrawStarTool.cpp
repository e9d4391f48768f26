/*
 * Builds a star object from the band's box, reading the centre and size from the drag and the
 * remaining values from the hosted star form.
 */
#include "forms/edit/vcDrawStarTool.h"

#include "cad/vcCadContour.h"
#include "geometry/vdContour.h"
#include "cad/vcDrawingDocument.h"
#include "forms/edit/ShapeBuilders.h"

namespace {
constexpr double kPercent = 0.01;
} // namespace

IMPLEMENT_DYNAMIC(vcDrawStarTool, vcDrawEllipseTool)

vcDrawStarTool::vcDrawStarTool(const QString& name, vcDrawingDocument* document)
    : vcCentredFormShapeTool(name, document, kCursor, kUndoText)
{
}

std::unique_ptr<vcCadObject> vcDrawStarTool::MakeShape(const geBox2& box)
{
    vcStarFormLink* form = Form();
    if (form == nullptr)
        return nullptr;
    form->ReadControls();
    const double outer = RadiusOf(box);
    // A band of 30 by 40 gives an outer radius of 25; at 40 percent the inner radius is 10.
    return dz::forms::CreateStarObject(box.Centre(), outer, outer * form->GetInnerPercent() * kPercent, form->GetPoints(),
                            dz::forms::DefaultShapeTolerance());
}
