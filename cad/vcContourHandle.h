#pragma once
// The handles of a contour being edited node by node: nodes (the first
// node, other span starts, the end of an open contour), arc midpoints and
// the two arms of a Bezier span. A node knows whether the contour passes
// through it without a corner (smooth); dragging one arm of a smooth node
// swings the other to the opposite side. Nodes carry the node menu and the
// node keys.
//
// CONTRACT
// - A handle names its span by list position, in the contour and in the
//   list's working copy; the positions stay valid until the spans change in
//   number or order, after which the list is rebuilt.

#include "cad/vcHandle.h"
#include "geometry/vdContour.h"

class vcContourHandleList;

class DZ_EXPORT vcContourHandle : public vcHandle {
    DECLARE_DYNAMIC(vcContourHandle)
public:
    enum Kind : int {
        kFirstNode = 0,   // the start of the first span
        kNode = 1,        // the start of any other span
        kEndNode = 2,     // the end of an open contour's last span
        kArcMidPoint = 3,
        kStartArm = 4,    // a Bezier's first control point (at its start node)
        kEndArm = 5,      // a Bezier's second control point (at its end node)
    };
    // Unselected nodes: smooth ones blue, corners black.
    static constexpr utColourRef kSmoothNodeColour = MakeColourRef(0, 0, 220);
    static constexpr utColourRef kCornerNodeColour = MakeColourRef(0, 0, 0);

    vcContourHandle(const gePoint2& point, int index, Kind kind, vdContour::Position span,
                    vdContour::Position copySpan);

    void Draw(vcCanvas* canvas, bool xorMode) override;
    void Move(double dx, double dy, bool severalSelected, vcHandleList* list) override;
    bool SetSelected(bool selected, vcHandleList* list, Arms arms) override;
    bool IsArcMidPoint() const override { return kind_ == kArcMidPoint; }
    bool ShowContextMenu(vcCadTool& tool, vcHandleList& list, vcDrawingView* view, unsigned flags,
                         const vcPixel& pixel, const gePoint2& world) override;
    bool OnKeyDown(vcCadTool& tool, vcHandleList& list, vcDrawingView* view, unsigned key, unsigned repeat,
                   unsigned flags, const vcPixel& pixel, const gePoint2& world) override;

    Kind GetKind() const { return kind_; }
    bool IsNode() const { return kind_ <= kEndNode; }
    bool IsControlPoint() const { return kind_ == kStartArm || kind_ == kEndArm; }
    bool IsSmooth() const { return smooth_; }
    void SetSmooth(bool on) { smooth_ = on; }
    vdContour::Position Span() const { return span_; }
    vdContour::Position CopySpan() const { return copySpan_; }

    // The handle before is a node or an end arm and the one after a node or
    // a start arm: the ends of an open contour and nodes beside arcs cannot
    // be smoothed.
    bool CanSmooth(const vcContourHandleList& list) const;
    // Key S and menu item 33052: a smooth node only loses its switch;
    // otherwise the node is smoothed (a line beside it becomes a Bezier
    // unless requireBothBezier). One undo step, or nothing at all when the
    // smoothing cannot be made. True when the list was rebuilt meanwhile.
    bool ToggleSmooth(vcCadTool& tool, vcContourHandleList& list, vcDrawingView* view, bool requireBothBezier);
    // Key X and menu item 33140: the node properties dialog; true when the
    // node was moved (undo text 499).
    bool EditPosition(vcCadTool& tool, vcContourHandleList& list, vcDrawingView* view);

private:
    // Puts `other` opposite the dragged arm at its own length; an arm
    // dropped on its node gives no direction, and the other arm stays.
    void MirrorArm(const vcHandle& node, vcHandle& other) const;

    Kind kind_;
    bool smooth_ = false;
    vdContour::Position span_;
    vdContour::Position copySpan_;
};
