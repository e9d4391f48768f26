/*
 * Edits one selected text block in place and records each result as a replacement of the whole
 * block. A press is offered first to the arc handles, then to kerning, and last to the select tool
 * for picking. A handle drag lives in arcHandle_, grabPoint_, blockCopy_ and changed_: the press
 * fills them, moves change the block itself, and the release commits and then resets them. Kerning
 * is finished within the press and leaves that state alone.
 */
#include "forms/edit/vcTxtKernTool.h"

#include "cad/umBatchUndoRedoState.h"
#include "cad/umVectorCreateState.h"
#include "cad/umVectorDeleteState.h"
#include "cad/umVectorModifyState.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcDrawingReach.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingView.h"
#include "cad/vcSelectionList.h"
#include "text/txtArcText.h"
#include "text/txtBlock.h"
#include "text/txtKerningHit.h"

IMPLEMENT_DYNAMIC(vcTxtKernTool, vcSelectTool)

namespace {

// The cursor the text tools show over nothing in particular.
constexpr int kTextCursor = 346;
// Kerning cursors by hit kind (line, word, character), with Shift second.
constexpr int kKernCursors[3][2] = {{309, 310}, {311, 312}, {307, 308}};
// Repainting around a changed block leaves this many pixels to spare.
constexpr int kRepaintMargin = 5;

constexpr utColourRef kGreenHandle = MakeColourRef(0, 200, 0);
constexpr utColourRef kRedHandle = MakeColourRef(200, 0, 0);
constexpr utColourRef kBlueHandle = MakeColourRef(0, 0, 200);

// Takes the handle kinds that HitTestHandle reports; a kind outside 1 to 7 gets the text cursor.
int ArcCursor(int handle)
{
    switch (handle) {
    case 1: return 305;
    case 2: return 304;
    case 3:
    case 4: return 316;
    case 5:
    case 6: return 315;
    case 7: return kCursorSizeAll;
    default: return kTextCursor;
    }
}

double PickTolerance(const vcDrawingView* view)
{
    return view ? view->PickDistance() : 0.0;
}

// Takes the first box by value, so the caller's box stays as it was.
geBox2 Merged(geBox2 a, const geBox2& b)
{
    a.Merge(b);
    return a;
}

} // namespace

vcTxtKernTool::vcTxtKernTool(vcDrawingDocument* document)
    : vcSelectTool(QString::fromLatin1(kName), document, {.rubberBand = false})
{
}

vcTxtKernTool::~vcTxtKernTool() = default;

bool vcTxtKernTool::CanSelect(vcCadObject* object)
{
    return dynamic_cast<txtBlock*>(object) != nullptr;
}

// Null covers an empty selection, a missing document and a first object that is no text, so
// callers need one test. Further selected objects are not looked at.
txtBlock* vcTxtKernTool::SelectedText() const
{
    vcDrawingDocument* document = GetDocument();
    if (!document)
        return nullptr;
    return dynamic_cast<txtBlock*>(document->GetSelection().GetHead());
}

// Drops the snapshot too, so a drag must be committed before this runs.
void vcTxtKernTool::ResetArcDrag()
{
    arcHandle_ = 0;
    grabPoint_.SetInvalid();
    blockCopy_.reset();
    changed_ = false;
}

// True only when an arc was created by this call. A block that already has one, or that runs along
// a curve, is left alone, which makes repeated calls harmless.
bool vcTxtKernTool::EnsureArcText(txtBlock& block, vcDrawingView* view)
{
    if (block.HasArcText() || block.IsOnCurve())
        return false;
    if (!block.CreateArcText())
        return false;
    if (view)
        view->InvalidateView(true);
    return true;
}

// Keeps a selection only if it is exactly one text block: with two blocks, or one block and a
// curve, it is cleared and the user picks afresh.
bool vcTxtKernTool::Activate(vcDrawingView* view)
{
    if (view)
        view->SetSelectionStyle(kMagenta, false);
    vcDrawingDocument* document = GetDocument();
    if (!document)
        return false;
    vcSelectionList& selection = document->GetSelection();
    if (!selection.IsEmpty()) {
        txtBlock* block = SelectedText();
        if (selection.Count() == 1 && block)
            EnsureArcText(*block, view);
        else
            selection.Clear();
    }
    if (view) {
        view->InvalidateView(true);
        view->SetCursor(kTextCursor);
    }
    ResetArcDrag();
    return true;
}

void vcTxtKernTool::Deactivate(vcDrawingView* view)
{
    ResetArcDrag();
    vcDrawingDocument* document = GetDocument();
    if (document && !document->GetSelection().IsEmpty()) {
        document->GetSelection().Clear();
        if (view)
            view->InvalidateView(true);
    }
}

void vcTxtKernTool::Draw(vcDrawingView* view, bool beforeObjects)
{
    vcSelectTool::Draw(view, beforeObjects);
    if (beforeObjects || !view)
        return;
    // Handles go on top of the objects, hence the second drawing pass, and only on text of a
    // single line.
    txtBlock* block = SelectedText();
    if (block && block->HasArcText() && block->GetLineCount() == 1)
        DrawArcHandles(view, *block);
}

void vcTxtKernTool::DrawArcHandles(vcDrawingView* view, txtBlock& block)
{
    txtArcText& arc = *block.GetArcText();
    // Relies on the handle kinds being consecutive numbers. Kinds up to 2 are green, 3 and 4 red
    // and the rest blue; the move handle is an outline without fill. A handle with no valid point
    // is left out.
    for (int kind = txtArcText::kBendUp; kind <= txtArcText::kMove; ++kind) {
        const gePoint2 p = arc.GetHandlePoint(kind);
        if (p.IsInvalid())
            continue;
        const utColourRef fill = kind <= 2 ? kGreenHandle : kind <= 4 ? kRedHandle : kBlueHandle;
        view->DrawMarker(p, kHandleHalfSize, MakeColourRef(0, 0, 0),
                         {.fill = kind != txtArcText::kMove, .fillColour = fill});
    }
}

// The delete state carries the block as it was and the create state the block as it is now. The
// two batch states around them, opened with true and closed with false, make the pair one step, so
// the four pushes must stay together and in this order.
void vcTxtKernTool::PushReplacement(vcDrawingView* view, int textId, const vcCadObject& before,
                                    const vcCadObject& after)
{
    view->PushUndoState(std::make_unique<umBatchUndoRedoState>(textId, true));
    view->PushUndoState(std::make_unique<umVectorDeleteState>(textId, before));
    view->PushUndoState(std::make_unique<umVectorCreateState>(textId, after));
    view->PushUndoState(std::make_unique<umBatchUndoRedoState>(textId, false));
}

// True means the click landed on something that can be kerned and is used up, even if nothing
// changed; the caller then does not go on to pick an object with it.
bool vcTxtKernTool::Kern(vcDrawingView* view, txtBlock& block, unsigned flags, const gePoint2& world)
{
    txtKerningHit hit;
    if (!block.HitTestForKerning(world, hit))
        return false;
    // The copy is the undo snapshot of the block as it was: without it the
    // click changes nothing, so that no change goes unrecorded.
    std::unique_ptr<txtBlock> copy = block.Copy();
    if (!copy)
        return true;
    const geBox2 before = block.GetBoundingBox();
    const double step = (flags & MK_CONTROL) ? kLargeKerningStep : kKerningStep;
    // Shift turns the direction and Ctrl picks the step, independently: with both held the call
    // gets false and 0.2, with neither it gets true and 0.05. A false result records no undo step.
    if (block.ApplyKerning(hit, (flags & MK_SHIFT) == 0, step, step)) {
        // The box before the change is included so that the old outline is painted over when the
        // text shrinks.
        view->InvalidateBox(Merged(before, block.GetBoundingBox()), kRepaintMargin);
        PushReplacement(view, kKerningText, *copy, block);
        // The text's width has changed: the status bar shows it.
        GetDocument()->UpdateSelectionStatus();
    }
    return true;
}

// Handles are tested before kerning because they can lie over the text; a hit on either ends the
// press here.
void vcTxtKernTool::OnLButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    txtBlock* block = SelectedText();
    if (block && view && GetDocument()) {
        EnsureArcText(*block, view);
        int kind = 0;
        gePoint2 at;
        if (block->HasArcText() && block->GetArcText()->HitTestHandle(world, PickTolerance(view), kind, at)) {
            arcHandle_ = kind;
            grabPoint_ = at;
            changed_ = false;
            // The snapshot has to be taken now, since the first mouse move already alters the
            // block.
            blockCopy_ = block->Copy();
            CaptureMouse(view);
            return;
        }
        if (Kern(view, *block, flags, world))
            return;
    }
    vcSelectTool::OnLButtonDown(view, flags, pixel, world);
}

void vcTxtKernTool::OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    vcDrawingDocument* document = GetDocument();
    if (!document || !view)
        return;
    // With nothing selected there is no block to drag, so leftovers of a drag are dropped before
    // the select tool gets the move.
    if (document->GetSelection().IsEmpty()) {
        ResetArcDrag();
        vcSelectTool::OnMouseMove(view, flags, pixel, world);
        view->SetCursor(kTextCursor);
        return;
    }
    ShowStatusPosition(world);
    txtBlock* block = SelectedText();
    if (!block) {
        view->SetCursor(kTextCursor);
        return;
    }
    if (HasCapture()) {
        // The capture may belong to a press that the select tool took; only a grabbed handle drags
        // the arc.
        if (arcHandle_ == 0 || !block->HasArcText())
            return;
        const geBox2 before = block->GetBoundingBox();
        // DragHandle works on the block itself, so the text follows the mouse. An invalid point
        // counts as no change: changed_ stays as it was, and a drag made only of such moves
        // records nothing.
        const gePoint2 moved =
            block->GetArcText()->DragHandle(arcHandle_, world, (flags & MK_CONTROL) != 0, grabPoint_);
        if (!moved.IsInvalid()) {
            view->InvalidateBox(Merged(before, block->GetBoundingBox()), kRepaintMargin);
            changed_ = true;
        }
        return;
    }
    const bool shift = (flags & MK_SHIFT) != 0;
    int kind = 0;
    gePoint2 at;
    if (block->HasArcText() && block->GetArcText()->HitTestHandle(world, PickTolerance(view), kind, at)) {
        view->SetCursor(ArcCursor(kind));
        return;
    }
    txtKerningHit hit;
    // The range check keeps the table index valid: kind 2 with Shift reads row 1, column 1, which
    // is cursor 312.
    if (block->HitTestForKerning(world, hit) && hit.kind >= 1 && hit.kind <= 3) {
        view->SetCursor(kKernCursors[hit.kind - 1][shift ? 1 : 0]);
        return;
    }
    view->SetCursor(kTextCursor);
}

// Works on a block that the drag has already altered: it either records the change against the
// snapshot or puts the snapshot back. False means that no step was recorded.
bool vcTxtKernTool::CommitArcDrag(vcDrawingView* view)
{
    txtBlock* block = SelectedText();
    if (!changed_ || !blockCopy_ || !block)
        return false;
    // A drag far out (a move, a radius) can leave the text where the
    // project could not store it: the text goes back as it was before the
    // drag, selected, and no step is recorded.
    if (!dz::cad::IsWithinDrawingReach(*block)) {
        vcDrawingDocument* document = GetDocument();
        // The id is read and the selection cleared before the restore, which may replace the
        // object. From there on the block is looked up by id, not through the old pointer. The
        // modify state serves only to restore and is not pushed.
        const GUID id = block->GetId();
        document->GetSelection().Clear();
        umVectorModifyState(kEditText, *blockCopy_).Undo(document);
        if (vcCadObject* restored = document->GetLayerManager().FindObjectById(id))
            document->GetSelection().Add(restored);
        view->InvalidateView(true);
        dz::cad::SayBeyondDrawingReach();
        return false;
    }
    PushReplacement(view, kEditText, *blockCopy_, *block);
    blockCopy_.reset();
    GetDocument()->UpdateSelectionStatus();
    return true;
}

void vcTxtKernTool::OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    // The commit reads changed_ and blockCopy_, so it comes before the reset that clears both.
    if (arcHandle_ != 0) {
        if (view)
            CommitArcDrag(view);
        ResetArcDrag();
        ReleaseMouse(view);
        return;
    }
    vcSelectTool::OnLButtonUp(view, flags, pixel, world);
    // A text just picked by this click gets its arc here, so its handles show without another
    // click.
    if (txtBlock* block = SelectedText())
        EnsureArcText(*block, view);
}

void vcTxtKernTool::OnKeyDown(vcDrawingView* view, unsigned key, unsigned repeat, unsigned flags, const vcPixel& pixel,
                              const gePoint2& world)
{
    vcDrawingDocument* document = GetDocument();
    if (!document)
        return;
    vcSelectionList& selection = document->GetSelection();
    if (key == VK_ESCAPE) {
        if (!selection.IsEmpty())
            selection.Clear();
        ReleaseMouse(view);
        ResetArcDrag();
        document->SetSelectToolMode(0, 0);
        if (view)
            view->InvalidateView(true);
        return;
    }
    if (selection.IsEmpty()) {
        vcSelectTool::OnKeyDown(view, key, repeat, flags, pixel, world);
        return;
    }
    // The four arrow keys have consecutive codes: left, up, right, down. With a selection, other
    // keys except Escape end here and do not reach the select tool.
    if (view && key >= VK_LEFT && key <= VK_DOWN)
        Nudge(view, key, flags);
}
