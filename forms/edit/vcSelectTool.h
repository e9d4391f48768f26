#pragma once
// The default tool of the 2D view. It selects drawing objects by clicking
// and by dragging a window box (left to right: wholly inside) or a crossing
// box (right to left: touching); in transform mode it draws handles around
// the selection and moves, scales and rotates the selection by dragging
// them or a selected object, with Ctrl transforming a copy instead; arrow
// keys nudge the selection; it moves and copies guide lines and pulls new
// ones out of the rulers. Every change is one undo step.
//
// Modes: selection mode (0) selects only; a click without movement on a
// selected object enters transform mode (1) and a second one leaves it. The
// sticky sub-mode keeps transform mode after drags and clicks; Escape
// leaves it.
//
// CONTRACT
// - Shift, Ctrl and Alt are read from the flags of the event being handled.
// - A drag commits only when the drawing may be edited and its matrix has
//   an inverse; otherwise nothing changes.
// - A copying drag copies the selection through its stored form (new ids,
//   each copy on its object's layer) and never touches the clipboard; the
//   copy and its transform are one undo step.
// - A transform some selected object refuses is never offered: its handles
//   are neither drawn nor hit.
// - The keyboard's Delete, G and U and the right button go to the
//   registered selection commands (vcSelectionCommands).
//
// IMPLEMENTATION DETAILS
// vcSelectTool.cpp: events, selection by point and box, keys, guides.
// vcSelectToolDrag.cpp: handles, their hit test, drag transforms and
// committing them. vcSelectToolMenu.cpp: the right-button menu's states,
// its layer submenu and layer moves, and the guide properties.

#include "cad/vcCadTool.h"
#include "cad/vcGuideDrag.h"
#include "cad/vcRubberBand.h"
#include "geometry/geBox2.h"
#include "geometry/geMatrix3.h"

#include <cstdint>
#include <vector>

class vcCadLayer;
class vcCadObject;
class vcGuideLine;
class vcPopupMenu;
class vcSelectionList;

class DZ_EXPORT vcSelectTool : public vcCadTool {
    DECLARE_DYNAMIC(vcSelectTool)
public:
    // Hit codes of the handles and what lies under the cursor.
    enum HitCode : int {
        kHitNothing = 0,
        kHitSelectedObject = 2,
        kHitCornerMinMin = 4,   // (minX, minY)
        kHitCornerMaxMin = 5,   // (maxX, minY)
        kHitCornerMaxMax = 6,   // (maxX, maxY)
        kHitCornerMinMax = 7,   // (minX, maxY)
        kHitEdgeLeft = 8,
        kHitEdgeRight = 9,
        kHitEdgeTop = 10,
        kHitEdgeBottom = 11,
        kHitRotateMinMin = 12,
        kHitRotateMaxMin = 13,
        kHitRotateMaxMax = 14,
        kHitRotateMinMax = 15,
        kHitMoveHandle = 16,
        kHitVerticalGuide = 25,
        kHitHorizontalGuide = 26,
    };
    enum Mode : int { kSelectionMode = 0, kTransformMode = 1 };

    // Undo texts (string ids).
    static constexpr int kTransformText = 301;
    static constexpr int kNudgeText = 302;
    static constexpr int kMoveText = 303;
    static constexpr int kRotateText = 304;
    static constexpr int kSizeText = 305;
    static constexpr int kCopyCreateText = 322;
    // Handles lie this many pixels outside the box (rotation) and are this
    // big (half sizes).
    static constexpr double kRotateHandlePixels = 9.0;
    static constexpr int kHandleHalf = 3;
    static constexpr int kRotateHandleHalf = 2;
    // Shift snaps rotations to this step.
    static constexpr double kRotationStep = 15.0;
    // A Ctrl-drag no further than this (pixels, in x and y) moves.
    static constexpr int kCopyDragPixels = 2;
    static constexpr utColourRef kBandColour = MakeColourRef(120, 120, 20);
    static constexpr utColourRef kPreviewColour = MakeColourRef(20, 120, 120);
    static constexpr utColourRef kHandleColour = MakeColourRef(0, 0, 0);
    static constexpr utColourRef kRotateHandleColour = MakeColourRef(0, 0, 180);

    // What a tool built on selection keeps of the select tool: the rubber
    // band (window selection, Shift adding) and the switch into transform
    // mode. The document's select tool has both.
    struct Options {
        bool rubberBand = true;
        bool modeSwitching = false;
    };

    vcSelectTool(const QString& name, vcDrawingDocument* document, const Options& options);
    ~vcSelectTool() override;

    bool Activate(vcDrawingView* view) override;
    void Deactivate(vcDrawingView* view) override;
    void Draw(vcDrawingView* view, bool beforeObjects) override;
    void OnLButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnRButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnKeyDown(vcDrawingView* view, unsigned key, unsigned repeat, unsigned flags, const vcPixel& pixel,
                   const gePoint2& world) override;
    void OnLButtonDblClk(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    int GetMode() const override { return mode_; }
    // With mode switching the mode and the sticky sub-mode; without it
    // always selection mode.
    void SetMode(int mode, int sticky) override;

    // Whether the tool may select the object; derived tools narrow it.
    virtual bool CanSelect(vcCadObject* object);
    virtual void SetCursorForHit(vcDrawingView* view, int code);
    // The handle or selected object at the point (see HitCode); the hit
    // point to *hit when given.
    virtual int HitTestHandles(vcDrawingView* view, const gePoint2& point, double tolerance, gePoint2* hit);
    // In transform mode with a selection: every kind bit accepted by the
    // whole selection.
    virtual bool TransformAllowed(int kinds);

    // Ends any drag; leaves transform mode unless sticky.
    void ResetDrag();
    // A guide pulled out of a ruler at the point (the view's ruler press).
    void BeginGuideDrag(vcDrawingView* view, const vcPixel& pixel, const gePoint2& world, bool vertical);
    bool IsGuideDragActive() const { return guideDrag_.IsActive(); }

    // Through the registered selection commands; false without them.
    bool DeleteSelection(vcDrawingView* view);
    bool GroupSelection(vcDrawingView* view);
    bool UngroupSelection(vcDrawingView* view, bool allLevels);

    // ---- The right-button menu (vcSelectToolMenu.cpp) ----------------------
    static constexpr int kContextMenu = 221;
    // The layer submenu's items are numbered from here, one per layer.
    static constexpr int kFirstLayerItem = 437;
    static constexpr int kNewLayerCommand = 33131;
    static constexpr int kNewLayerItemText = 460;
    static constexpr int kMoveToLayerTitle = 461;
    static constexpr int kChangeLayerText = 462;
    // The selection's menu (221), greyed as the selection allows, with the
    // layer submenu; the layers of its items (in item order) go to *layers
    // and the one ticked to *checked. An empty menu without a document.
    vcPopupMenu BuildContextMenu(std::vector<vcCadLayer*>* layers, vcCadLayer** checked);
    // Appends "Mover a capa": every layer but the system layer, in layer
    // order, the layer holding every selected object ticked (none when
    // they lie on several), then "Capa nueva...". False without a document.
    bool BuildLayerMenu(vcPopupMenu& menu, std::vector<vcCadLayer*>* layers, vcCadLayer** checked);
    // Moves the selected objects to the layer (shown first when hidden) as
    // one undo step; false when nothing moved.
    bool MoveSelectionToLayer(vcDrawingView* view, vcCadLayer& layer);
    // "Capa nueva...": the selection goes to the new layer, and only when
    // the dialog made one.
    bool MoveSelectionToNewLayer(vcDrawingView* view);
    // The guide's properties dialog; nothing until one is registered.
    void EditGuideProperties(vcGuideLine& guide, vcDrawingView* view);

    // The document's selection, or null.
    vcSelectionList* GetSelection() const;
    bool IsSticky() const { return stickyMode_ != 0; }
    int GetDragCode() const { return dragCode_; }
    const geMatrix3& GetDragMatrix() const { return dragMatrix_; }
    int GetUndoTextId() const { return undoTextId_; }

    // The selection at a point: the object hit is selected alone (added or
    // removed with additive); *clickedSelected tells a click on a selected
    // object without additive. False when nothing was hit.
    bool SelectAtPoint(vcDrawingView* view, bool additive, const gePoint2& point, double tolerance,
                       bool* clickedSelected);
    // How a band selects: additive toggles objects into the selection
    // instead of replacing it; crossing takes objects the box touches,
    // otherwise only those wholly inside it.
    struct BoxSelection {
        bool additive = false;
        bool crossing = false;
    };
    // Band selection of the unlocked visible layers' objects. True when the
    // selection changed.
    bool SelectInBox(vcDrawingView* view, const geBox2& box, const BoxSelection& how);

    // The drag's matrix for the cursor at c (see the drag codes); Shift and
    // Alt from flags.
    geMatrix3 ComputeDragTransform(vcDrawingView* view, int code, const gePoint2& c, unsigned flags);
    // The corner a handle's scaling keeps fixed; unset for other codes.
    static gePoint2 GetHandleAnchor(int code, const geBox2& box);
    // The point c moved so that scaling from a about f keeps the aspect of
    // a - f.
    static gePoint2 KeepAspect(const gePoint2& a, const gePoint2& c, const gePoint2& f);

protected:
    // Snaps a moved selection: the cursor, else the box's reference points
    // moved with it; the correction to add to the cursor.
    bool SnapMove(vcDrawingView* view, unsigned flags, const gePoint2& c, const gePoint2& a, const geBox2& box,
                  geVector2& correction);
    void DrawHandles(vcDrawingView* view);
    void DrawTransformedSelection(vcDrawingView* view, const geMatrix3& m);
    bool HasRubberBand() const { return !noRubberBand_ && rubberBandEnabled_; }
    void ClearDragState();
    // The release of a running drag: commit, copy, or leave transform mode.
    void FinishDrag(vcDrawingView* view, unsigned flags, const vcPixel& pixel);
    void CommitTransform(bool copy);
    void FinishSelection(vcDrawingView* view, unsigned flags, const gePoint2& world);
    void Nudge(vcDrawingView* view, unsigned key, unsigned flags);
    int ArrowCursor() const;

    bool noRubberBand_;
    bool modeSwitching_;
    vcPixel downPixel_;
    gePoint2 downWorld_;
    gePoint2 secondWorld_;
    vcRubberBand rubberBand_{true, kBandColour};
    std::uint8_t mode_ = kSelectionMode;
    std::uint8_t stickyMode_ = 0;
    geMatrix3 dragMatrix_;
    int undoTextId_ = kTransformText;
    int dragCode_ = kHitNothing;
    geBox2 dragBox_;
    gePoint2 dragStart_;
    bool dragged_ = false;
    int allowedStamp_ = -1;
    int allowedKinds_ = 0;
    // Derived tools change these three.
    bool clearOnEmptyClick_ = true;
    bool pickNeedsShift_ = false;
    bool rubberBandEnabled_ = true;
    vcGuideDrag guideDrag_;
};
