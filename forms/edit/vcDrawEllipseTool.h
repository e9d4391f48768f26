#pragma once
// Draws axis-aligned ellipses, and is the base of the circle, polygon and
// star tools: the band grows from the press point as its centre and is not
// drawn; the shape the release would make is drawn instead (in XOR, so that
// drawing it again removes it) and the form follows the drag. A click
// places the form's shape at the click.

#include "forms/edit/vcDrawTool.h"

#include <memory>

class vcRectangleEllipseFormLink;

class DZ_EXPORT vcDrawEllipseTool : public vcDrawTool {
    DECLARE_DYNAMIC(vcDrawEllipseTool)
public:
    static constexpr int kCursor = 320;
    static constexpr int kUndoText = 343;

    vcDrawEllipseTool(const QString& name, vcDrawingDocument* document);

    void Draw(vcDrawingView* view, bool beforeObjects) override;
    void OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void CreateShape(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    bool IsShapeObject(const vcCadObject* object) const override;

protected:
    vcDrawEllipseTool(const QString& name, vcDrawingDocument* document, int cursorId);

    // The shape the box makes (not added anywhere); null when it makes none
    // or the form it needs is not hosted.
    virtual std::unique_ptr<vcCadObject> MakeShape(const geBox2& box);
    // Tells the form about the box of the drag.
    virtual void FollowBox(vcDrawingView* view, const geBox2& box);
    // Places the form's shape at the point of a click.
    virtual void PlaceAt(const gePoint2& point);
    // Whether the form's values make a shape at the end of a drag; false,
    // with the field named by the form, when one cannot be taken.
    virtual bool FormAcceptsValues() { return true; }
    virtual int UndoText() const { return kUndoText; }
    // Empties the selection (and its status) before a click places a shape.
    void ClearSelectionBeforePlacing();

private:
    vcRectangleEllipseFormLink* Form() const;
    void DrawPreview(vcDrawingView* view, const geBox2& box);
};
