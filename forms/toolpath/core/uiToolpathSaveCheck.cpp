/*
 * Picks the post-processor that the selected machine names and checks whether the toolpaths to be
 * written suit the selected one. SelectSavePost looks at the first output toolpath to choose a
 * pair of machine keys, and SelectMachinePost turns one of the two into an entry of the post list.
 * ValidateToolpaths does not take that choice as an argument but reads the list's selection, so
 * the caller has to select the post before asking. Problems come back as notices or as a reason
 * text; nothing here shows a message.
 */
#include "forms/toolpath/core/uiToolpathSaveCheck.h"

#include "project/KorvaneCadDoc.h"
#include "machining/mcMachineCatalogue.h"
#include "machining/mcMachineData.h"
#include "machining/mcTool.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "output/mcPostProcessorList.h"
#include "output/mcToolpathFileWriter.h"
#include "resources/StringTable.h"
#include "util/StringFormat.h"

using namespace dz::resources;
using namespace dz::output;

namespace {

constexpr int kNoToolpaths = 143;
constexpr int kNoVisibleToolpaths = 144;
constexpr int kDifferentTools = 147;
constexpr int kSameNumberDifferentTools = 148;
constexpr int kQuickEngraveMix = 528;
// The machine's choice of post-processor.
constexpr int kNoMachine = 44140;
constexpr int kRotaryIgnored = 44142;
constexpr int kNoPostNamed = 44143;
constexpr int kPostMissing = 44144;
const QString kQuickEngrave = QStringLiteral("uiQuickEngraveDialog");
const QString kEditingDialog = QStringLiteral("EditingDialog");

// A toolpath without the key gives an empty string, which does not match, so it counts as coming
// from another form.
bool FromQuickEngrave(mcToolpath& toolpath)
{
    return toolpath.GetString(kEditingDialog, QString()).compare(kQuickEngrave, Qt::CaseInsensitive) == 0;
}

} // namespace

uiMachinePostChoice dz::forms::SelectMachinePost(KorvaneCadDoc* document, const QString& plateKey, const QString& rotaryKey,
                                      const mcPostProcessorList& list)
{
    uiMachinePostChoice choice;
    const auto tell = [&choice](const QString& text) { choice.notices.push_back({0, text, MB_OK}); };
    const mcMachineData* machine = dz::machining::TheMachineCatalogue().GetSelectedMachine();
    if (machine == nullptr) {
        tell(ResourceString(kNoMachine));
        return choice;
    }
    // No document gives an empty choice without a notice, unlike a missing machine.
    if (document == nullptr)
        return choice;
    bool rotary = document->IsWrapped();
    // A wrapped project on a machine without rotary support goes on with the plate key, so a post
    // can still be found. The notice is queued before the lookups below, which keeps it first in
    // the list.
    if (rotary && !machine->Parameters().GetBool(QStringLiteral("SupportsRotary"), false)) {
        tell(ResourceString(kRotaryIgnored));
        choice.rotaryIgnored = true;
        rotary = false;
    }
    const QString& key = rotary ? rotaryKey : plateKey;
    const QString fileName = machine->Parameters().GetString(key, QString());
    if (fileName.isEmpty()) {
        tell(ResourceString(kNoPostNamed, key.toHtmlEscaped()));
        return choice;
    }
    choice.post = list.FindByFileName(fileName);
    // The machine names a file that the list does not hold; post stays null and the notice gives
    // the file name.
    if (choice.post == nullptr)
        tell(ResourceString(kPostMissing, fileName.toHtmlEscaped()));
    return choice;
}

uiMachinePostChoice dz::forms::SelectSavePost(KorvaneCadDoc* document, const mcToolpathManager& manager, bool visibleOnly,
                                   const mcPostProcessorList& list)
{
    const std::vector<mcToolpath*> toolpaths = OutputToolpathList(manager, visibleOnly);
    // Only the first toolpath decides. With nothing to write, the default keys are used.
    if (!toolpaths.empty() && FromQuickEngrave(*toolpaths.front()))
        return dz::forms::SelectMachinePost(document, QStringLiteral("PP_QuickEngrave_Plate"), QStringLiteral("PP_QuickEngrave_Rotary"),
                                 list);
    return dz::forms::SelectMachinePost(document, QStringLiteral("PP_Default_Plate"), QStringLiteral("PP_Default_Rotary"), list);
}

// Looks only at whether a name is set, for the plate or the rotary post. Neither the document's
// wrapping nor the post list is consulted, so true does not mean that SelectSavePost will find a
// post.
bool dz::forms::MachineNamesSavePost(const mcToolpathManager& manager, bool visibleOnly)
{
    const mcMachineData* machine = dz::machining::TheMachineCatalogue().GetSelectedMachine();
    if (machine == nullptr)
        return false;
    const std::vector<mcToolpath*> toolpaths = OutputToolpathList(manager, visibleOnly);
    const bool quick = !toolpaths.empty() && FromQuickEngrave(*toolpaths.front());
    const QString prefix = quick ? QStringLiteral("PP_QuickEngrave_") : QStringLiteral("PP_Default_");
    for (const char* kind : {"Plate", "Rotary"}) {
        if (!machine->Parameters().GetString(prefix + QLatin1String(kind), QString()).isEmpty())
            return true;
    }
    return false;
}

bool dz::forms::ValidateToolpaths(const mcToolpathManager& manager, const mcPostProcessorList& list, bool visibleOnly,
                       QString* reason)
{
    // Returns false so that a check can leave with one statement. The reason may be null, and it
    // is not touched when the checks pass.
    const auto fail = [reason](const QString& text) {
        if (reason != nullptr)
            *reason = text;
        return false;
    };
    if (manager.GetCount() == 0)
        return fail(ResourceString(kNoToolpaths));
    // Without visibleOnly, having at least one toolpath is enough, and the selected post is not
    // looked at.
    if (!visibleOnly)
        return true;
    const mcPostPInfo* post = list.Selected();
    if (post == nullptr)
        return fail(QStringLiteral("Internal Error - no post selected"));
    const std::vector<mcToolpath*> toolpaths = OutputToolpathList(manager, true);
    if (toolpaths.empty())
        return fail(ResourceString(kNoVisibleToolpaths));
    mcToolpath& first = *toolpaths.front();
    // Without a tool change the whole output runs with one tool, so comparing each later toolpath
    // with the first is enough. Quick engrave toolpaths may not be mixed with others here, even
    // when the tool is the same.
    if (!post->toolChange) {
        const bool quick = FromQuickEngrave(first);
        for (std::size_t i = 1; i < toolpaths.size(); ++i) {
            const mcTool* tool = toolpaths[i]->GetTool();
            if (tool == nullptr || !tool->IsSameTool(first.GetTool()))
                return fail(ResourceString(kDifferentTools));
            if (FromQuickEngrave(*toolpaths[i]) != quick)
                return fail(ResourceString(kQuickEngraveMix));
        }
        return true;
    }
    // With tool changes different tools are fine, but one number must not stand for two of them.
    // Each pair is visited once: with tool numbers 1, 2 and 1, only the first and third toolpaths
    // reach IsSameTool, and the check fails if their tools differ.
    for (std::size_t i = 0; i < toolpaths.size(); ++i) {
        for (std::size_t j = i + 1; j < toolpaths.size(); ++j) {
            const mcTool* a = toolpaths[i]->GetTool();
            const mcTool* b = toolpaths[j]->GetTool();
            // A toolpath without a tool has no number to clash, so its pairs are skipped.
            if (a == nullptr || b == nullptr || a->GetData().ToolNumber != b->GetData().ToolNumber)
                continue;
            if (!a->IsSameTool(b))
                return fail(dz::util::FillPrintfFormat(ResourceString(kSameNumberDifferentTools),
                                             {toolpaths[i]->GetName().toHtmlEscaped(),
                                              toolpaths[j]->GetName().toHtmlEscaped(),
                                              QString::number(a->GetData().ToolNumber)}));
        }
    }
    return true;
}

// A toolpath without a tool is still listed, with [0] and no tool name.
QString dz::forms::OutputListHtml(const std::vector<mcToolpath*>& toolpaths)
{
    QString text;
    for (const mcToolpath* toolpath : toolpaths) {
        const mcTool* tool = toolpath->GetTool();
        text += toolpath->GetName().toHtmlEscaped();
        text += QStringLiteral("<br>       <font size=14 face='Lucida Sans Unicode' color='dimgray'>");
        text += QStringLiteral("[%1] ").arg(tool != nullptr ? tool->GetData().ToolNumber : 0);
        text += tool != nullptr ? tool->GetName().toHtmlEscaped() : QString();
        text += QStringLiteral("</font><br>");
    }
    return text;
}
