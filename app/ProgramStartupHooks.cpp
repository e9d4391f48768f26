/*
 * Makes the hook objects and hands their ownership to the application. Most hold on to nothing but
 * what their constructors take, yet constructing one can already have an effect: PostScriptHooks
 * sets the import job factory at once, before a start-up method of it is called.
 */
#include "app/ProgramStartupHooks.h"

#include "app/DocumentHooks.h"
#include "app/DrawingImportHooks.h"
#include "app/KorvaneApp.h"
#include "app/MachiningHooks.h"
#include "app/PostScriptHooks.h"
#include "app/ToolpathFormHooks.h"
#include "app/View3dHooks.h"
#include "app/EditFormsHooks.h"
#include "app/ScriptingHooks.h"
#include "app/TextHooks.h"

#include <memory>

void dz::app::AddProgramStartupHooks(KorvaneApp& app)
{
    app.AddStartupHooks(std::make_unique<MachiningHooks>(app));
    app.AddStartupHooks(std::make_unique<DocumentHooks>(app));
    app.AddStartupHooks(std::make_unique<DrawingImportHooks>(app));
    app.AddStartupHooks(std::make_unique<ToolpathFormHooks>(app));
    app.AddStartupHooks(std::make_unique<EditFormsHooks>(app));
    app.AddStartupHooks(std::make_unique<ScriptingHooks>());
    app.AddStartupHooks(std::make_unique<TextHooks>(app));
    app.AddStartupHooks(std::make_unique<View3dHooks>(app));
    app.AddStartupHooks(std::make_unique<PostScriptHooks>());
}
