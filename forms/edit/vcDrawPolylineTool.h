#pragma once
// Draws an open or closed path point by point: each click adds a node, a
// rubber segment follows the cursor from the last node, the cursor tip shows
// the segment's length and direction, and a click on the first node closes
// the path. Registered twice: straight segments ("vcDrawPolylineTool") and
// curve segments with smoothed joins ("vcDrawSmoothPolylineTool"). The
// polyline form adds typed points, takes back the last one and finishes the
// path through the public operations below.
//
// CONTRACT
// - A finished path of at least one span goes onto the active layer
//   (shown when hidden) as one undo step; a single node is discarded.
// - The preview (the path and the rubber segment) is drawn in XOR: every
//   change erases it, changes the path and draws it again.
// - Space finishes the path and keeps the tool (with a single node it
//   leaves the tool, keeping the form); Esc and the right button finish it
//   and leave the tool, closing the polyline form.

#include "cad/vcCadTool.h"

#include <memory>

class vcCadPolyline;

class DZ_EXPORT vcDrawPolylineTool : public vcCadTool {
    DECLARE_DYNAMIC(vcDrawPolylineTool)
public:
    static constexpr int kUndoText = 360;
    // The preview's grey.
    static constexpr utColourRef kPreviewColour = MakeColourRef(0x80, 0x80, 0x80);

    vcDrawPolylineTool(const QString& name, vcDrawingDocument* document, int cursorId, int closeCursorId,
                       bool smoothing);
    ~vcDrawPolylineTool() override;

    bool Activate(vcDrawingView* view) override;
    void Draw(vcDrawingView* view, bool beforeObjects) override;
    void OnLButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnRButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnKeyDown(vcDrawingView* view, unsigned key, unsigned repeat, unsigned flags, const vcPixel& pixel,
                   const gePoint2& world) override;
    bool SnapOwnHorizontal(vcDrawingView* view, const gePoint2& in, gePoint2& out) override;
    bool SnapOwnVertical(vcDrawingView* view, const gePoint2& in, gePoint2& out) override;

    // The snap the tool uses: the first node when the point is near it,
    // else the program's snapping.
    bool SnapWithStart(vcDrawingView* view, unsigned flags, const gePoint2& point, gePoint2& out, int* cursor,
                       const gePoint2& previous);

    // What the polyline form calls. A point that would take the path
    // beyond the drawing's reach is not added (the caller says so).
    enum class PointOutcome { added, ignored, beyondReach };
    PointOutcome AddPoint(vcDrawingView* view, const gePoint2& point);
    void RemoveLastPoint(vcDrawingView* view);
    bool Finish(vcDrawingView* view, bool closeForm);
    void ResetRubberSegment(vcDrawingView* view);

    // The path in progress, or null.
    const vcCadPolyline* Polyline() const { return polyline_.get(); }
    bool IsSmoothing() const { return smoothing_; }
    const gePoint2& RubberEnd() const { return rubberEnd_; }

private:
    bool IsValid() const;
    bool IsNearStart(const vcDrawingView* view, const gePoint2& point) const;
    gePoint2 EndPoint() const;
    void DrawPreview(vcDrawingView* view);
    void UpdateSmoothing();
    void StartAt(const gePoint2& point);
    void Discard();
    void ToSelectTool();
    // The direction tip of the rubber segment.
    void ShowSegmentTip(vcDrawingView* view, const vcPixel& pixel, const gePoint2& point);
    void TellForm(const gePoint2& point);

    int cursor_;
    int closeCursor_;
    bool smoothing_;
    std::unique_ptr<vcCadPolyline> polyline_;
    gePoint2 rubberEnd_;
    vcPixel lastPixel_{-1, -1};
    bool previewShown_ = false;
};
