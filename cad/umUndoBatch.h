#pragma once
// Opens a batch of undo states for one command and closes it on every way
// out of the command, early returns and exceptions included, so that a
// failed command can never leave a batch open (which would stop pruning).
//
//   umUndoBatch batch(manager, kDescriptionId);
//   ... push the command's states ...
//   // the end marker is pushed here, or by batch.Close()
//
// A command that is cancelled half-way calls Abort: the states pushed
// since the begin marker are undone and dropped, and nothing of the command
// stays in the history.

#include "platform/Export.h"

#include <functional>
#include <memory>

class umUndoManager;
class umUndoRedoState;
class vcDrawingDocument;

class DZ_EXPORT umUndoBatch {
public:
    // Where the markers go: the manager itself, or the document's route
    // that also marks the document modified.
    using Pusher = std::function<bool(std::unique_ptr<umUndoRedoState>)>;

    umUndoBatch(umUndoManager& manager, int descriptionId);
    umUndoBatch(Pusher push, int descriptionId);
    // Markers go through push; an abort goes to the manager.
    umUndoBatch(umUndoManager& manager, Pusher push, int descriptionId);
    ~umUndoBatch();
    umUndoBatch(const umUndoBatch&) = delete;
    umUndoBatch& operator=(const umUndoBatch&) = delete;

    // Pushes the end marker once; the push's answer (false for a batch
    // that stayed empty). Later calls answer false.
    bool Close();
    // Takes the open batch back (umUndoManager::AbortBatch) instead of
    // closing it; false when it is not open or the scope knows no manager.
    bool Abort(vcDrawingDocument* document);
    bool IsOpen() const { return open_; }

private:
    umUndoManager* manager_ = nullptr;
    Pusher push_;
    int descriptionId_;
    bool open_ = false;
};
