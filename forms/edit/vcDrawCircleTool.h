#pragma once
// Draws circles: the press point is the centre and the cursor lies on the
// circle (its diameter is the diagonal of the band grown from the centre).
// The circle form follows the drag once the band is larger than twice the
// pick distance both ways; a click places the form's circle there.

#include "cad/vcDrawingFormLink.h"
#include "forms/edit/vcFormShapeTool.h"

class DZ_EXPORT vcDrawCircleTool : public vcFormShapeTool<vcCircleFormLink, &vcCircleFormLink::IsCircleObject> {
    DECLARE_DYNAMIC(vcDrawCircleTool)
public:
    static constexpr int kCursor = 321;
    static constexpr int kUndoText = 344;

    vcDrawCircleTool(const QString& name, vcDrawingDocument* document);

protected:
    std::unique_ptr<vcCadObject> MakeShape(const geBox2& box) override;
    void FollowBox(vcDrawingView* view, const geBox2& box) override;
    void PlaceAt(const gePoint2& point) override;
};
