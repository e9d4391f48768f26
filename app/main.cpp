// The program: the Qt application, the widget services of the lower
// libraries, the program-wide objects of the start-up phase (the
// application object and the crash handler first), and the application's
// start-up, event loop and end.

#include "app/HelpWindowService.h"
#include "app/KorvaneApp.h"
#include "app/ProgramObjects.h"
#include "app/ProgramStartupHooks.h"
#include "output/widgets/k3dUiServices.h"
#include "scripting/widgets/luaHTML_DialogService.h"
#include "util/widgets/uiQtTranslations.h"
#include "util/widgets/uiServices.h"
#include "voronoi/widgets/vdUiServices.h"

#include <QApplication>

#include <unistd.h>

#include <memory>

namespace {

// The web view of scripts' HTML forms: it shares OpenGL contexts with the
// rest of the program, and Chromium refuses to start as root inside its
// sandbox, so a run as root goes without it.
void PrepareWebView()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() != 0)
        return;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--no-sandbox"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --no-sandbox").trimmed());
}

} // namespace

int main(int argc, char* argv[])
{
    int exitCode = 1;
    {
        PrepareWebView();
        QApplication application(argc, argv);
        QApplication::setOrganizationName(QStringLiteral("Korvane"));
        QApplication::setApplicationName(QStringLiteral("Dravon Zentaro"));
        const uiQtTranslations qtTexts;
        const auto services = RegisterUiServices();
        const auto geometryServices = RegisterVoronoiUiServices();
        const auto outputServices = RegisterOutputUiServices();
        const luaHTML_DialogService htmlDialogs;
        const HelpWindowService help;
        ProgramObjects objects;
        KorvaneApp& app = objects.App();
        dz::app::AddProgramStartupHooks(app);
        const bool started = app.InitInstance(QApplication::arguments());
        exitCode = app.ExitInstance(started ? QApplication::exec() : 1);
    }
    return exitCode;
}
