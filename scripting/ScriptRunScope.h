#pragma once
// What the project document does around each script run, so that a run is
// one undo step and a cancelled run leaves the job as it was.
//
// Begin writes the project (what a ".kfx" holds) into memory with the
// project file's writer and switches the undo manager's recording off, so
// that nothing the script pushes can prune or clear the history from before
// the run. A kept end turns recording back on and, when the project's bytes
// changed, pushes one umScriptRunState with both snapshots. A cancelled end
// puts the first snapshot back and pushes nothing.
//
// A run that began without a document and made one leaves no state (the
// new document's history starts empty); cancelled, it closes that document
// without asking. A cancelled or unchanged project keeps the selection and
// the modified mark it had when the run began.
//
// CONTRACT
// - The document comes from the registered luaDocumentHost; without a host
//   or a document a run is not watched.
// - Registered (SetRunScope) while the object lives.
// - When the project cannot be written at the start, the run is recorded
//   by the states its calls push, as any command is.

#include "project/MemoryProjectStorage.h"
#include "platform/Export.h"
#include "scripting/luaRunScope.h"

#include <memory>

class KorvaneCadDoc;
class veEntityGroup;

class DZ_EXPORT ScriptRunScope : public luaRunScope {
public:
    ScriptRunScope();
    ~ScriptRunScope() override;
    ScriptRunScope(const ScriptRunScope&) = delete;
    ScriptRunScope& operator=(const ScriptRunScope&) = delete;

    void Begin() override;
    void EndKept() override;
    void EndCancelled() override;

private:
    // Recording back on for the document the run began with.
    KorvaneCadDoc* Finish();
    // The selection and the modified mark as they were at the start.
    void PutBackStart(KorvaneCadDoc& document);

    luaRunScope* previous_ = nullptr;
    KorvaneCadDoc* document_ = nullptr;
    bool snapshotTaken_ = false;
    bool recording_ = true;
    bool modified_ = false;
    ProjectSnapshot before_;
    std::unique_ptr<veEntityGroup> selected_;
};
