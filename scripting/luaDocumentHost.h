#pragma once
// The open document and the application as the script API reaches them:
// the current project document, a new document with the title and material
// a script asks for, the user interface catching up, the simulation and the
// 3D view, and the tool database form. The program registers its
// implementation at start-up; without one scripts see no document and
// nothing is shown. Tests register a double around a real document.
//
// CONTRACT
// - Every call runs on the user-interface thread, inside a script run.
// - Document() may change only through NewDocument and CloseDocument.

#include "platform/Export.h"

#include <QString>

#include <memory>
#include <vector>

class KorvaneCadDoc;
class mcMaterialBlock;
class mcTool;

class DZ_EXPORT luaDocumentHost {
public:
    virtual ~luaDocumentHost();

    // The open project document, or null.
    virtual KorvaneCadDoc* Document() = 0;
    // Opens a new document with the title (none when empty) and a copy of
    // the material, without asking for either; the caller has checked that
    // no document is open.
    virtual void NewDocument(const QString& title, const mcMaterialBlock& material) = 0;
    // Closes the open document without asking to save it.
    virtual void CloseDocument() = 0;
    // Lets menus, tool boxes and views catch up with what changed.
    virtual void RunIdleUpdates() = 0;

    // Whether the simulated material exists.
    virtual bool HasSimulation() = 0;
    virtual void Show3dView() = 0;
    virtual void ShowToolpathTab() = 0;
    virtual void ShowToolpathPreviewForm() = 0;

    // The tool database form offering the kinds (tool type codes) in their
    // order; a copy of the tool the user confirmed, or null.
    virtual std::unique_ptr<mcTool> ChooseTool(const std::vector<int>& kinds) = 0;
};

namespace dz::scripting {

// Returns the previous host; nullptr unregisters.
DZ_EXPORT luaDocumentHost* SetDocumentHost(luaDocumentHost* host);
DZ_EXPORT luaDocumentHost* GetDocumentHost();
// The host's document, or null without a host.
DZ_EXPORT KorvaneCadDoc* GetScriptDocument();

} // namespace dz::scripting
