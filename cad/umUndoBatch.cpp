/*
 * Pushes a begin marker on construction and one end marker on Close or destruction. The flag open_
 * takes the answer of the first push and is cleared by whichever of Close and Abort acts first, so
 * the other then does nothing.
 */
#include "cad/umUndoBatch.h"

#include "cad/umBatchUndoRedoState.h"
#include "cad/umUndoManager.h"

// The pusher refers to the manager, which must therefore outlive the batch.
umUndoBatch::umUndoBatch(umUndoManager& manager, int descriptionId)
    : umUndoBatch(
          manager, [&manager](std::unique_ptr<umUndoRedoState> state) { return manager.Push(std::move(state)); },
          descriptionId)
{
}

umUndoBatch::umUndoBatch(umUndoManager& manager, Pusher push, int descriptionId) : umUndoBatch(std::move(push), descriptionId)
{
    manager_ = &manager;
}

umUndoBatch::umUndoBatch(Pusher push, int descriptionId) : push_(std::move(push)), descriptionId_(descriptionId)
{
    open_ = push_(std::make_unique<umBatchUndoRedoState>(descriptionId_, true));
}

umUndoBatch::~umUndoBatch()
{
    try {
        Close();
    } catch (...) {
        // Nothing may leave a destructor; the manager's next Clear resets
        // a batch that could not be closed.
    }
}

bool umUndoBatch::Abort(vcDrawingDocument* document)
{
    if (!open_ || manager_ == nullptr)
        return false;
    open_ = false;
    return manager_->AbortBatch(document);
}

bool umUndoBatch::Close()
{
    if (!open_)
        return false;
    // Cleared before the push, so that a push that throws is not tried again by the destructor.
    open_ = false;
    return push_(std::make_unique<umBatchUndoRedoState>(descriptionId_, false));
}
