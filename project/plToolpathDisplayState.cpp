/*
 * Takes snapshots of the toolpaths' visible flags and of the current toolpath from the manager,
 * and puts them back. The constructor takes the earlier snapshot and Undo the later one, so Redo
 * relies on an Undo before it. Toolpaths are held by id, not by pointer, so one deleted in between
 * is simply not found.
 */
#include "project/plToolpathDisplayState.h"

#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"

IMPLEMENT_DYNAMIC(plToolpathDisplayState, umUndoRedoState)

plToolpathDisplayState::plToolpathDisplayState(int descriptionId, mcToolpathManager& manager)
    : umUndoRedoState(descriptionId), manager_(manager), before_(Take())
{
}

plToolpathDisplayState::Display plToolpathDisplayState::Take() const
{
    Display display;
    for (int i = 0; i < manager_.GetCount(); ++i) {
        const mcToolpath* toolpath = manager_.GetToolpath(i);
        display.visible.emplace_back(toolpath->GetId(), toolpath->GetVisibleFlag());
    }
    if (const mcToolpath* current = manager_.GetCurrentToolpath())
        display.current = current->GetId();
    return display;
}

void plToolpathDisplayState::Show(const Display& display) const
{
    // No redraw is asked for per toolpath; the list change is announced once, after the flags and
    // the current toolpath are set.
    for (const auto& [id, visible] : display.visible)
        if (manager_.FindToolpath(id))
            manager_.SetToolpathVisibleById(id, visible, k3dRedraw::none);
    const int current = manager_.GetToolpathIndex(display.current);
    if (current >= 0)
        manager_.SetCurrentToolpath(current, false);
    manager_.NotifyListChanged();
}

bool plToolpathDisplayState::Undo(vcDrawingDocument*)
{
    // Must come before Show, which overwrites the flags recorded here.
    after_ = Take();
    Show(before_);
    return true;
}

bool plToolpathDisplayState::Redo(vcDrawingDocument*)
{
    Show(after_);
    return true;
}

std::int64_t plToolpathDisplayState::MemorySize() const
{
    const auto entries = static_cast<std::int64_t>(before_.visible.size() + after_.visible.size());
    return kBaseMemorySize + entries * static_cast<std::int64_t>(sizeof(std::pair<GUID, bool>));
}
