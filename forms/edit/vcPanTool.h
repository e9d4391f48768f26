#pragma once
// The pan tool ("vcPanTool"): dragging with the left button moves the
// picture with the cursor, so that the world point pressed on stays under
// the cursor. Releasing the right button or pressing Escape goes back to
// the select tool.
//
// CONTRACT
// - A press while the view already holds the mouse capture is ignored.
// - The anchor is the world point under the cursor; after each pan it is
//   taken again from the cursor's pixel, so rounding never accumulates.

#include "cad/vcCadTool.h"

class DZ_EXPORT vcPanTool : public vcCadTool {
    DECLARE_DYNAMIC(vcPanTool)
public:
    static constexpr const char* kName = "vcPanTool";
    // The document's pan tool's cursor.
    static constexpr int kCursor = 326;

    // A cursor id of 0 means no cursor of the tool's own.
    vcPanTool(const QString& name, vcDrawingDocument* document, int cursorId);

    bool Activate(vcDrawingView* view) override;
    void OnLButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnRButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnKeyDown(vcDrawingView* view, unsigned key, unsigned repeat, unsigned flags, const vcPixel& pixel,
                   const gePoint2& world) override;

    bool IsDragging() const { return dragging_; }
    const gePoint2& Anchor() const { return anchor_; }

private:
    void EndDrag(vcDrawingView* view);
    void BackToSelectTool(vcDrawingView* view);

    int cursor_;
    bool dragging_ = false;
    gePoint2 anchor_;
};
