// Contour handles: drawing, dragging with arm mirroring, selection with the
// arms, and the two node commands that work on the handles themselves
// (smoothing and typing a position).

#include "cad/vcContourHandle.h"

#include "cad/umBatchUndoRedoState.h"
#include "cad/umUndoBatch.h"
#include "cad/umVectorModifyState.h"
#include "cad/vcCadObject.h"
#include "cad/vcCadTool.h"
#include "cad/vcContourHandleList.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcEditDialogs.h"

#include <cmath>

IMPLEMENT_DYNAMIC(vcContourHandle, vcHandle)

namespace {
// Repaints around a handle or the handles reach this far beyond them.
constexpr int kRepaintPixels = 5;
} // namespace

// smooth_ starts off for every kind, so a rebuilt handle is a corner until SetSmooth or an
// alignment switches it on.
vcContourHandle::vcContourHandle(const gePoint2& point, int index, Kind kind, vdContour::Position span,
                                 vdContour::Position copySpan)
    : vcHandle(point, index), kind_(kind), span_(span), copySpan_(copySpan)
{
}

void vcContourHandle::Draw(vcCanvas* canvas, bool xorMode)
{
    if (canvas == nullptr)
        return;
    // Only unselected nodes get the filled marker that tells smooth from corner; a selected node,
    // an arm or an arc midpoint looks as the base draws it.
    if (IsSelected() || !IsNode()) {
        vcHandle::Draw(canvas, xorMode);
        return;
    }
    const utColourRef colour = smooth_ ? kSmoothNodeColour : kCornerNodeColour;
    canvas->DrawMarker(Position(), kMarkerHalf, colour, {.xorMode = xorMode, .fill = true, .fillColour = colour});
}

bool vcContourHandle::SetSelected(bool selected, vcHandleList* list, Arms arms)
{
    // The base changes this handle first, then the list is told so it can react on the nebouring
    // handles; with another kind of list, or none, only this handle changes.
    vcHandle::SetSelected(selected, list, arms);
    if (auto* contourList = dynamic_cast<vcContourHandleList*>(list))
        contourList->OnHandleSelected(*this, selected, arms);
    return selected;
}

// Finds the opposite arm by list order, which runs end arm, node, start arm: an end arm looks
// forward twice, a start arm backward twice. Mirroring happens only for a single dragged arm whose
// own switch is on.
void vcContourHandle::Move(double dx, double dy, bool severalSelected, vcHandleList* list)
{
    vcHandle::Move(dx, dy, severalSelected, list);
    auto* contourList = dynamic_cast<vcContourHandleList*>(list);
    if (severalSelected || contourList == nullptr || !IsControlPoint() || !smooth_)
        return;
    vcContourHandle* node = nullptr;
    vcContourHandle* other = nullptr;
    if (kind_ == kEndArm) {
        node = contourList->NextHandle(this);
        if (node == nullptr || !node->IsNode())
            return;
        other = contourList->NextHandle(node);
        if (other == nullptr || other->kind_ == kEndArm)
            return;
    } else {
        node = contourList->PrevHandle(this);
        if (node == nullptr || !node->IsNode())
            return;
        other = contourList->PrevHandle(node);
        if (other == nullptr || other->kind_ == kStartArm)
            return;
    }
    if (node->IsSmooth() && other->IsControlPoint()) {
        MirrorArm(*node, *other);
    } else {
        // The node is a corner or has no arm on its other side, so the arms lose their switches
        // and later drags leave at the first test instead of searching again.
        smooth_ = false;
        if (other->IsControlPoint())
            other->smooth_ = false;
    }
}

// Example: with the node at (0, 0), this arm at (3, 4) and the other arm 10 long, away is (-3, -4)
// with length 5, the factor is 2 and the other arm lands at (-6, -8).
void vcContourHandle::MirrorArm(const vcHandle& node, vcHandle& other) const
{
    const geVector2 away = node.Position() - Position();
    const double length = away.Length();
    if (length < vcContourHandleList::kDegenerateTangent)
        return;
    const double otherLength = (node.Position() - other.Position()).Length();
    other.SetPosition(node.Position() + away * (otherLength / length));
}

bool vcContourHandle::CanSmooth(const vcContourHandleList& list) const
{
    // Both neighbours may be null at the ends of the list, so they are tested before their kinds.
    // An arc midpoint on either side fails the kind test.
    const vcContourHandle* before = list.PrevHandle(this);
    const vcContourHandle* after = list.NextHandle(this);
    return IsNode() && before != nullptr && after != nullptr &&
           (before->IsNode() || before->kind_ == kEndArm) && (after->IsNode() || after->kind_ == kStartArm);
}

// Works in three stages: the list aligns the arms and converts lines where needed, the owner takes
// over the moved handles, and the states made on the way are recorded together. The result tells
// the caller whether its handle pointers are stale, not whether the node became smooth.
bool vcContourHandle::ToggleSmooth(vcCadTool& tool, vcContourHandleList& list, vcDrawingView* view,
                                   bool requireBothBezier)
{
    vcDrawingDocument* document = tool.GetDocument();
    vcCadObject* owner = list.Owner();
    if (!IsNode() || document == nullptr || owner == nullptr || list.Contour() == nullptr)
        return false;
    if (smooth_) {
        // Only the switches: the geometry stays, and the arms move apart
        // from now on.
        smooth_ = false;
        if (vcContourHandle* before = list.PrevHandle(this); before != nullptr && before->kind_ == kEndArm)
            before->smooth_ = false;
        if (vcContourHandle* after = list.NextHandle(this); after != nullptr && after->kind_ == kStartArm)
            after->smooth_ = false;
        if (view != nullptr)
            view->InvalidateBox(geBox2(Position(), Position()), kRepaintPixels);
        // No handle was replaced, so the caller may go on using this one.
        return false;
    }
    // The extent before the change is collected first and merged with the new one below, so the
    // repaint also covers what the old curve occupied.
    geBox2 box = list.GetBox(false);
    box.Merge(owner->GetBoundingBox());
    auto before = std::make_unique<umVectorModifyState>(vcContourHandleList::kSmoothText, *owner);
    // A smoothing that fails after converting spans puts them back.
    const std::unique_ptr<vdContour> saved = list.Contour()->Clone();
    std::vector<std::unique_ptr<umUndoRedoState>> conversions;
    // `this` goes when the list is rebuilt for a conversion: only the
    // node handed back is used from here on.
    vcContourHandle* node = list.SmoothNode(this, {.requireBothBezier = requireBothBezier}, &conversions);
    // SmoothNode adds a state before it tries each conversion, so a list with entries means that
    // the contour may have changed, even when the smoothing failed.
    const bool rebuilt = !conversions.empty();
    if (node == nullptr) {
        if (rebuilt && saved) {
            list.RestoreSpans(*saved);
            list.Rebuild();
            // Restoring replaced the handles as well, so the caller hears of a rebuild although
            // the contour looks as before. The states made so far are dropped unrecorded.
            return true;
        }
        return false;
    }
    owner->ApplyHandleEdit(&list);
    list.ApplyHandles(true);
    {
        // The block ends the batch before the repaint. States go in as they were made: for a node
        // between two lines, the one from before the smoothing and then one for each converted
        // line.
        umUndoBatch batch(
            [document](std::unique_ptr<umUndoRedoState> state) { return document->AddUndoState(std::move(state)); },
            vcContourHandleList::kSmoothText);
        document->AddUndoState(std::move(before));
        for (auto& conversion : conversions)
            document->AddUndoState(std::move(conversion));
    }
    box.Merge(list.GetBox(false));
    box.Merge(owner->GetBoundingBox());
    list.BeginDrag();
    if (view != nullptr)
        view->InvalidateBox(box, kRepaintPixels);
    vcContourHandle* before2 = list.PrevHandle(node);
    vcContourHandle* after = list.NextHandle(node);
    // The node's own switch needs an arm on both sides. Beside a line it stays off here, although
    // the alignment turned the single arm.
    if (before2 != nullptr && after != nullptr && before2->kind_ == kEndArm && after->kind_ == kStartArm) {
        before2->smooth_ = true;
        after->smooth_ = true;
        node->smooth_ = true;
    }
    return rebuilt;
}

bool vcContourHandle::EditPosition(vcCadTool& tool, vcContourHandleList& list, vcDrawingView* view)
{
    vcDrawingDocument* document = tool.GetDocument();
    vcCadObject* owner = list.Owner();
    const auto& edit = dz::cad::EditDialogs().nodePosition;
    if (!IsNode() || document == nullptr || owner == nullptr || !edit)
        return false;
    // An empty result ends the command before anything is touched, and infinite or NaN coordinates
    // are refused because they would spoil the contour's geometry.
    const std::optional<gePoint2> typed = edit(Position());
    if (!typed || !std::isfinite(typed->x) || !std::isfinite(typed->y))
        return false;
    // The state must be made while the owner still has its old shape; it reaches the document only
    // once the owner has accepted the edit.
    auto state = std::make_unique<umVectorModifyState>(vcContourHandleList::kNodePositionText, *owner);
    list.BeginDrag();
    SetPosition(*typed);
    if (!owner->ApplyHandleEdit(&list))
        return false;
    document->AddUndoState(std::move(state));
    list.BeginDrag();
    if (view != nullptr)
        view->InvalidateView(true);
    return true;
}
