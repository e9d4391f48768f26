/*
 * Shows a calculation's notices as message boxes and takes a toolpath whose replacement failed off
 * the project's list; ignored wrapping is cleared right after the first notice, before the later
 * ones appear.
 */
#include "forms/toolpath/uiFormCalculationFeedback.h"

#include "machining/mcToolpathManager.h"
#include "project/KorvaneCadDoc.h"
#include "util/MessageBoxes.h"

void uiFormCalculationFeedback::ReplacementFailed(const GUID& toolpathId)
{
    dz::project::ToolpathManagerOf(document_).RemoveToolpath(toolpathId);
}

void uiFormCalculationFeedback::ShowPostChoice(KorvaneCadDoc* document, const uiMachinePostChoice& choice)
{
    for (std::size_t i = 0; i < choice.notices.size(); ++i) {
        dz::util::MessageBoxText(choice.notices[i].text, choice.notices[i].type);
        if (i == 0 && choice.rotaryIgnored && document != nullptr)
            document->ClearWrapParameters();
    }
}
