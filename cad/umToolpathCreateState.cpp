/*
 * Moves a toolpath out of the registered store and back, with stored_ carrying its bytes from an
 * Undo to the Redo after it.
 */
#include "cad/umToolpathCreateState.h"

#include "cad/umToolpathStore.h"

IMPLEMENT_DYNAMIC(umToolpathCreateState, umUndoRedoState)

umToolpathCreateState::umToolpathCreateState(int descriptionId, const GUID& toolpathId)
    : umUndoRedoState(descriptionId), toolpathId_(toolpathId)
{
}

bool umToolpathCreateState::Undo(vcDrawingDocument*)
{
    if (umToolpathStore* store = dz::cad::ToolpathStore())
        stored_ = store->TakeToolpath(toolpathId_);
    return true;
}

bool umToolpathCreateState::Redo(vcDrawingDocument*)
{
    if (!stored_)
        return true;
    umToolpathStore* store = dz::cad::ToolpathStore();
    if (!store || !store->RestoreToolpath(*stored_))
        return false;
    // Dropped only once the toolpath is restored; from here MemorySize is back to the base 28.
    stored_.reset();
    return true;
}

std::int64_t umToolpathCreateState::MemorySize() const
{
    return kBaseMemorySize + (stored_ ? stored_->size() : 0);
}
