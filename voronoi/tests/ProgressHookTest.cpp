/*
 * The engine's progress hook and the progress bar factory are driven directly, with a counting
 * callback and a test bar. Both are registered through functions and outlast the test's own
 * objects, so each test clears the callback or puts the former factory back when it ends.
 */
#include "tests/support/TestProgress.h"
#include "voronoi/engine/VoronoiProgressHook.h"
#include "voronoi/vdProgress.h"

#include <gtest/gtest.h>

using namespace dz::voronoi;


namespace {

struct Counter {
    int calls = 0;
    // The default of -1 never equals a call count, so the callback never asks to stop.
    int stopAfter = -1;
};

int CountCalls(void* user, int n)
{
    auto* counter = static_cast<Counter*>(user);
    EXPECT_EQ(n, -1);
    ++counter->calls;
    return counter->calls == counter->stopAfter ? 0 : 1;
}

TEST(VoronoiProgressHook, CallsOnTheFirstStepThenEveryIntervalPlusOne)
{
    Counter counter;
    SetVoronoiProgressCallback(&CountCalls, &counter, 3);
    int stepsUntilSecondCall = 0;
    EXPECT_TRUE(VoronoiProgressTick());
    EXPECT_EQ(counter.calls, 1);
    while (counter.calls == 1) {
        VoronoiProgressTick();
        ++stepsUntilSecondCall;
    }
    // The countdown runs 3, 2, 1, 0 and calls when it drops below zero.
    EXPECT_EQ(stepsUntilSecondCall, 4);
    // The hook holds a pointer to the local counter, so it is cleared before the counter goes out
    // of scope.
    ClearVoronoiProgressCallback();
    EXPECT_FALSE(HasVoronoiProgressCallback());
    EXPECT_TRUE(VoronoiProgressTick());
}

TEST(VoronoiProgressHook, AStopAnswerIsReported)
{
    Counter counter;
    counter.stopAfter = 2;
    // With an interval of 0 each step calls, so the second step gets the stop answer.
    SetVoronoiProgressCallback(&CountCalls, &counter, 0);
    EXPECT_TRUE(VoronoiProgressTick());
    EXPECT_FALSE(VoronoiProgressTick());
    ClearVoronoiProgressCallback();
}

TEST(vdProgressFactory, CreatesThroughTheRegisteredFactoryAndCountsLiveBars)
{
    // Before a factory is registered there is no bar to create, and the result is null.
    EXPECT_EQ(vdProgress::Create("Calculando"), nullptr);
    auto previous = vdProgress::SetFactory([](const QString&) { return std::make_unique<TestProgress>(); });
    {
        auto bar = vdProgress::Create("Calculando");
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(vdProgress::IsAlive());
    }
    EXPECT_FALSE(vdProgress::IsAlive());
    vdProgress::SetFactory(std::move(previous));
}

} // namespace
