/*
 * Keeps the undo and redo lists with the newest state at the front. Push drops or sets aside the
 * redo list, prunes from the oldest end and adds the state; an end marker goes to EndBatch, which
 * gathers the states back to the begin marker and pushes them again as one composite. Undo and
 * Redo share Step, which moves a state from the front of one list to the front of the other.
 * batchDepth_ counts the begin markers still open and decides when to prune and when heldRedo_ is
 * given back or dropped.
 */
#include "cad/umUndoManager.h"

#include "cad/umBatchUndoRedoState.h"
#include "cad/umCompositeUndoRedoState.h"
#include "util/GuidFunctions.h"

namespace {

const umBatchUndoRedoState* AsBatchMarker(const umUndoRedoState& state)
{
    return state.IsKindOf(RUNTIME_CLASS(umBatchUndoRedoState)) ? static_cast<const umBatchUndoRedoState*>(&state)
                                                                : nullptr;
}

} // namespace

umUndoManager::~umUndoManager()
{
    Clear();
}

// Drops the oldest states until the incoming one fits. With six states of 5,200,000 in total, the
// oldest 400,000, and 100,000 incoming, one is dropped: 4,900,000 + 100,000 is within the budget.
// At five states the loop stops even when over it.
void umUndoManager::Prune(std::int64_t incoming)
{
    std::int64_t total = TotalSize();
    while (total + incoming > kMemoryBudget && GetUndoCount() > kMinUndoStates) {
        total -= undo_.back()->MemorySize();
        undo_.pop_back();
    }
}

bool umUndoManager::Push(std::unique_ptr<umUndoRedoState> state)
{
    if (!state)
        return false;
    // Markers are dropped here as well, so the batch depth does not move.
    if (!recording_)
        return true;
    const umBatchUndoRedoState* marker = AsBatchMarker(*state);
    if (marker && marker->IsBegin() && batchDepth_ == 0) {
        // Set aside: an abort of this batch gives it back.
        heldRedo_ = std::move(redo_);
        // A moved-from list is not guaranteed to be empty.
        redo_.clear();
    } else {
        redo_.clear();
    }
    // The outermost end marker still finds depth 1 and skips this; its composite comes through
    // with depth 0 and is measured here.
    if (batchDepth_ == 0 && kMemoryBudget > 0)
        Prune(state->MemorySize());
    if (marker) {
        if (!marker->IsBegin())
            return EndBatch(std::move(state));
        ++batchDepth_;
    }
    undo_.push_front(std::move(state));
    return true;
}

bool umUndoManager::EndBatch(std::unique_ptr<umUndoRedoState> endMarker)
{
    const int descriptionId = endMarker->GetDescriptionId();
    endMarker.reset();
    if (batchDepth_ == 0)
        return false;
    umCompositeUndoRedoState::States members;
    std::unique_ptr<umUndoRedoState> begin;
    while (!undo_.empty()) {
        std::unique_ptr<umUndoRedoState> state = std::move(undo_.front());
        undo_.pop_front();
        if (AsBatchMarker(*state)) {
            begin = std::move(state);
            break;
        }
        // Taken newest first and put in front each time, so the members end up oldest first, as
        // the composite expects.
        members.push_front(std::move(state));
    }
    if (!begin) {
        batchDepth_ = 0;
        heldRedo_.clear();
        return false;
    }
    // The batch is gone either way: its begin marker and the states above
    // it are dropped when the markers do not pair.
    if (--batchDepth_ == 0)
        heldRedo_.clear();
    const umBatchUndoRedoState* marker = AsBatchMarker(*begin);
    if (!marker->IsBegin() || begin->GetDescriptionId() != descriptionId)
        return false;
    if (members.empty())
        return false;
    // The depth is already lowered, so a nested batch's composite becomes a plain member of the
    // batch around it, while the outermost one may prune.
    return Push(std::make_unique<umCompositeUndoRedoState>(descriptionId, std::move(members)));
}

bool umUndoManager::Step(States& from, States& to, vcDrawingDocument* document, bool undo)
{
    if (from.empty())
        return false;
    // The state is held here, off both lists, so the Clear after a failure does not delete it
    // twice.
    std::unique_ptr<umUndoRedoState> state = std::move(from.front());
    from.pop_front();
    if (!(undo ? state->Undo(document) : state->Redo(document))) {
        Clear();
        return false;
    }
    to.push_front(std::move(state));
    return true;
}

bool umUndoManager::Undo(vcDrawingDocument* document)
{
    return Step(undo_, redo_, document, true);
}

bool umUndoManager::Redo(vcDrawingDocument* document)
{
    // Back onto the undo list without pruning.
    return Step(redo_, undo_, document, false);
}

bool umUndoManager::AbortBatch(vcDrawingDocument* document)
{
    if (batchDepth_ == 0)
        return false;
    // Batches closed inside the open one are composites by now, so the
    // first marker met is the open batch's begin marker.
    while (!undo_.empty()) {
        std::unique_ptr<umUndoRedoState> state = std::move(undo_.front());
        undo_.pop_front();
        if (AsBatchMarker(*state)) {
            // Aborting a nested batch leaves the held redo list alone, as the outer batch may
            // still be aborted.
            if (--batchDepth_ == 0) {
                redo_ = std::move(heldRedo_);
                heldRedo_.clear();
            }
            return true;
        }
        if (!state->Undo(document)) {
            Clear();
            return false;
        }
    }
    batchDepth_ = 0;
    heldRedo_.clear();
    return false;
}

void umUndoManager::Clear()
{
    redo_.clear();
    heldRedo_.clear();
    undo_.clear();
    // A batch left open would stop pruning for good.
    batchDepth_ = 0;
}

void umUndoManager::ClearRedo()
{
    redo_.clear();
    heldRedo_.clear();
}

std::int64_t umUndoManager::TotalSize() const
{
    // Covers both lists, but not the redo list that an open batch has set aside.
    std::int64_t total = 0;
    for (const auto& state : undo_)
        total += state->MemorySize();
    for (const auto& state : redo_)
        total += state->MemorySize();
    return total;
}

std::optional<QString> umUndoManager::GetUndoDescription() const
{
    if (undo_.empty())
        return std::nullopt;
    return undo_.front()->GetDescription();
}

std::optional<QString> umUndoManager::GetRedoDescription() const
{
    if (redo_.empty())
        return std::nullopt;
    return redo_.front()->GetDescription();
}

bool umUndoManager::GetNewestStateId(GUID& out) const
{
    if (undo_.empty()) {
        dz::util::CreateNilUuid(out);
        return false;
    }
    out = undo_.front()->GetId();
    return true;
}
