// The undo manager with synthetic states of fixed size: the budget and its
// floor, batches (nested, empty, unpaired), failing steps, and the batch
// scope.

#include "cad/umBatchUndoRedoState.h"
#include "cad/umCompositeUndoRedoState.h"
#include "cad/umUndoBatch.h"
#include "cad/umUndoManager.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A state of a given size that logs its steps and can be told to fail.
class FixedState : public umUndoRedoState {
public:
    FixedState(std::string name, std::int64_t size, std::vector<std::string>* log, int descriptionId = 0)
        : umUndoRedoState(descriptionId), name_(std::move(name)), size_(size), log_(log)
    {
    }
    bool Undo(vcDrawingDocument*) override
    {
        if (log_)
            log_->push_back("undo " + name_);
        return !fail;
    }
    bool Redo(vcDrawingDocument*) override
    {
        if (log_)
            log_->push_back("redo " + name_);
        return !fail;
    }
    std::int64_t MemorySize() const override { return size_; }
    bool fail = false;

private:
    std::string name_;
    std::int64_t size_;
    std::vector<std::string>* log_;
};

constexpr std::int64_t kMillion = 1000000;

std::unique_ptr<umUndoRedoState> State(const std::string& name, std::int64_t size = 100,
                                       std::vector<std::string>* log = nullptr)
{
    return std::make_unique<FixedState>(name, size, log);
}

std::unique_ptr<umUndoRedoState> Begin(int id)
{
    return std::make_unique<umBatchUndoRedoState>(id, true);
}

std::unique_ptr<umUndoRedoState> End(int id)
{
    return std::make_unique<umBatchUndoRedoState>(id, false);
}

TEST(UndoManager, BudgetDropsTheOldestButKeepsFive)
{
    umUndoManager manager;
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(manager.Push(State("s" + std::to_string(i), 400000)));
    EXPECT_EQ(manager.TotalSize(), 4 * kMillion);
    // 6 million with the new state: the oldest go until the sum fits.
    ASSERT_TRUE(manager.Push(State("big", 2 * kMillion)));
    EXPECT_EQ(manager.GetUndoCount(), 8);
    EXPECT_EQ(manager.TotalSize(), 4800000);

    // A state larger than the whole budget stays with the five before it.
    ASSERT_TRUE(manager.Push(State("huge", 9 * kMillion)));
    EXPECT_EQ(manager.GetUndoCount(), 6);
}

TEST(UndoManager, NothingIsDroppedWhileABatchIsOpen)
{
    umUndoManager manager;
    for (int i = 0; i < 7; ++i)
        manager.Push(State("old", 500000));
    manager.Push(Begin(7));
    for (int i = 0; i < 3; ++i)
        manager.Push(State("in", kMillion));
    EXPECT_EQ(manager.GetUndoCount(), 11);
    EXPECT_GT(manager.TotalSize(), umUndoManager::kMemoryBudget);
    ASSERT_TRUE(manager.Push(End(7)));
    // The composite is measured as a whole when the batch closes.
    EXPECT_EQ(manager.GetBatchDepth(), 0);
    EXPECT_EQ(manager.GetUndoCount(), 6);
    EXPECT_TRUE(manager.GetUndoStates().front()->IsKindOf(RUNTIME_CLASS(umCompositeUndoRedoState)));
}

TEST(UndoManager, StatesPushedWhileNotRecordingReachNoHistory)
{
    std::vector<std::string> log;
    umUndoManager manager;
    for (int i = 0; i < 6; ++i)
        manager.Push(State("old" + std::to_string(i), 500000, &log));
    manager.Undo(nullptr);
    manager.SetRecording(false);
    // Large enough to prune, a batch that would open: all dropped, the
    // redo list kept.
    EXPECT_TRUE(manager.Push(State("big", 9 * kMillion)));
    EXPECT_TRUE(manager.Push(Begin(3)));
    EXPECT_TRUE(manager.Push(State("in")));
    EXPECT_EQ(manager.GetUndoCount(), 5);
    EXPECT_EQ(manager.GetRedoCount(), 1);
    EXPECT_EQ(manager.GetBatchDepth(), 0);
    manager.SetRecording(true);
    EXPECT_TRUE(manager.IsRecording());
    manager.Push(State("after"));
    EXPECT_EQ(manager.GetUndoCount(), 6);
    EXPECT_EQ(manager.GetRedoCount(), 0);
}

TEST(UndoManager, NestedBatchesMakeOneStep)
{
    std::vector<std::string> log;
    umUndoManager manager;
    manager.Push(State("before", 100, &log));
    manager.Push(Begin(1));
    manager.Push(State("a1", 100, &log));
    manager.Push(Begin(2));
    manager.Push(State("b1", 100, &log));
    manager.Push(State("b2", 100, &log));
    ASSERT_TRUE(manager.Push(End(2)));
    EXPECT_EQ(manager.GetBatchDepth(), 1);
    manager.Push(State("a2", 100, &log));
    ASSERT_TRUE(manager.Push(End(1)));
    EXPECT_EQ(manager.GetUndoCount(), 2);
    EXPECT_EQ(manager.GetBatchDepth(), 0);
    EXPECT_EQ(manager.GetUndoStates().front()->MemorySize(), 28 + 100 + (28 + 200) + 100);

    ASSERT_TRUE(manager.Undo(nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"undo a2", "undo b2", "undo b1", "undo a1"}));
    log.clear();
    ASSERT_TRUE(manager.Redo(nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"redo a1", "redo b1", "redo b2", "redo a2"}));
}

TEST(UndoManager, EmptyAndUnpairedBatches)
{
    umUndoManager manager;
    manager.Push(State("s"));
    manager.Push(Begin(3));
    EXPECT_FALSE(manager.Push(End(3)));  // an empty batch leaves no step
    EXPECT_EQ(manager.GetUndoCount(), 1);
    EXPECT_EQ(manager.GetBatchDepth(), 0);

    EXPECT_FALSE(manager.Push(End(3)));  // no batch open
    EXPECT_EQ(manager.GetUndoCount(), 1);

    manager.Push(Begin(4));
    manager.Push(State("t"));
    EXPECT_FALSE(manager.Push(End(5)));  // ids differ: the batch is dropped
    EXPECT_EQ(manager.GetUndoCount(), 1);
    EXPECT_EQ(manager.GetBatchDepth(), 0);
}

TEST(UndoManager, PushesEmptyTheRedoListButRedoNeverPrunes)
{
    // The floor of five lets the history grow past the budget.
    umUndoManager manager;
    for (int i = 0; i < 6; ++i)
        manager.Push(State("s", 2 * kMillion));
    EXPECT_EQ(manager.GetUndoCount(), 6);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(manager.Undo(nullptr));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(manager.Redo(nullptr));
    EXPECT_EQ(manager.GetUndoCount(), 6);

    manager.Undo(nullptr);
    manager.Undo(nullptr);
    EXPECT_EQ(manager.GetRedoCount(), 2);
    manager.Push(Begin(1));  // any push, a marker too
    EXPECT_EQ(manager.GetRedoCount(), 0);
}

TEST(UndoManager, FailingStepClearsTheHistory)
{
    umUndoManager manager;
    EXPECT_FALSE(manager.Undo(nullptr));
    EXPECT_FALSE(manager.Redo(nullptr));
    EXPECT_FALSE(manager.Push(nullptr));

    manager.Push(State("a"));
    auto failing = std::make_unique<FixedState>("b", 100, nullptr);
    failing->fail = true;
    manager.Push(std::move(failing));
    EXPECT_FALSE(manager.Undo(nullptr));
    EXPECT_EQ(manager.GetUndoCount(), 0);
    EXPECT_EQ(manager.GetRedoCount(), 0);

    manager.Push(State("c"));
    ASSERT_TRUE(manager.Undo(nullptr));
    ASSERT_TRUE(manager.Redo(nullptr));
    EXPECT_EQ(manager.GetUndoCount(), 1);
    EXPECT_EQ(manager.GetRedoCount(), 0);
}

TEST(UndoManager, DescriptionsAndIds)
{
    umUndoManager manager;
    GUID id;
    EXPECT_FALSE(manager.GetNewestStateId(id));
    EXPECT_EQ(id, GUID{});
    EXPECT_FALSE(manager.GetUndoDescription());
    manager.Push(std::make_unique<FixedState>("x", 1, nullptr, 318));
    manager.Push(std::make_unique<FixedState>("y", 1, nullptr, 999999));
    EXPECT_EQ(manager.GetUndoDescription(), QString());  // no such string: empty, not nothing
    ASSERT_TRUE(manager.GetNewestStateId(id));
    EXPECT_EQ(id, manager.GetUndoStates().front()->GetId());
    manager.Undo(nullptr);
    manager.Undo(nullptr);
    EXPECT_EQ(manager.GetRedoDescription(), QStringLiteral("Capa 1"));
}

// Clear used to keep the batch depth: a batch open when the history was
// cleared stopped pruning for good.
TEST(UndoManager, ClearClosesOpenBatches)
{
    umUndoManager manager;
    manager.Push(Begin(1));
    manager.Push(Begin(2));
    EXPECT_EQ(manager.GetBatchDepth(), 2);
    manager.Clear();
    EXPECT_EQ(manager.GetBatchDepth(), 0);
    for (int i = 0; i < 8; ++i)
        manager.Push(State("s", kMillion));
    EXPECT_EQ(manager.GetUndoCount(), 6);  // pruned again: five and the newest
}

// A command that failed half-way used to leave its batch open.
TEST(UndoManager, BatchScopeClosesOnEveryWayOut)
{
    umUndoManager manager;
    const auto failingCommand = [&manager] {
        umUndoBatch batch(manager, 9);
        manager.Push(State("first"));
        throw std::runtime_error("command failed");
    };
    EXPECT_THROW(failingCommand(), std::runtime_error);
    EXPECT_EQ(manager.GetBatchDepth(), 0);
    ASSERT_EQ(manager.GetUndoCount(), 1);
    EXPECT_EQ(manager.GetUndoStates().front()->GetDescriptionId(), 9);

    {
        umUndoBatch empty(manager, 3);
    }
    EXPECT_EQ(manager.GetBatchDepth(), 0);
    EXPECT_EQ(manager.GetUndoCount(), 1);

    std::vector<std::string> pushed;
    {
        umUndoBatch routed(
            [&](std::unique_ptr<umUndoRedoState> state) {
                pushed.push_back(static_cast<umBatchUndoRedoState&>(*state).IsBegin() ? "begin" : "end");
                return manager.Push(std::move(state));
            },
            4);
        manager.Push(State("in"));
        EXPECT_TRUE(routed.Close());
        EXPECT_FALSE(routed.Close());
    }
    EXPECT_EQ(pushed, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(manager.GetUndoCount(), 2);
}

// A cancelled command takes its batch back: the states since its begin
// marker are undone newest first and dropped, a batch closed inside it goes
// with them, the states before the batch stay and so does the redo list
// (set aside while the batch was open, as a closed batch drops it).
TEST(UndoManager, AbortingTheOpenBatchUndoesItsStatesAndLeavesTheRest)
{
    umUndoManager manager;
    std::vector<std::string> log;
    manager.Push(State("before", 100, &log));
    manager.Push(State("undone", 100, &log));
    manager.Undo(nullptr);  // one state on the redo list
    log.clear();
    {
        umUndoBatch outer(manager, 7);
        EXPECT_EQ(manager.GetRedoCount(), 0) << "nothing to redo inside a batch";
        manager.Push(State("a", 100, &log));
        {
            umUndoBatch inner(manager, 8);
            manager.Push(State("b", 100, &log));
        }
        manager.Push(State("c", 100, &log));
        EXPECT_TRUE(outer.Abort(nullptr));
        EXPECT_FALSE(outer.IsOpen());
    }  // the scope pushes no end marker after an abort
    EXPECT_EQ(log, (std::vector<std::string>{"undo c", "undo b", "undo a"}));
    EXPECT_EQ(manager.GetBatchDepth(), 0);
    ASSERT_EQ(manager.GetUndoCount(), 1);
    ASSERT_EQ(manager.GetRedoCount(), 1);
    log.clear();
    EXPECT_TRUE(manager.Redo(nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"redo undone"}));
    manager.Undo(nullptr);

    // A batch that closes drops it, as any push does; an empty one too.
    {
        umUndoBatch empty(manager, 9);
    }
    EXPECT_EQ(manager.GetRedoCount(), 0);
    ASSERT_EQ(manager.GetUndoCount(), 1);

    // Aborting an inner batch keeps the outer one open; with none open
    // there is nothing to abort.
    manager.Push(Begin(1));
    manager.Push(State("kept"));
    manager.Push(Begin(2));
    manager.Push(State("dropped"));
    EXPECT_TRUE(manager.AbortBatch(nullptr));
    EXPECT_EQ(manager.GetBatchDepth(), 1);
    EXPECT_EQ(manager.GetRedoCount(), 0);
    // A batch that closes is a change: the redo list it put aside is gone.
    EXPECT_TRUE(manager.Push(End(1)));
    EXPECT_EQ(manager.GetUndoCount(), 2);
    EXPECT_EQ(manager.GetRedoCount(), 0);
    EXPECT_FALSE(manager.AbortBatch(nullptr));
    manager.Push(Begin(4));
    EXPECT_TRUE(manager.AbortBatch(nullptr));
    EXPECT_EQ(manager.GetRedoCount(), 0);

    // A state whose undo fails clears the history, as a failing step does.
    manager.Push(Begin(3));
    auto failing = std::make_unique<FixedState>("f", 100, nullptr);
    failing->fail = true;
    manager.Push(std::move(failing));
    EXPECT_FALSE(manager.AbortBatch(nullptr));
    EXPECT_EQ(manager.GetUndoCount(), 0);
    EXPECT_EQ(manager.GetBatchDepth(), 0);
}

TEST(UndoManager, WithRecordingOffNoBatchOpensSoNoneIsAborted)
{
    umUndoManager manager;
    std::vector<std::string> log;
    manager.Push(State("before", 100, &log));
    manager.SetRecording(false);
    {
        umUndoBatch batch(manager, 7);
        manager.Push(State("dropped", 100, &log));
        // The run that switched recording off keeps its own record.
        EXPECT_FALSE(batch.Abort(nullptr));
    }
    manager.SetRecording(true);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager.GetBatchDepth(), 0);
    EXPECT_EQ(manager.GetUndoCount(), 1);
}

} // namespace
