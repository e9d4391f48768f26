/*
 * Builds message texts from string-table ids and carries a calculation's warnings, questions and
 * simulation requests when no form is there to do it. The document is simulated only while the
 * registered toolpath views report no material.
 */
#include "forms/toolpath/core/uiCalculationFeedback.h"

#include "forms/toolpath/core/uiToolpathViews.h"
#include "project/KorvaneCadDoc.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/StringFormat.h"

using namespace dz::util;

uiCalculationNotice uiCalculationNotice::FromString(int messageId, unsigned type, const std::vector<QString>& arguments)
{
    // Without arguments the text skips the printf filling.
    if (!arguments.empty())
        return {messageId, FillPrintfFormat(dz::resources::ResourceString(messageId), arguments), type};
    // An unknown id reads as the message box would show it.
    return {messageId, dz::resources::FindResourceString(messageId).value_or(QStringLiteral("UNKNOWN STRING REQUESTED")), type};
}

void uiUnattendedFeedback::Warn(const uiCalculationNotice& notice)
{
    MessageBoxText(notice.text, notice.type);
}

bool uiUnattendedFeedback::Confirm(const uiCalculationNotice& question)
{
    // Any answer other than OK stops the calculation.
    return MessageBoxText(question.text, question.type) == IDOK;
}

void uiUnattendedFeedback::ShowSimulation(KorvaneCadDoc& document)
{
    // The material has to be there before the 3D view comes forward.
    PrepareSimulation(document);
    dz::forms::ToolpathViews().Show3dView();
}

void uiUnattendedFeedback::PrepareSimulation(KorvaneCadDoc& document)
{
    if (!dz::forms::ToolpathViews().HasSimulationMaterial())
        document.SimulateToolpath();
}
