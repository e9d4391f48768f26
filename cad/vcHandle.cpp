// Handles and their lists: the parts every kind shares.

#include "cad/vcHandle.h"
#include "cad/vcHandleList.h"

#include "cad/umVectorModifyState.h"
#include "cad/vcCadObject.h"
#include "cad/vcDrawingDocument.h"

#include <cfloat>

IMPLEMENT_DYNAMIC(vcHandle, CObject)
IMPLEMENT_DYNAMIC(vcHandleList, CObject)

namespace {
// FindNearest's starting best, as a squared distance.
constexpr double kNearestStart = 9999999.999;
} // namespace

// ---- vcHandle ------------------------------------------------------------------

vcHandle::vcHandle(const gePoint2& point, int index) : position_(point), anchor_(point), index_(index) {}

void vcHandle::Draw(vcCanvas* canvas, bool xorMode)
{
    if (canvas == nullptr)
        return;
    // XOR wins over selection: a selected handle drawn in XOR gets the plain outline, so that
    // drawing the same marker again takes it off the canvas.
    if (selected_ && !xorMode)
        canvas->DrawMarker(position_, kMarkerHalf, kOutlineColour, {.fill = true, .fillColour = kSelectedFill});
    else
        canvas->DrawMarker(position_, kMarkerHalf, kOutlineColour, {.xorMode = xorMode, .fillColour = kOutlineColour});
}

void vcHandle::Move(double dx, double dy, bool, vcHandleList*)
{
    // Measured from the anchor, not the position: with the anchor at (10, 5), Move(1, 0) and then
    // Move(3, 0) end at (13, 5), not (14, 5).
    position_ = gePoint2(anchor_.x + dx, anchor_.y + dy);
}

// The result is the new state, not whether it changed; SelectInBox therefore looks at IsSelected
// before it calls this.
bool vcHandle::SetSelected(bool selected, vcHandleList*, Arms)
{
    selected_ = selected;
    return selected_;
}

bool vcHandle::ShowContextMenu(vcCadTool&, vcHandleList&, vcDrawingView*, unsigned, const vcPixel&, const gePoint2&)
{
    return false;
}

bool vcHandle::OnKeyDown(vcCadTool&, vcHandleList&, vcDrawingView*, unsigned, unsigned, unsigned, const vcPixel&,
                         const gePoint2&)
{
    return false;
}

bool vcHandle::HasMoved() const
{
    // Compares only the two end points, so a handle dragged away and back to its anchor counts as
    // not moved.
    return !position_.IsCoincident(anchor_, kMovedTolerance);
}

// ---- vcHandleList -------------------------------------------------------------

vcHandleList::vcHandleList(vcCadObject* owner) : owner_(owner) {}

// Defined here, where vcHandle is a whole type, because destroying the list deletes the handles.
vcHandleList::~vcHandleList() = default;

void vcHandleList::AddHandle(std::unique_ptr<vcHandle> handle)
{
    // Null is dropped here because the loops below dereference each entry without a test.
    if (handle)
        handles_.push_back(std::move(handle));
}

void vcHandleList::DeleteAll()
{
    handles_.clear();
}

void vcHandleList::DeselectAll()
{
    // No list is passed here, unlike in SelectInBox, so an override of SetSelected must cope with
    // a null list.
    for (const auto& handle : handles_)
        handle->SetSelected(false, nullptr, vcHandle::Arms::unchanged);
}

bool vcHandleList::SelectInBox(const geBox2& box, bool toggle)
{
    if (!toggle)
        DeselectAll();
    bool changed = false;
    for (const auto& handle : handles_) {
        // With tolerance 0, a handle exactly on the box's edge still counts as inside.
        if (!box.IsInsideOrOn(handle->Position(), 0.0))
            continue;
        if (!handle->IsSelected()) {
            // Arms::unchanged keeps the selection to what the box holds: a node inside it does not
            // bring in arm handles outside it.
            handle->SetSelected(true, this, vcHandle::Arms::unchanged);
            changed = true;
        } else if (toggle) {
            handle->SetSelected(false, this, vcHandle::Arms::unchanged);
            changed = true;
        }
    }
    return changed;
}

int vcHandleList::SelectedCount() const
{
    int count = 0;
    for (const auto& handle : handles_)
        count += handle->IsSelected() ? 1 : 0;
    return count;
}

bool vcHandleList::HasMultipleSelected() const
{
    return SelectedCount() >= 2;
}

geBox2 vcHandleList::GetBox(bool selectedOnly) const
{
    geBox2 box;
    for (const auto& handle : handles_) {
        if (!selectedOnly || handle->IsSelected())
            box.Merge(handle->Position());
    }
    return box;
}

vcHandle* vcHandleList::FindNearest(const gePoint2& point, double tolerance) const
{
    vcHandle* best = nullptr;
    double bestSq = kNearestStart;
    for (const auto& handle : handles_) {
        const double d = (handle->Position() - point).LengthSq();
        // The strict comparison keeps the earlier of equally near handles. Because of
        // kNearestStart, a handle about 3162.28 units away or farther is not found, however large
        // the tolerance.
        if (d < bestSq) {
            bestSq = d;
            best = handle.get();
        }
    }
    // Both sides are squared, which saves the root: a handle off by (1, 1) gives 2 and is found
    // with tolerance 2, since 2 <= 4.
    return best != nullptr && bestSq <= tolerance * tolerance ? best : nullptr;
}

int vcHandleList::IndexOf(const vcHandle* handle) const
{
    for (std::size_t i = 0; i < handles_.size(); ++i) {
        if (handles_[i].get() == handle)
            return static_cast<int>(i);
    }
    return -1;
}

vcHandle* vcHandleList::GetAt(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return handles_[static_cast<std::size_t>(index)].get();
}

vcHandle* vcHandleList::FirstSelected() const
{
    for (const auto& handle : handles_) {
        if (handle->IsSelected())
            return handle.get();
    }
    return nullptr;
}

void vcHandleList::MoveSelected(double dx, double dy)
{
    // Counted once before the loop, so each handle gets the same answer even if a Move override
    // alters the selection through the list.
    const bool several = HasMultipleSelected();
    for (const auto& handle : handles_) {
        if (handle->IsSelected())
            handle->Move(dx, dy, several, this);
    }
}

void vcHandleList::AlignSelected(bool alongX, double value)
{
    if (!HasMultipleSelected())
        return;
    for (const auto& handle : handles_) {
        if (!handle->IsSelected())
            continue;
        const gePoint2& p = handle->Position();
        // Move adds to the anchor, so the difference taken from the position lands on value only
        // while the two agree: x 4 and value 10 give Move(6, 0) and x 10, but an anchor at 3 would
        // give 9.
        if (alongX)
            handle->Move(value - p.x, 0.0, true, this);
        else
            handle->Move(0.0, value - p.y, true, this);
    }
}

void vcHandleList::Draw(vcCanvas* canvas, bool xorMode)
{
    for (const auto& handle : handles_)
        handle->Draw(canvas, xorMode);
}

void vcHandleList::BeginDrag()
{
    // All handles are anchored, not just the selected ones, because Move receives the list and an
    // override may shift neighbours, which CancelDrag must also put back.
    for (const auto& handle : handles_)
        handle->SetAnchor(handle->Position());
}

void vcHandleList::CancelDrag()
{
    for (const auto& handle : handles_)
        handle->SetPosition(handle->Anchor());
}

bool vcHandleList::ShowSpanMenu(vcCadTool&, vCursorHitRequest&, vcDrawingView*, unsigned, const vcPixel&,
                                const gePoint2&)
{
    return false;
}

bool vcHandleList::OnSpanKey(vcCadTool&, vCursorHitRequest&, vcDrawingView*, unsigned, unsigned, unsigned,
                             const vcPixel&, const gePoint2&)
{
    return false;
}

// The base knows no nodes, so it changes nothing and says so; the same goes for SmoothSelected.
bool vcHandleList::DeleteSelectedNodes()
{
    return false;
}

bool vcHandleList::SmoothSelected()
{
    return false;
}

bool dz::cad::vcRecordNodeChange(vcDrawingDocument& document, vcCadObject& object, int textId,
                        const std::function<bool()>& change)
{
    // Must be made before change runs, or undo would bring back the altered object.
    auto state = std::make_unique<umVectorModifyState>(textId, object);
    // On false the saved state is simply discarded, so change must leave the object untouched
    // whenever it returns false: nothing could undo a partial edit.
    if (!change())
        return false;
    object.InvalidateBounds();
    object.IncrementModificationCount();
    // The document takes over the state, and only after the object has been marked as changed.
    document.AddUndoState(std::move(state));
    return true;
}
