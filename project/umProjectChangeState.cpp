/*
 * Undo and Redo take one path: each hands its own snapshot to Restore, which has the project
 * document take it over and then calls the virtual AfterRestore. The material change hooks in
 * there to remake a simulation and redraw.
 */
#include "project/umProjectChangeState.h"

#include "project/KorvaneCadDoc.h"
#include "project/ProjectSimulation.h"

IMPLEMENT_DYNAMIC(umProjectChangeState, umUndoRedoState)
IMPLEMENT_DYNAMIC(umMaterialChangeState, umProjectChangeState)

umProjectChangeState::umProjectChangeState(int descriptionId, ProjectSnapshot before, ProjectSnapshot after)
    : umUndoRedoState(descriptionId), before_(std::move(before)), after_(std::move(after))
{
}

bool umProjectChangeState::Restore(vcDrawingDocument* document, const ProjectSnapshot& snapshot)
{
    auto* project = dynamic_cast<KorvaneCadDoc*>(document);
    // A refused document or a failed read returns before AfterRestore, so the hook runs only on a
    // project that has been put back.
    if (project == nullptr || !project->RestoreSnapshot(snapshot))
        return false;
    AfterRestore(*project);
    return true;
}

bool umProjectChangeState::Undo(vcDrawingDocument* document)
{
    return Restore(document, before_);
}

bool umProjectChangeState::Redo(vcDrawingDocument* document)
{
    return Restore(document, after_);
}

std::int64_t umProjectChangeState::MemorySize() const
{
    return kBaseMemorySize + before_.ByteSize() + after_.ByteSize();
}

void umProjectChangeState::AfterRestore(KorvaneCadDoc&) {}

umMaterialChangeState::umMaterialChangeState(ProjectSnapshot before, ProjectSnapshot after)
    : umProjectChangeState(kDescriptionId, std::move(before), std::move(after))
{
}

void umMaterialChangeState::AfterRestore(KorvaneCadDoc& document)
{
    ProjectSimulation* simulation = dz::project::GetProjectSimulation();
    // SimulateToolpath runs only when DeleteSimulation answers true; the redraw below happens
    // either way.
    if (simulation != nullptr && simulation->DeleteSimulation())
        document.SimulateToolpath();
    document.RedrawView();
}
