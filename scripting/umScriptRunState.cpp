#include "scripting/umScriptRunState.h"

#include "project/KorvaneCadDoc.h"

IMPLEMENT_DYNAMIC(umScriptRunState, umUndoRedoState)

namespace {

bool Restore(vcDrawingDocument* document, const ProjectSnapshot& snapshot)
{
    auto* project = dynamic_cast<KorvaneCadDoc*>(document);
    return project != nullptr && project->RestoreSnapshot(snapshot);
}

} // namespace

umScriptRunState::umScriptRunState(ProjectSnapshot before, ProjectSnapshot after)
    : umUndoRedoState(kDescriptionId), before_(std::move(before)), after_(std::move(after))
{
}

bool umScriptRunState::Undo(vcDrawingDocument* document)
{
    return Restore(document, before_);
}

bool umScriptRunState::Redo(vcDrawingDocument* document)
{
    return Restore(document, after_);
}

std::int64_t umScriptRunState::MemorySize() const
{
    return kBaseMemorySize + before_.ByteSize() + after_.ByteSize();
}
