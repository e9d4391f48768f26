/*
 * Keeps the tools in registration order, with current_ as a bare pointer to one of them; a switch
 * looks up the name before it deactivates the old tool, so an unknown name leaves that tool
 * active.
 */
#include "cad/vcToolManager.h"

#include "cad/vcCadTool.h"

vcToolManager::vcToolManager() = default;

vcToolManager::~vcToolManager()
{
    current_ = nullptr;
}

bool vcToolManager::AddTool(std::unique_ptr<vcCadTool> tool)
{
    if (!tool)
        return false;
    if (tools_.empty())
        current_ = tool.get();
    tools_.push_back(std::move(tool));
    return true;
}

vcCadTool* vcToolManager::FindTool(const QString& name) const
{
    for (const auto& tool : tools_) {
        if (tool->IsNamed(name))
            return tool.get();
    }
    return nullptr;
}

bool vcToolManager::SetCurrentTool(const QString& name, vcDrawingView* view)
{
    vcCadTool* found = FindTool(name);
    if (found == nullptr)
        return false;
    if (current_ != nullptr)
        current_->Deactivate(view);
    current_ = found;
    current_->Activate(view);
    return true;
}

void vcToolManager::RemoveAll()
{
    // Cleared first, so it does not point at a deleted tool.
    current_ = nullptr;
    tools_.clear();
}
