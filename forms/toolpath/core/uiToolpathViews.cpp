/*
 * Keeps one process-wide, non-owning pointer to the registered views; while it is null, callers
 * get a shared static object with the do-nothing defaults.
 */
#include "forms/toolpath/core/uiToolpathViews.h"

namespace {

uiToolpathViews*& Registered()
{
    static uiToolpathViews* views = nullptr;
    return views;
}

} // namespace

uiToolpathViews& dz::forms::ToolpathViews()
{
    static uiToolpathViews none;
    return Registered() != nullptr ? *Registered() : none;
}

uiToolpathViews* dz::forms::SetToolpathViews(uiToolpathViews* views)
{
    uiToolpathViews* previous = Registered();
    Registered() = views;
    return previous;
}
