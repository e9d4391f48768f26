#pragma once
// The one step a closed batch becomes: its states in the order they were
// pushed. Undo reverts them newest first, Redo applies them oldest first;
// both stop at the first failure.

#include "cad/umUndoRedoState.h"

#include <list>
#include <memory>

class DZ_EXPORT umCompositeUndoRedoState : public umUndoRedoState {
    DECLARE_DYNAMIC(umCompositeUndoRedoState)
public:
    using States = std::list<std::unique_ptr<umUndoRedoState>>;

    // Members oldest first.
    umCompositeUndoRedoState(int descriptionId, States members);

    bool Undo(vcDrawingDocument* document) override;
    bool Redo(vcDrawingDocument* document) override;
    std::int64_t MemorySize() const override;

    const States& GetMembers() const { return members_; }

private:
    States members_;
};
