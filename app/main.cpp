// The program: the crash handler first, then the Qt application, the
// widget services of the lower libraries, the subsystems' start-up hooks,
// and the application's start-up, event loop and end.

#include "app/KorvaneApp.h"
#include "app/MachiningHooks.h"
#include "scripting/widgets/ScriptingHooks.h"
#include "util/CrashHandler.h"
#include "util/widgets/uiServices.h"
#include "voronoi/widgets/vdUiServices.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[])
{
    InstallCrashHandler(QStringLiteral("KerfexPro"));
    int exitCode = 1;
    {
        QApplication application(argc, argv);
        QApplication::setOrganizationName(QStringLiteral("Korvane"));
        QApplication::setApplicationName(QStringLiteral("Dravon Zentaro"));
        const auto services = RegisterUiServices();
        const auto geometryServices = RegisterVoronoiUiServices();
        KorvaneApp app;
        app.AddStartupHooks(std::make_unique<MachiningHooks>(app));
        app.AddStartupHooks(std::make_unique<ScriptingHooks>());
        const bool started = app.InitInstance(QApplication::arguments());
        exitCode = app.ExitInstance(started ? QApplication::exec() : 1);
    }
    ReleaseCrashHandler();
    return exitCode;
}
