/*
 * Gives the defaults for a recorded change: both steps refuse, the size is the base one, and each
 * state gets its own id on construction.
 */
#include "cad/umUndoRedoState.h"

#include "resources/StringTable.h"
#include "util/GuidFunctions.h"

IMPLEMENT_DYNAMIC(umUndoRedoState, CObject)

umUndoRedoState::umUndoRedoState(int descriptionId) : descriptionId_(descriptionId)
{
    dz::util::CreateUuid(id_);
}

bool umUndoRedoState::Undo(vcDrawingDocument*)
{
    return false;
}

bool umUndoRedoState::Redo(vcDrawingDocument*)
{
    return false;
}

std::int64_t umUndoRedoState::MemorySize() const
{
    return kBaseMemorySize;
}

const QString& umUndoRedoState::GetDescription() const
{
    // A flag is used because an empty text is a valid result, which would otherwise be looked up
    // again on each call.
    if (!descriptionLoaded_) {
        description_ = dz::resources::ResourceString(descriptionId_);
        descriptionLoaded_ = true;
    }
    return description_;
}
