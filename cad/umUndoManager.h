#pragma once
// The document's undo and redo history: states newest first, their
// estimated memory kept within a budget (never fewer than the newest few
// undoable states), and batches of states folded into one step per command.
//
// CONTRACT
// - Push takes ownership of the state whatever it answers.
// - Any push empties the redo list; the outermost batch's begin marker sets
//   it aside instead, and it is dropped when that batch closes (Close on an
//   empty batch included) or given back when the batch is aborted. Pruning
//   happens only while no batch is
//   open; a batch's composite is measured as a whole when the outermost
//   batch closes. Redo never prunes.
// - A state whose undo or redo fails clears the whole history (both lists
//   and the batch depth) without a message.
// - Undo and Redo are not called while a batch is open.
// - AbortBatch takes back the innermost open batch: its states are undone,
//   newest first, and dropped with its begin marker. Aborting the outermost
//   batch gives the redo list back as it was when the batch opened, so a
//   cancelled command leaves both lists as they were. While recording is
//   off no batch opens, so there is none to abort (false).
// - While recording is off, Push drops every state (answering true) and
//   touches neither list: a caller that records a whole run of changes as
//   one state of its own (a script run) switches it off, so that nothing
//   pushed meanwhile can prune or clear the history from before.

#include "platform/Export.h"
#include "platform/Guid.h"

#include <QString>

#include <cstdint>
#include <list>
#include <memory>
#include <optional>

class umBatchUndoRedoState;
class umUndoRedoState;
class vcDrawingDocument;

class DZ_EXPORT umUndoManager {
public:
    using States = std::list<std::unique_ptr<umUndoRedoState>>;

    static constexpr std::int64_t kMemoryBudget = 5000000;
    static constexpr int kMinUndoStates = 5;

    umUndoManager() = default;
    ~umUndoManager();
    umUndoManager(const umUndoManager&) = delete;
    umUndoManager& operator=(const umUndoManager&) = delete;

    // False for null, and for an end marker that closes no batch (or an
    // empty one).
    bool Push(std::unique_ptr<umUndoRedoState> state);
    bool Undo(vcDrawingDocument* document);
    bool Redo(vcDrawingDocument* document);
    // Undoes and drops the states of the innermost open batch and its
    // begin marker (a cancelled command); the outermost one's abort gives
    // the redo list back. False when no batch is open, or when a state's
    // undo failed: the history is then cleared, as for any failing step.
    bool AbortBatch(vcDrawingDocument* document);
    // Deletes every state and closes every open batch.
    void Clear();
    // Empties the redo list, also the one an open batch set aside.
    void ClearRedo();
    void SetRecording(bool on) { recording_ = on; }
    bool IsRecording() const { return recording_; }

    std::int64_t TotalSize() const;
    int GetUndoCount() const { return static_cast<int>(undo_.size()); }
    int GetRedoCount() const { return static_cast<int>(redo_.size()); }
    int GetBatchDepth() const { return batchDepth_; }
    // The newest state's description; nothing when the list is empty.
    std::optional<QString> GetUndoDescription() const;
    std::optional<QString> GetRedoDescription() const;
    // The newest undo state's id; nil and false when there is none.
    bool GetNewestStateId(GUID& out) const;
    const States& GetUndoStates() const { return undo_; }
    const States& GetRedoStates() const { return redo_; }

private:
    bool EndBatch(std::unique_ptr<umUndoRedoState> endMarker);
    // Undoes or redoes the newest state of `from` and moves it to `to`; a
    // failure clears everything.
    bool Step(States& from, States& to, vcDrawingDocument* document, bool undo);
    void Prune(std::int64_t incoming);

    States undo_;
    States redo_;
    // The redo list while the outermost batch is open.
    States heldRedo_;
    int batchDepth_ = 0;
    bool recording_ = true;
};
