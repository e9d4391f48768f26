#pragma once
// The handles of one contour object being edited node by node, and the
// node and span commands: smoothing, deleting and inserting nodes, cutting
// the contour at a node or a point of a span, removing a span, converting a
// span into a line, an arc or a Bezier, choosing the start point and typing
// a node's position. Drags are previewed in a working copy of the contour
// and written into the contour itself when they end.
//
// Order of the handles: for each span, the node at its start (the first
// node for span 0), then an arc's midpoint or a Bezier's two arms; after
// the last span of an open contour its end node. Every handle's index is
// its span's.
//
// CONTRACT
// - The list edits the owner's contour in place and never owns it; the
//   working copy is its own. After a command that changes the number or
//   order of spans the working copy is dropped (IsInvalid) and the tool
//   rebuilds the list.
// - Every command that changes the contour records one undo step on the
//   owner (a modify state made before the change, batches where one
//   command changes several states); a command that cannot be made changes nothing and
//   records nothing.
//
// IMPLEMENTATION DETAILS
// vcContourHandleList.cpp: building, neighbours, smoothness, applying and
// drawing. vcContourHandleCommands.cpp: the commands. vcContourHandleMenus
// .cpp: the node and span menus and keys.

#include "cad/vcContourHandle.h"
#include "cad/vcHandleList.h"
#include "geometry/vdContour.h"

#include <memory>
#include <vector>

class umUndoRedoState;
class vcCadContour;
class vcDrawingDocument;

class DZ_EXPORT vcContourHandleList : public vcHandleList {
    DECLARE_DYNAMIC(vcContourHandleList)
public:
    // Undo texts (string ids).
    static constexpr int kSmoothText = 290;
    static constexpr int kDeleteNodeText = 291;
    static constexpr int kCutText = 292;
    static constexpr int kCreateText = 293;
    static constexpr int kInsertNodeText = 294;
    static constexpr int kRemoveSpanText = 295;
    static constexpr int kToBezierText = 296;
    static constexpr int kToLineText = 297;
    static constexpr int kToArcText = 298;
    static constexpr int kNodeEditText = 299;
    static constexpr int kStartPointText = 358;
    static constexpr int kNodePositionText = 499;
    // Menus (resources): the node menu and the span menu.
    static constexpr int kNodeMenu = 317;
    static constexpr int kSpanMenu = 142;
    // Node menu, span menu and shared commands.
    enum Command : int {
        kDeletePointCommand = 33051,
        kSmoothPointCommand = 33052,
        kCutAtNodeCommand = 33053,
        kMakeStartCommand = 33070,
        kCloseWithLineCommand = 33096,
        kCloseWithCurveCommand = 33095,
        kCloseMovingEndsCommand = 33097,
        kLeaveNodeEditCommand = 33098,
        kPropertiesCommand = 33140,
        kToLineCommand = 32811,
        kToBezierCommand = 32813,
        kToArcCommand = 32812,
        kInsertPointCommand = 32990,
        kCutAtSpanCommand = 33072,
        kRemoveSpanCommand = 33073,
        kToggleNodeEditCommand = 33076,
    };
    // Two span tangents closer than this (|t1 + t2|^2 above it, about 1.146
    // degrees) make a smooth node.
    static constexpr double kSmoothTangentSq = 3.99960001;
    // Tangents and arms shorter than this give no direction to smooth by.
    static constexpr double kDegenerateTangent = 1e-11;
    // Nodes are found again at span ends within this distance.
    static constexpr double kNodeSearch = 0.00001;
    // A node is found again after a rebuild within this distance.
    static constexpr double kRebuildSearch = 0.0001;

    // Edits the contour, which belongs to the owner.
    vcContourHandleList(vcCadObject* owner, vdContour* contour);
    ~vcContourHandleList() override;

    // ---- vcHandleList ---------------------------------------------------
    bool IsInvalid() const override { return !copy_; }
    void Draw(vcCanvas* canvas, bool xorMode) override;
    void BeginDrag() override;
    bool ShowSpanMenu(vcCadTool& tool, vCursorHitRequest& request, vcDrawingView* view, unsigned flags,
                      const vcPixel& pixel, const gePoint2& world) override;
    bool OnSpanKey(vcCadTool& tool, vCursorHitRequest& request, vcDrawingView* view, unsigned key, unsigned repeat,
                   unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    bool DeleteSelectedNodes() override;
    bool SmoothSelected() override;
    // Selecting a node with its arms selects the arms beside it too.
    virtual void OnHandleSelected(vcContourHandle& handle, bool selected, vcHandle::Arms arms);

    // ---- Building and applying ------------------------------------------
    // Handles anew from the contour, and a new working copy; false (no
    // handles) when the copy cannot be made.
    bool Rebuild();
    // Writes the moved handles into the working copy or the contour.
    void ApplyHandles(bool intoCopy);
    // Every arc midpoint handle onto its arc's midpoint (position and
    // anchor).
    void UpdateArcMidPoints();
    void UpdateSmoothFlags();
    vdContour* Contour() const { return contour_; }
    const vdContour* WorkingCopy() const { return copy_.get(); }
    void DropWorkingCopy() { copy_.reset(); }
    // Puts the contour's spans back as the saved copy holds them (a command
    // that failed half-way); the handles must be rebuilt afterwards.
    void RestoreSpans(const vdContour& saved);

    // ---- Neighbours and smoothness --------------------------------------
    // The handle before or after; across the ends only on a closed contour.
    vcContourHandle* PrevHandle(const vcHandle* handle) const;
    vcContourHandle* NextHandle(const vcHandle* handle) const;
    vcContourHandle* HandleAt(int index) const;
    // The spans before and after a node (in the contour or the copy); null
    // where there is none. False for handles that are no node, and for a
    // node after the first without a handle before it.
    bool GetSpansAroundNode(const vcContourHandle& node, vdSpan** previous, vdSpan** next, bool inContour) const;
    // Both spans around the node are Bezier spans meeting without a corner.
    bool IsSmoothNode(const vcContourHandle& node) const;

    // ---- Commands (the tool rebuilds the list after those that say so) ---
    // Whether smoothing needs Bezier spans on both sides of the node (else
    // one is enough), and whether lines beside it may not be converted.
    struct SmoothOptions {
        bool requireBothBezier = false;
        bool noConversion = false;
    };
    // Smooths the node by aligning the arms around it; with conversion
    // allowed, lines beside it become Bezier spans first (undo text 296
    // states go to `conversions`). The node handle (of the rebuilt list
    // after a conversion), or null when nothing could be smoothed.
    vcContourHandle* SmoothNode(vcContourHandle* node, const SmoothOptions& options,
                                std::vector<std::unique_ptr<umUndoRedoState>>* conversions);
    bool DeleteNode(const vcContourHandle& node);
    // A closed contour is opened at the node; an open one is split there and
    // the new object (on the owner's layer) is returned. `cut` tells whether
    // anything changed.
    vcCadContour* CutAtNode(const vcContourHandle& node, vcDrawingDocument& document, bool* cut);
    // Divides the hit span at the hit parameter; makeStart on a closed
    // contour makes the second piece the first span. `second` receives the
    // second piece. False when nothing changed.
    bool SplitAtHit(const vCursorHitRequest& request, bool makeStart, vdSpan** second);
    bool MakeStartPoint(const vcContourHandle& node);
    // The span named by a hit on the owner, or null.
    const vdSpan* HitSpan(const vCursorHitRequest& request) const;
    // Span conversions by the hit (undo texts 298, 296, 297); false when
    // the span is not the owner's or already of that kind.
    bool ConvertSpanToArc(vcCadTool& tool, const vCursorHitRequest& request);
    bool ConvertSpanToBezier(vcCadTool& tool, const vCursorHitRequest& request);
    bool ConvertSpanToLine(vcCadTool& tool, const vCursorHitRequest& request);
    // Cutting and removing through a hit, as one undo step each (292, 295;
    // a new object gets its create state 293).
    bool CutAtHit(vcCadTool& tool, const vCursorHitRequest& request);
    bool RemoveHitSpan(vcCadTool& tool, const vCursorHitRequest& request);
    // Insert a node (294) or make the hit point the start (358).
    bool InsertNodeAtHit(vcCadTool& tool, const vCursorHitRequest& request, bool makeStart);
    // The node commands as the keys and the node menu run them.
    bool CutAtNodeCommand(vcCadTool& tool, const vcContourHandle& node);
    bool DeleteNodeCommand(vcCadTool& tool, const vcContourHandle& node);
    bool MakeStartPointCommand(vcCadTool& tool, const vcContourHandle& node);

private:
    vcCadContour* OwnerContour() const;
    vdSpan* SpanOf(const vcContourHandle& handle, bool inContour) const;
    vdContour::Position SpanPosition(const vcContourHandle& handle, bool inContour) const;
    // The node handle at a span end, or null (within kNodeSearch).
    vcContourHandle* NodeAt(const gePoint2& point) const;
    bool IsSelectedNodeAt(const gePoint2& point) const;
    // Smoothing step 2: aligns the arms; null when it cannot.
    vcContourHandle* AlignArms(vcContourHandle* node);

    vdContour* contour_;
    std::unique_ptr<vdContour> copy_;
};
