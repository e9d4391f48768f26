#pragma once
// The base of the shape-drawing tools (rectangle, ellipse, circle, polygon,
// star) and the zoom tool: the press takes the mouse and starts a rubber
// band, moves drag it (Shift grows it from its centre, Ctrl keeps it
// square), and the release either makes a shape from the band's box (a
// drag) or, for a gesture no larger than the pick distance, picks a shape
// the tool's form can edit (a click). The right button and Esc leave the
// tool: the drawing tool box's form closes and the select tool comes back.
//
// CONTRACT
// - Sizes are compared with the view's pick distance (its pick pixels in
//   world units).
// - A press and release without a move gives no box: it is a click.
// - Each kind finds its form as the drawing tool box's hosted form tested
//   for its interface (vcDrawingFormLink.h); with another form hosted every
//   form step is skipped.

#include "cad/vcCadTool.h"
#include "cad/vcRubberBand.h"

class vcCadObject;
class vcDrawingFormLink;

class DZ_EXPORT vcDrawTool : public vcCadTool {
    DECLARE_DYNAMIC(vcDrawTool)
public:
    // The band's colour.
    static constexpr utColourRef kBandColour = MakeColourRef(120, 120, 20);

    vcDrawTool(const QString& name, vcDrawingDocument* document, int cursorId);

    void Draw(vcDrawingView* view, bool beforeObjects) override;
    void OnLButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnRButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnKeyDown(vcDrawingView* view, unsigned key, unsigned repeat, unsigned flags, const vcPixel& pixel,
                   const gePoint2& world) override;

    // Makes the shape from the band's box; nothing in the base.
    virtual void CreateShape(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world);
    // An object the tool's form can edit; false in the base.
    virtual bool IsShapeObject(const vcCadObject* object) const;

    // Closes the drawing tool box's form and makes the select tool current.
    void LeaveTool();

    int CursorId() const { return cursor_; }
    const vcRubberBand& Band() const { return band_; }
    const gePoint2& LastMovePoint() const { return lastMovePoint_; }

protected:
    // The hosted drawing form, when there is one.
    vcDrawingFormLink* HostedForm() const;
    // Snaps the point (no previous point) and shows the snap cursor, or the
    // tool's cursor when nothing snapped.
    gePoint2 SnapAndShowCursor(vcDrawingView* view, unsigned flags, const gePoint2& world);
    // Puts a new shape onto the active layer (shown when hidden) with a
    // creation undo state, repaints and selects it.
    bool AddShape(vcDrawingView* view, std::unique_ptr<vcCadObject> shape, int undoTextId);

    bool drawBand_ = true;
    bool forceFromCentre_ = false;
    bool forceSquare_ = false;
    bool clickCreates_ = false;

private:
    vcPixel pressPixel_;
    gePoint2 pressPoint_;
    gePoint2 lastMovePoint_;
    vcRubberBand band_{true, kBandColour};
    int cursor_;
};
