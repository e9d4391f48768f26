/*
 * Reads the clipboard's text through the registered access and hands it to the script service.
 * Both public functions share one filter, which turns a missing clipboard and text without the
 * header alike into an empty string.
 */
#include "project/ClipboardScripts.h"

#include "project/ClipboardAccess.h"
#include "project/ScriptRunService.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"

namespace {

constexpr int kRunClipboardScriptQuestion = 1803;

// The clipboard's script text, or an empty text.
QString ClipboardScript()
{
    const ClipboardAccess* clipboard = dz::project::GetClipboardAccess();
    if (clipboard == nullptr)
        return QString();
    const QString text = clipboard->Text();
    // A byte comparison of the header's characters.
    return text.startsWith(QLatin1String(kClipboardScriptHeader), Qt::CaseSensitive) ? text : QString();
}

} // namespace

bool dz::project::ClipboardHasScript()
{
    return !ClipboardScript().isEmpty();
}

bool dz::project::RunClipboardScript()
{
    // Read once, before the question, so the text that runs is the text that was tested, even if
    // the clipboard changes meanwhile.
    const QString text = ClipboardScript();
    ScriptRunService* scripts = dz::project::GetScriptRunService();
    if (text.isEmpty() || scripts == nullptr)
        return false;
    if (dz::util::MessageBoxById(kRunClipboardScriptQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    scripts->RunText(text);
    return true;
}
