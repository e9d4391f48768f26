#pragma once
// Draws stars from the drag's centre with half the band's diagonal as
// outer radius and the star form's number of points and inner percentage;
// a click places the form's star there.

#include "cad/vcDrawingFormLink.h"
#include "forms/edit/vcFormShapeTool.h"

class DZ_EXPORT vcDrawStarTool : public vcCentredFormShapeTool<vcStarFormLink, &vcStarFormLink::IsStarObject> {
    DECLARE_DYNAMIC(vcDrawStarTool)
public:
    static constexpr int kCursor = 478;
    static constexpr int kUndoText = 515;

    vcDrawStarTool(const QString& name, vcDrawingDocument* document);

protected:
    std::unique_ptr<vcCadObject> MakeShape(const geBox2& box) override;
};
