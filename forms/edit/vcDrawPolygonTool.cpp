/*
 * Builds a regular polygon from a drag's box and the side count of the polygon form, or none when
 * that form is not hosted.
 */
#include "forms/edit/vcDrawPolygonTool.h"

#include "cad/vcCadContour.h"
#include "geometry/vdContour.h"
#include "cad/vcDrawingDocument.h"
#include "forms/edit/ShapeBuilders.h"

IMPLEMENT_DYNAMIC(vcDrawPolygonTool, vcDrawEllipseTool)

vcDrawPolygonTool::vcDrawPolygonTool(const QString& name, vcDrawingDocument* document)
    : vcCentredFormShapeTool(name, document, kCursor, kUndoText)
{
}

std::unique_ptr<vcCadObject> vcDrawPolygonTool::MakeShape(const geBox2& box)
{
    vcPolygonFormLink* form = Form();
    if (form == nullptr)
        return nullptr;
    // Reading the controls first makes GetSides return what they hold now.
    form->ReadControls();
    return dz::forms::CreatePolygonObject(box.Centre(), RadiusOf(box), form->GetSides(), dz::forms::DefaultShapeTolerance());
}
