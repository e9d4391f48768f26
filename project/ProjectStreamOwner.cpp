/*
 * Keeps one non-owning pointer per stream kind in a table indexed by the enum value, so the enum
 * must stay within 0 to kToolpathStreamCount - 1.
 */
#include "project/ProjectStreamOwner.h"

#include <array>

namespace {

std::array<ProjectStreamOwner*, kToolpathStreamCount>& Owners()
{
    // Built on first use with null entries, so registration does not depend on the order of static
    // initialisation.
    static std::array<ProjectStreamOwner*, kToolpathStreamCount> owners{};
    return owners;
}

} // namespace

ProjectStreamOwner::~ProjectStreamOwner() = default;

ProjectStreamOwner* dz::project::SetProjectStreamOwner(ToolpathStream stream, ProjectStreamOwner* owner)
{
    ProjectStreamOwner*& slot = Owners()[static_cast<std::size_t>(stream)];
    ProjectStreamOwner* previous = slot;
    slot = owner;
    return previous;
}

ProjectStreamOwner* dz::project::GetProjectStreamOwner(ToolpathStream stream)
{
    return Owners()[static_cast<std::size_t>(stream)];
}

bool dz::project::AllProjectStreamOwnersRegistered()
{
    for (ProjectStreamOwner* owner : Owners()) {
        if (owner == nullptr)
            return false;
    }
    return true;
}
