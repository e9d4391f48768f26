/*
 * Starts and stops the drawing engine for one application and answers the engine's questions to
 * the windowing layer. CloseDrawingForm gets no context argument, so it finds the application
 * through the static pointer that StartCadEngine sets and StopCadEngine clears. Pointer and
 * callbacks are set only after the engine has loaded, so a failed start leaves them as they were.
 */
#include "app/CadEngineSetUp.h"

#include "app/KorvaneApp.h"
#include "app/MainFrame.h"
#include "import/CadContextMenu.h"
#include "import/CadEngineStartup.h"
#include "import/veCommandProcedures.h"
#include "util/widgets/KorvaneAppToolbox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace dz::import;

namespace {

KorvaneApp*& RunningApp()
{
    static KorvaneApp* app = nullptr;
    return app;
}

bool IgnoreEntityChange(void*, const veCadEvent&)
{
    return true;
}

bool ClipboardHasEngineFormat()
{
    // The cast gives null when there is no application object or it has no GUI; the clipboard is
    // then left alone and the answer is no.
    const auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const QMimeData* data = gui != nullptr ? QGuiApplication::clipboard()->mimeData() : nullptr;
    if (data == nullptr)
        return false;
    const QString name = QString::fromLatin1(kEngineClipboardFormat);
    // The engine's registered format by its own name, or as the windowing
    // system names a registered format.
    return data->hasFormat(name) ||
           data->hasFormat(QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(name));
}

void CloseDrawingForm()
{
    KorvaneApp* app = RunningApp();
    MainFrame* frame = app != nullptr ? app->GetMainFrame() : nullptr;
    if (frame == nullptr)
        return;
    if (KorvaneAppToolbox* toolbox = frame->DrawingToolbox())
        toolbox->CloseForm();
}

} // namespace

bool dz::app::StartCadEngine(KorvaneApp& app)
{
    CadEngineSetUp setUp;
    setUp.registry = &TheCustomEntityRegistry();
    setUp.entChangeHandler = &IgnoreEntityChange;
    setUp.entChangeContext = &app;
    if (!LoadCadEngine(setUp))
        return false;
    RunningApp() = &app;
    SetEngineClipboardQuery(&ClipboardHasEngineFormat);
    SetDrawEntityEndHandler(&CloseDrawingForm);
    return true;
}

void dz::app::StopCadEngine(KorvaneApp& app)
{
    // An application that did not start the engine, or has already stopped it, returns here, so a
    // second call does nothing.
    if (RunningApp() != &app)
        return;
    FreeCadEngine();
    SetEngineClipboardQuery(nullptr);
    SetDrawEntityEndHandler(nullptr);
    TheCustomEntityRegistry().RemoveHandlers(&app);
    RunningApp() = nullptr;
}
