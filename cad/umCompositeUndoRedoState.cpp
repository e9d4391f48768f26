/*
 * Treats a closed batch as one state by passing each call on to its members.
 */
#include "cad/umCompositeUndoRedoState.h"

IMPLEMENT_DYNAMIC(umCompositeUndoRedoState, umUndoRedoState)

umCompositeUndoRedoState::umCompositeUndoRedoState(int descriptionId, States members)
    : umUndoRedoState(descriptionId), members_(std::move(members))
{
}

bool umCompositeUndoRedoState::Undo(vcDrawingDocument* document)
{
    // A later member may build on an earlier one, so states pushed as A, B, C are reverted as C,
    // B, A.
    for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
        if (!(*it)->Undo(document))
            return false;
    }
    return true;
}

bool umCompositeUndoRedoState::Redo(vcDrawingDocument* document)
{
    for (auto& member : members_) {
        if (!member->Redo(document))
            return false;
    }
    return true;
}

std::int64_t umCompositeUndoRedoState::MemorySize() const
{
    // The composite counts itself too: two plain members give 28 + 28 + 28 = 84.
    std::int64_t size = kBaseMemorySize;
    for (const auto& member : members_)
        size += member->MemorySize();
    return size;
}
