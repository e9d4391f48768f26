/*
 * Runs the tool database dialog modally for both commands through one helper, and returns the
 * selected tool or null when the dialog ends without OK. Selecting passes the current tool and
 * flag 1, editing the tool to edit and flag 0.
 */
#include "forms/toolpath/uiToolCommands.h"

#include "cad/vcSelectionList.h"
#include "machining/mcTool.h"
#include "project/KorvaneCadDoc.h"
#include "machining/widgets/mcToolDatabaseDialog.h"
#include "platform/MessageBoxFlags.h"

namespace {

std::unique_ptr<mcTool> Run(KorvaneCadDoc* document, const mcTool* editTool, const std::vector<int>& kinds,
                            const mcTool* current, int flags)
{
    mcToolDatabaseDialog dialog(editTool, kinds, current, QString(), flags);
    // The dialog gets a pointer into the document, which must therefore outlive the modal run.
    if (document != nullptr)
        dialog.SetDrawingSelection(&document->GetSelection());
    if (dialog.DoModal() != IDOK)
        return nullptr;
    return dialog.GetSelectedTool();
}

} // namespace

std::unique_ptr<mcTool> dz::forms::SelectToolFromDatabase(KorvaneCadDoc* document, const std::vector<int>& kinds,
                                               const mcTool* current)
{
    return Run(document, nullptr, kinds, current, 1);
}

std::unique_ptr<mcTool> dz::forms::EditToolInDatabaseForm(KorvaneCadDoc* document, const mcTool& tool,
                                               const std::vector<int>& kinds)
{
    return Run(document, &tool, kinds, nullptr, 0);
}
