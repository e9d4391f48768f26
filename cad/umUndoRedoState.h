#pragma once
// One recorded change of the drawing: it knows how to revert the change on
// the document and how to apply it again, names the step with a string-table
// id and estimates its memory. States are built by the editing code and
// owned by the undo manager from the moment they are pushed.
//
// CONTRACT
// - Undo and Redo answer false when the step could not be made; a state
//   whose step fails leaves the drawing as it was (the manager then clears
//   the history).
// - Every kind is its own run-time class; states are never stored.

#include "platform/CObject.h"
#include "platform/Export.h"
#include "platform/Guid.h"

#include <QString>

#include <cstdint>

class vcDrawingDocument;

class DZ_EXPORT umUndoRedoState : public CObject {
    DECLARE_DYNAMIC(umUndoRedoState)
public:
    // The size the manager counts for a state that holds nothing more.
    static constexpr std::int64_t kBaseMemorySize = 28;

    explicit umUndoRedoState(int descriptionId);
    ~umUndoRedoState() override = default;
    umUndoRedoState(const umUndoRedoState&) = delete;
    umUndoRedoState& operator=(const umUndoRedoState&) = delete;

    virtual bool Undo(vcDrawingDocument* document);
    virtual bool Redo(vcDrawingDocument* document);
    virtual std::int64_t MemorySize() const;

    int GetDescriptionId() const { return descriptionId_; }
    // The string-table text of the id, loaded once (empty when the table
    // has no such id).
    const QString& GetDescription() const;
    const GUID& GetId() const { return id_; }

private:
    int descriptionId_;
    mutable QString description_;
    mutable bool descriptionLoaded_ = false;
    GUID id_;
};
