#pragma once
// The open project and the application as scripts reach them (the
// program's luaDocumentHost), and the run scope that makes each script run
// one undo step (ScriptRunScope). The document hooks register both while
// the document template lives.

#include "scripting/ScriptRunScope.h"
#include "platform/Export.h"
#include "scripting/luaDocumentHost.h"

class KorvaneApp;
class KorvaneMultiDocTemplate;

class DZ_EXPORT ScriptDocumentHost : public luaDocumentHost {
public:
    ScriptDocumentHost(KorvaneApp& app, KorvaneMultiDocTemplate& documents);
    ~ScriptDocumentHost() override;
    ScriptDocumentHost(const ScriptDocumentHost&) = delete;
    ScriptDocumentHost& operator=(const ScriptDocumentHost&) = delete;

    KorvaneCadDoc* Document() override;
    // The application's File New with the title and material pending, so
    // that the new document asks for neither.
    void NewDocument(const QString& title, const mcMaterialBlock& material) override;
    void CloseDocument() override;
    void RunIdleUpdates() override;
    bool HasSimulation() override;
    void Show3dView() override;
    void ShowToolpathTab() override;
    void ShowToolpathPreviewForm() override;
    std::unique_ptr<mcTool> ChooseTool(const std::vector<int>& kinds) override;

private:
    KorvaneApp& app_;
    KorvaneMultiDocTemplate& documents_;
    luaDocumentHost* previous_ = nullptr;
    ScriptRunScope scope_;
};
