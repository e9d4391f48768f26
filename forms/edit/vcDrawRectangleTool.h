#pragma once
// Draws axis-aligned rectangles: the band's rectangle is the preview, the
// rectangle form follows the drag and gives the corner radius, and the
// release makes the rectangle. A click only picks a rectangle (or clears
// the selection): the rectangle tool places nothing on a click.

#include "forms/edit/vcDrawTool.h"

class vcRectangleEllipseFormLink;

class DZ_EXPORT vcDrawRectangleTool : public vcDrawTool {
    DECLARE_DYNAMIC(vcDrawRectangleTool)
public:
    static constexpr int kCursor = 319;
    static constexpr int kUndoText = 329;

    vcDrawRectangleTool(const QString& name, vcDrawingDocument* document);

    void OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void CreateShape(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    bool IsShapeObject(const vcCadObject* object) const override;

private:
    vcRectangleEllipseFormLink* Form() const;
};
