/*
 * Checks how the engine's state is found and guarded: indexing fails by exception, a reset
 * discards old state, and the current context belongs to one thread. Routines reach the state
 * through Engine(), so each test first installs a context with ResetEngineContext() on the test's
 * thread.
 */
#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/tests/EngineTestContext.h"
#include "voronoi/engine/vdEngine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

using namespace vd::engine;

TEST(EngineContext, ABadIndexAbortsTheComputationInsteadOfTouchingMemory)
{
    ResetEngineContext();
    vdEngineContext& engine = Engine();
    engine.nodes.Append();
    EXPECT_THROW(engine.nodes[-1], VoronoiAbortError);
    // Capacity() is the first index past the storage, so this tries the upper bound as -1 tries
    // the lower.
    EXPECT_THROW(engine.nodes[engine.nodes.Capacity()], VoronoiAbortError);
    EXPECT_NO_THROW(engine.nodes[0]);
}

TEST(EngineContext, ResetGivesAFreshContextAndDiagnosticsAreSilentUntilASinkIsSet)
{
    ResetEngineContext();
    Engine().restartCount = 7;
    Engine().points.Append();
    ResetEngineContext();
    EXPECT_EQ(Engine().restartCount, 0);
    EXPECT_EQ(Engine().points.Count(), 0);
    EXPECT_EQ(Engine().scale, 1.0);

    vdPrintOut("nobody hears %d\n", 1);
    std::string heard;
    SetVoronoiDiagnosticSink([&](vdStream stream, const std::string& text) {
        if (stream == vdStream::Error)
            heard += text;
    });
    vdPrintErr("restart # %d\n", 3);
    vdPrintOut("not the error stream\n");
    // The sink holds a reference to the local string, so it must be removed before the test
    // returns.
    SetVoronoiDiagnosticSink({});
    EXPECT_EQ(heard, "restart # 3\n");
}

TEST(EngineContext, EachThreadHasItsOwnCurrentContextAndNoneAtFirst)
{
    ResetEngineContext();
    Engine().restartCount = 5;
    std::thread other([] {
        EXPECT_THROW(Engine(), std::logic_error);
        vdEngineContext own;
        {
            EngineContextScope scope(own);
            EXPECT_EQ(&Engine(), &own);
            vdEngineContext inner;
            {
                // Scopes nest: leaving the inner one makes the outer context current again, and
                // leaving the last leaves none.
                EngineContextScope nested(inner);
                EXPECT_EQ(&Engine(), &inner);
            }
            EXPECT_EQ(&Engine(), &own);
        }
        EXPECT_THROW(Engine(), std::logic_error);
    });
    other.join();
    EXPECT_EQ(Engine().restartCount, 5);
}
