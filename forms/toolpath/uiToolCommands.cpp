#include "forms/toolpath/uiToolCommands.h"

#include "machining/mcTool.h"
#include "machining/widgets/mcToolDatabaseDialog.h"
#include "platform/MessageBoxFlags.h"

namespace {

std::unique_ptr<mcTool> Run(const mcTool* editTool, const std::vector<int>& kinds, const mcTool* current, int flags)
{
    mcToolDatabaseDialog dialog(editTool, kinds, current, QString(), flags);
    if (dialog.DoModal() != IDOK)
        return nullptr;
    return dialog.GetSelectedTool();
}

} // namespace

std::unique_ptr<mcTool> SelectToolFromDatabase(const std::vector<int>& kinds, const mcTool* current)
{
    return Run(nullptr, kinds, current, 1);
}

std::unique_ptr<mcTool> EditToolInDatabaseForm(const mcTool& tool, const std::vector<int>& kinds)
{
    return Run(&tool, kinds, nullptr, 0);
}
