#pragma once
// One script run as one undo step: the project as it was before the run and
// as the run left it, both in the project file's form. Undo puts the first
// back, Redo the second, each read into fresh objects and taken over as
// loading a project does, so that whatever the script changed (objects,
// layers, toolpaths, material) goes or comes back whole.
//
// CONTRACT
// - Pushed only for a run that ended kept and changed the project's bytes.
// - The objects restored carry the GUIDs they had, so the states recorded
//   before the run still find what they refer to.

#include "project/MemoryProjectStorage.h"
#include "cad/umUndoRedoState.h"
#include "platform/Export.h"

class DZ_EXPORT umScriptRunState : public umUndoRedoState {
    DECLARE_DYNAMIC(umScriptRunState)
public:
    // "Ejecutar script".
    static constexpr int kDescriptionId = 3303;

    umScriptRunState(ProjectSnapshot before, ProjectSnapshot after);

    // False for a document that is not the project document, or when the
    // snapshot cannot be read (the manager then clears the history).
    bool Undo(vcDrawingDocument* document) override;
    bool Redo(vcDrawingDocument* document) override;
    std::int64_t MemorySize() const override;

    const ProjectSnapshot& Before() const { return before_; }
    const ProjectSnapshot& After() const { return after_; }

private:
    ProjectSnapshot before_;
    ProjectSnapshot after_;
};
