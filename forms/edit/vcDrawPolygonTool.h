#pragma once
// Draws regular polygons from the drag's centre with half the band's
// diagonal as radius and the polygon form's number of sides; a click places
// the form's polygon there.

#include "cad/vcDrawingFormLink.h"
#include "forms/edit/vcFormShapeTool.h"

class DZ_EXPORT vcDrawPolygonTool
    : public vcCentredFormShapeTool<vcPolygonFormLink, &vcPolygonFormLink::IsPolygonObject> {
    DECLARE_DYNAMIC(vcDrawPolygonTool)
public:
    static constexpr int kCursor = 477;
    static constexpr int kUndoText = 514;

    vcDrawPolygonTool(const QString& name, vcDrawingDocument* document);

protected:
    std::unique_ptr<vcCadObject> MakeShape(const geBox2& box) override;
};
