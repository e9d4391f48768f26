/*
 * Recognises a script on the clipboard by its header and runs it once the user agrees. Both public
 * functions read the clipboard afresh, so a true answer from ClipboardHasScript is no promise for
 * a later RunClipboardScript.
 */
#include "app/ClipboardScripts.h"

#include "app/ScriptRunService.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/widgets/uiApplicationShell.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

constexpr int kRunClipboardScriptQuestion = 1803;

// The clipboard's script text, or an empty text.
QString ClipboardScript()
{
    uiApplicationShell* shell = GetApplicationShell();
    if (shell == nullptr || shell->MainWindow() == nullptr)
        return QString();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (data == nullptr || !data->hasText())
        return QString();
    const QString text = data->text();
    // A byte comparison of the header's characters.
    return text.startsWith(QLatin1String(kClipboardScriptHeader), Qt::CaseSensitive) ? text : QString();
}

} // namespace

bool ClipboardHasScript()
{
    return !ClipboardScript().isEmpty();
}

bool RunClipboardScript()
{
    // The text is taken before the question is asked, so a clipboard that changes while the box is
    // open does not change what runs.
    const QString text = ClipboardScript();
    ScriptRunService* scripts = GetScriptRunService();
    if (text.isEmpty() || scripts == nullptr)
        return false;
    if (MessageBoxById(kRunClipboardScriptQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // The true that follows says only that the text was handed over, not how the script ended.
    scripts->RunText(text);
    return true;
}
