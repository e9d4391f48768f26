#pragma once
// Draws circles: the press point is the centre and the cursor lies on the
// circle (its diameter is the diagonal of the band grown from the centre).
// The circle form follows the drag once the band is larger than twice the
// pick distance both ways; a click places the form's circle there.

#include "forms/edit/vcDrawEllipseTool.h"

class vcCircleFormLink;

class DZ_EXPORT vcDrawCircleTool : public vcDrawEllipseTool {
    DECLARE_DYNAMIC(vcDrawCircleTool)
public:
    static constexpr int kCursor = 321;
    static constexpr int kUndoText = 344;

    vcDrawCircleTool(const QString& name, vcDrawingDocument* document);

    bool IsShapeObject(const vcCadObject* object) const override;

protected:
    std::unique_ptr<vcCadObject> MakeShape(const geBox2& box) override;
    void FollowBox(vcDrawingView* view, const geBox2& box) override;
    void PlaceAt(const gePoint2& point) override;
    int UndoText() const override { return kUndoText; }

private:
    vcCircleFormLink* Form() const;
};
