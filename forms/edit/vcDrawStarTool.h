#pragma once
// Draws stars from the drag's centre with half the band's diagonal as
// outer radius and the star form's number of points and inner percentage;
// a click places the form's star there.

#include "forms/edit/vcDrawEllipseTool.h"

class vcStarFormLink;

class DZ_EXPORT vcDrawStarTool : public vcDrawEllipseTool {
    DECLARE_DYNAMIC(vcDrawStarTool)
public:
    static constexpr int kCursor = 478;
    static constexpr int kUndoText = 515;

    vcDrawStarTool(const QString& name, vcDrawingDocument* document);

    bool IsShapeObject(const vcCadObject* object) const override;

protected:
    std::unique_ptr<vcCadObject> MakeShape(const geBox2& box) override;
    void FollowBox(vcDrawingView* view, const geBox2& box) override;
    void PlaceAt(const gePoint2& point) override;
    int UndoText() const override { return kUndoText; }

private:
    vcStarFormLink* Form() const;
};
