/*
 * Registers itself as the scripting document host and hands each call on to the document template,
 * the application or the toolpath views. The constructor keeps the host that was registered before
 * and the destructor puts it back, so nested hosts must go in the reverse order of their creation.
 */
#include "app/ScriptDocumentHost.h"

#include "app/KorvaneApp.h"
#include "project/KorvaneCadDoc.h"
#include "app/KorvaneMultiDocTemplate.h"
#include "project/PendingNewDocument.h"
#include "forms/toolpath/core/uiToolpathViews.h"
#include "forms/toolpath/uiToolCommands.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcTool.h"

using namespace dz::forms;

ScriptDocumentHost::ScriptDocumentHost(KorvaneApp& app, KorvaneMultiDocTemplate& documents)
    : app_(app), documents_(documents), previous_(dz::scripting::SetDocumentHost(this))
{
}

ScriptDocumentHost::~ScriptDocumentHost()
{
    dz::scripting::SetDocumentHost(previous_);
}

KorvaneCadDoc* ScriptDocumentHost::Document()
{
    return documents_.Document();
}

void ScriptDocumentHost::NewDocument(const QString& title, const mcMaterialBlock& material)
{
    // FileNew takes no arguments, so pending must be filled before the call and stay in scope
    // until it returns. The material is copied into an object that pending owns, because the
    // caller lends only a const reference.
    PendingNewDocument pending;
    pending.title = title;
    pending.material = std::make_unique<mcMaterialBlock>();
    pending.material->Copy(material);
    app_.FileNew();
}

void ScriptDocumentHost::CloseDocument()
{
    documents_.CloseDocument();
}

void ScriptDocumentHost::RunIdleUpdates()
{
    app_.RunIdleUpdates();
}

bool ScriptDocumentHost::HasSimulation()
{
    return ToolpathViews().HasSimulationMaterial();
}

void ScriptDocumentHost::Show3dView()
{
    ToolpathViews().Show3dView();
}

void ScriptDocumentHost::ShowToolpathTab()
{
    app_.ShowToolpathTab();
}

void ScriptDocumentHost::ShowToolpathPreviewForm()
{
    ToolpathViews().ShowToolpathPreviewForm();
}

std::unique_ptr<mcTool> ScriptDocumentHost::ChooseTool(const std::vector<int>& kinds)
{
    return SelectToolFromDatabase(Document(), kinds, nullptr);
}
