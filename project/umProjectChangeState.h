#pragma once
// A change of the whole job as one undo step: the project as it was before
// the change and as the change left it, both in the project file's form.
// Undo puts the first back, Redo the second, each read into fresh objects
// and taken over as loading a project does, so that whatever the change
// touched (objects, layers, toolpaths, material and units, the project's
// parameters) goes or comes back whole. A script run and the material
// form's Aceptar are recorded so.
//
// CONTRACT
// - The objects restored carry the GUIDs they had, so the states recorded
//   before the change still find what they refer to.
// - Undo and Redo answer false for a document that is not the project
//   document, or when the snapshot cannot be read (the manager then clears
//   the history).

#include "cad/umUndoRedoState.h"
#include "platform/Export.h"
#include "project/MemoryProjectStorage.h"

class KorvaneCadDoc;

class DZ_EXPORT umProjectChangeState : public umUndoRedoState {
    DECLARE_DYNAMIC(umProjectChangeState)
public:
    umProjectChangeState(int descriptionId, ProjectSnapshot before, ProjectSnapshot after);

    bool Undo(vcDrawingDocument* document) override;
    bool Redo(vcDrawingDocument* document) override;
    std::int64_t MemorySize() const override;

    const ProjectSnapshot& Before() const { return before_; }
    const ProjectSnapshot& After() const { return after_; }

protected:
    // What follows a snapshot put back; nothing by default.
    virtual void AfterRestore(KorvaneCadDoc& document);

private:
    bool Restore(vcDrawingDocument* document, const ProjectSnapshot& snapshot);

    ProjectSnapshot before_;
    ProjectSnapshot after_;
};

// The material form's Aceptar: material, units, cylinder, output direction
// and the drawing that followed them. A simulated material made for the
// material put aside is made again for the one put back.
class DZ_EXPORT umMaterialChangeState : public umProjectChangeState {
    DECLARE_DYNAMIC(umMaterialChangeState)
public:
    // "Configurar material".
    static constexpr int kDescriptionId = 3410;

    umMaterialChangeState(ProjectSnapshot before, ProjectSnapshot after);

protected:
    void AfterRestore(KorvaneCadDoc& document) override;
};
