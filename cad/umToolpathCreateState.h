#pragma once
// The creation of a toolpath, pushed after it was added to the toolpath
// manager. Undo takes the toolpath out, keeping its stored bytes; Redo puts
// it back from them. Undo succeeds also when the toolpath is gone already;
// Redo then has nothing to put back and succeeds without a change.

#include "cad/umUndoRedoState.h"

#include <QByteArray>

#include <optional>

class DZ_EXPORT umToolpathCreateState : public umUndoRedoState {
    DECLARE_DYNAMIC(umToolpathCreateState)
public:
    umToolpathCreateState(int descriptionId, const GUID& toolpathId);

    bool Undo(vcDrawingDocument* document) override;
    bool Redo(vcDrawingDocument* document) override;
    // The base size plus the toolpath's bytes while it is undone.
    std::int64_t MemorySize() const override;

    const GUID& GetToolpathId() const { return toolpathId_; }

private:
    GUID toolpathId_;
    std::optional<QByteArray> stored_;
};
