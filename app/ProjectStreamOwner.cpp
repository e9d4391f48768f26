/*
 * Keeps one owner for each toolpath stream and one callback that counts the toolpaths. Both
 * setters return what they replace, so a caller can put it back later.
 */
#include "app/ProjectStreamOwner.h"

#include <array>

namespace {

// The static array is made at first use, with null in each slot, so registration does not depend
// on the order of static initialisation.
std::array<ProjectStreamOwner*, kToolpathStreamCount>& Owners()
{
    static std::array<ProjectStreamOwner*, kToolpathStreamCount> owners{};
    return owners;
}

std::function<int()>& CountSource()
{
    static std::function<int()> source;
    return source;
}

} // namespace

ProjectStreamOwner::~ProjectStreamOwner() = default;

ProjectStreamOwner* SetProjectStreamOwner(ToolpathStream stream, ProjectStreamOwner* owner)
{
    // The slot is a bare pointer, so an owner must be taken out before it is destroyed. The
    // stream's value is the index and must lie below kToolpathStreamCount.
    ProjectStreamOwner*& slot = Owners()[static_cast<std::size_t>(stream)];
    ProjectStreamOwner* previous = slot;
    slot = owner;
    return previous;
}

ProjectStreamOwner* GetProjectStreamOwner(ToolpathStream stream)
{
    return Owners()[static_cast<std::size_t>(stream)];
}

bool AllProjectStreamOwnersRegistered()
{
    for (ProjectStreamOwner* owner : Owners()) {
        if (owner == nullptr)
            return false;
    }
    return true;
}

std::function<int()> SetToolpathCountSource(std::function<int()> source)
{
    std::function<int()> previous = std::move(CountSource());
    CountSource() = std::move(source);
    return previous;
}

int RegisteredToolpathCount()
{
    // Zero until a source is set.
    return CountSource() ? CountSource()() : 0;
}
