#pragma once
// The ungrouping of a group, made before it: the group is written at once
// (snapshot A). Undo gathers the freed members (through every nested level
// when allLevels) and puts the group back; it needs at least two of them.
// Redo frees the members again.

#include "cad/umVectorUndoRedoState.h"

class vcCadObjectGroup;

class DZ_EXPORT umVectorUnGroupState : public umVectorUndoRedoState {
    DECLARE_DYNAMIC(umVectorUnGroupState)
public:
    umVectorUnGroupState(int descriptionId, const vcCadObjectGroup& group, bool allLevels);

    bool Undo(vcDrawingDocument* document) override;
    bool Redo(vcDrawingDocument* document) override;
    bool IsAllLevels() const { return allLevels_; }

private:
    bool allLevels_;
};
