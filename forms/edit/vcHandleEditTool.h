#pragma once
// The node editing mode of the 2D view. While exactly one selected object
// accepts node editing, the tool keeps that object's handle list and lets
// the user select handles by click or box, drag them with snapping and an
// XOR preview, nudge and align them with keys, and reach every node and
// span command through keys and right-button menus. Every change is one
// undo step on the object. What it does not handle itself goes to its
// base, the select tool (picking objects by click; no box selection of
// objects, no transform mode).
//
// CONTRACT
// - A handle list exists only while one node-editable object is selected;
//   it is rebuilt after a pick, after undo and redo and after every command
//   that says so, and deleted when the selection empties (at the next
//   repaint), on Escape and on deactivation.
// - Shift and Alt (which keeps a drag horizontal or vertical) come from the
//   event's flags.
// - A drag released within the pick distance of where it began is a click:
//   the handles go back and nothing is recorded.

#include "forms/edit/vcSelectTool.h"

#include <memory>

class vcHandle;
class vcHandleList;

class DZ_EXPORT vcHandleEditTool : public vcSelectTool {
    DECLARE_DYNAMIC(vcHandleEditTool)
public:
    // Undo texts (string ids).
    static constexpr int kDragText = 299;
    static constexpr int kNudgeText = 300;
    static constexpr int kAlignXText = 424;
    static constexpr int kAlignYText = 423;
    static constexpr int kDeleteText = 291;
    static constexpr int kSmoothText = 290;
    // Questions asked when a text or a group is picked.
    static constexpr int kTextQuestion = 373;
    static constexpr int kGroupQuestion = 382;
    static constexpr unsigned kQuestionType = 132;
    // Commands posted to the main window.
    static constexpr int kSelectToolCommand = 33049;
    // Hit codes the cursor follows.
    static constexpr int kHitSpan = 2;
    static constexpr int kHitHandle = 22;
    // Repaints around handles reach this far.
    static constexpr int kRepaintPixels = 5;
    static constexpr int kSelectionRepaintPixels = 10;
    static constexpr utColourRef kHandleBandColour = MakeColourRef(20, 120, 120);
    static constexpr utColourRef kDragPreviewColour = MakeColourRef(120, 120, 20);

    vcHandleEditTool(const QString& name, vcDrawingDocument* document);
    ~vcHandleEditTool() override;

    bool Activate(vcDrawingView* view) override;
    void Deactivate(vcDrawingView* view) override;
    void Draw(vcDrawingView* view, bool beforeObjects) override;
    void Refresh(bool afterUndo) override;
    void OnLButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnRButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnKeyDown(vcDrawingView* view, unsigned key, unsigned repeat, unsigned flags, const vcPixel& pixel,
                   const gePoint2& world) override;
    void OnLButtonDblClk(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void SetCursorForHit(vcDrawingView* view, int code) override;

    // A new handle list for the one selected object; two or more selected
    // objects, or one that refuses node editing, empty the selection.
    void RebuildHandles(vcDrawingView* view);
    // The selection box is measured again and the status line shows it.
    void ShowEditedSize();
    // Forgets the handle drag (anchor, grabbed handle, band, dragging).
    void ResetDrag();
    vcHandle* FindHandleAt(const gePoint2& world, double tolerance) const;
    // The first selected handle at or after the index, then from the head;
    // -1 when none is selected, 0 for an empty list.
    int FindSelectedIndex(int index) const;

    vcHandleList* Handles() const { return handles_.get(); }
    int CurrentIndex() const { return currentIndex_; }
    bool IsDragging() const { return dragging_; }

private:
    // After a pick: the picked object's handle list, or the questions for a
    // text or a group; the selection is emptied for anything else.
    void OfferPickedObject(vcDrawingView* view);
    void DeleteHandles();
    // The selection's first object while it owns the list, else null.
    vcCadObject* EditedObject() const;
    void Repaint(vcDrawingView* view, const geBox2& box, int pixels) const;
    // Records a change of the edited object made through the handles: the
    // state is made before the handles are written.
    void ApplyHandleChange(vcDrawingView* view, int textId);
    // Applies the moved handles to the object as one undo step (text);
    // false, the object as it was and the user told, when the result would
    // lie beyond the drawing's reach.
    bool ApplyWithinReach(vcDrawingView* view, vcCadObject& object, int textId);
    // The drag vector, horizontal or vertical only with Alt.
    static geVector2 Constrained(const geVector2& d, unsigned flags);
    void DrawDragPreview(vcDrawingView* view);

    std::unique_ptr<vcHandleList> handles_;
    gePoint2 dragAnchor_;
    vcHandle* grabbed_ = nullptr;
    bool bandActive_ = false;
    bool dragging_ = false;
    bool newlySelected_ = false;
    vcRubberBand handleBand_{true, kHandleBandColour};
    geBox2 redrawBox_;
    int currentIndex_ = -1;
};
