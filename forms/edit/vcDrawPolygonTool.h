#pragma once
// Draws regular polygons from the drag's centre with half the band's
// diagonal as radius and the polygon form's number of sides; a click places
// the form's polygon there.

#include "forms/edit/vcDrawEllipseTool.h"

class vcPolygonFormLink;

class DZ_EXPORT vcDrawPolygonTool : public vcDrawEllipseTool {
    DECLARE_DYNAMIC(vcDrawPolygonTool)
public:
    static constexpr int kCursor = 477;
    static constexpr int kUndoText = 514;

    vcDrawPolygonTool(const QString& name, vcDrawingDocument* document);

    bool IsShapeObject(const vcCadObject* object) const override;

protected:
    std::unique_ptr<vcCadObject> MakeShape(const geBox2& box) override;
    void FollowBox(vcDrawingView* view, const geBox2& box) override;
    void PlaceAt(const gePoint2& point) override;
    int UndoText() const override { return kUndoText; }

private:
    vcPolygonFormLink* Form() const;
};
