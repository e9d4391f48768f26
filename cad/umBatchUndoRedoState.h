#pragma once
// The marker that opens (begin) or closes (end) a batch of states, so that
// one undo step reverts a whole command. The undo manager folds the states
// between a begin and its end marker into one composite state; a marker
// itself never undoes anything. Commands use umUndoBatch, which closes the
// batch on every way out.

#include "cad/umUndoRedoState.h"

class DZ_EXPORT umBatchUndoRedoState : public umUndoRedoState {
    DECLARE_DYNAMIC(umBatchUndoRedoState)
public:
    umBatchUndoRedoState(int descriptionId, bool begin) : umUndoRedoState(descriptionId), begin_(begin) {}

    bool IsBegin() const { return begin_; }

private:
    bool begin_;
};
