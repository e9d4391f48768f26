// The program: the Qt application, the widget services of the lower
// libraries, the program-wide objects of the start-up phase (the
// application object and the crash handler first), and the application's
// start-up, event loop and end.

#include "app/DocumentHooks.h"
#include "app/KorvaneApp.h"
#include "app/MachiningHooks.h"
#include "app/PostScriptHooks.h"
#include "app/ProgramObjects.h"
#include "app/ToolpathFormHooks.h"
#include "forms/edit/widgets/EditFormsHooks.h"
#include "app/View3dHooks.h"
#include "output/widgets/k3dUiServices.h"
#include "scripting/widgets/ScriptingHooks.h"
#include "text/widgets/TextHooks.h"
#include "util/widgets/uiServices.h"
#include "voronoi/widgets/vdUiServices.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[])
{
    int exitCode = 1;
    {
        QApplication application(argc, argv);
        QApplication::setOrganizationName(QStringLiteral("Korvane"));
        QApplication::setApplicationName(QStringLiteral("Dravon Zentaro"));
        const auto services = RegisterUiServices();
        const auto geometryServices = RegisterVoronoiUiServices();
        const auto outputServices = RegisterOutputUiServices();
        ProgramObjects objects;
        KorvaneApp& app = objects.App();
        app.AddStartupHooks(std::make_unique<MachiningHooks>(app));
        app.AddStartupHooks(std::make_unique<DocumentHooks>(app));
        app.AddStartupHooks(std::make_unique<ToolpathFormHooks>(app));
        app.AddStartupHooks(std::make_unique<EditFormsHooks>(app));
        app.AddStartupHooks(std::make_unique<ScriptingHooks>());
        app.AddStartupHooks(std::make_unique<TextHooks>(app));
        app.AddStartupHooks(std::make_unique<View3dHooks>(app));
        app.AddStartupHooks(std::make_unique<PostScriptHooks>());
        const bool started = app.InitInstance(QApplication::arguments());
        exitCode = app.ExitInstance(started ? QApplication::exec() : 1);
    }
    return exitCode;
}
