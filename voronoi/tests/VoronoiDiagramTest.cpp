/*
 * Checks what building a diagram reports and leaves behind when it succeeds, is cancelled or
 * fails, and that corner marks made late equal those made at once. Every test sets up a recording
 * message sink before it builds, so a failure can be told apart by the failed flag, by the message
 * shown and by an exception reaching the caller. Cancels and faults are injected through progress
 * bar doubles or directly through the engine's progress hook. A hook set by hand stays in place
 * until cleared, so it must be removed before another build that should succeed.
 */
#include "voronoi/VoronoiDiagram.h"

#include "geometry/tests/ContourTestHelpers.h"
#include "geometry/vdContourGroup.h"
#include "tests/support/TestProgress.h"
#include "util/MessageBoxes.h"
#include "voronoi/engine/VoronoiProgressHook.h"
#include "voronoi/vdDiagramView.h"
#include "voronoi/vdVisitor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

using namespace dz::voronoi;
using namespace vd::engine;

namespace {

std::unique_ptr<vdContourGroup> SquareGroup(double size)
{
    auto group = std::make_unique<vdContourGroup>();
    group->AddTail(Square(0, 0, size));
    return group;
}

// Having nothing to compute counts as a failure but not as bad data, so the user sees no message.
// The failed diagram must still answer queries, with a largest clearance of zero.
TEST(VoronoiDiagramBuild, ANullOrEmptyGroupFailsWithoutAMessage)
{
    utRecordingMessageSink messages;
    VoronoiDiagram fromNull;
    fromNull.Build(nullptr, {});
    EXPECT_TRUE(fromNull.failed);
    vdContourGroup empty;
    VoronoiDiagram fromEmpty;
    fromEmpty.Build(&empty, {});
    EXPECT_TRUE(fromEmpty.failed);
    EXPECT_EQ(fromEmpty.MaxClearance(), 0.0);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST(VoronoiDiagramBuild, AnEngineAbortShowsTheDataErrorAndReleasesTheEngineSafelyTwice)
{
    utRecordingMessageSink messages;
    auto group = std::make_unique<vdContourGroup>();
    // A NaN coordinate makes the third corner unusable for any geometric comparison, which drives
    // the engine into its abort.
    group->AddTail(Polygon({{0, 0}, {10, 0}, {std::numeric_limits<double>::quiet_NaN(), 10}}));
    {
        // The inner block destroys the diagram while the sink and the group are still alive, so
        // the second release happens within the test.
        VoronoiDiagram diagram;
        diagram.Build(group.get(), {.checkTree = false});
        EXPECT_TRUE(diagram.failed);
        EXPECT_EQ(diagram.MaxClearance(), 0.0);
        // Fatal on purpose: the next check reads the first message and would index an empty list.
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text,
                  "Error al procesar datos - Compruebe que no haya líneas duplicadas, intersecciones, etc.");
        EXPECT_EQ(diagram.View().RestartCount(), 0);
        // The failure released the diagram's engine; the destructor
        // releases it a second time.
        EXPECT_EQ(diagram.View().PointCount(), 0);
        EXPECT_EQ(diagram.View().EdgeCount(), 0);
    }
}

TEST(VoronoiDiagramBuild, ACancelDuringTheComputationFailsSilentlyThroughItsOwnBar)
{
    utRecordingMessageSink messages;
    // No bar is passed to Build here, so it has to ask the factory for one. The bar it gets is set
    // to cancel, and must be gone again when Build returns.
    TestProgressFactory factory(1);
    auto group = SquareGroup(10);
    VoronoiDiagram diagram;
    diagram.Build(group.get(), {});
    EXPECT_TRUE(diagram.failed);
    EXPECT_EQ(factory.made, 1);
    EXPECT_EQ(factory.lastText, "Calculando");
    EXPECT_FALSE(vdProgress::IsAlive());
    EXPECT_TRUE(messages.Messages().empty());
}

TEST(VoronoiDiagramBuild, ACancelDuringTheContainmentCheckFailsSilently)
{
    utRecordingMessageSink messages;
    TestProgress bar(1);
    auto group = SquareGroup(10);
    VoronoiDiagram diagram;
    // This bar comes in as an argument and is already set to cancel, so Build is stopped through
    // the caller's bar instead of one of its own making.
    diagram.Build(group.get(), {}, &bar);
    EXPECT_TRUE(diagram.failed);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST(VoronoiDiagramBuild, ABarAlreadyAliveStaysInCharge)
{
    utRecordingMessageSink messages;
    TestProgressFactory factory;
    TestProgress bar;
    auto group = SquareGroup(10);
    VoronoiDiagram diagram;
    diagram.Build(group.get(), {});
    EXPECT_EQ(factory.made, 0);
    EXPECT_GE(bar.steps, 1);
}

TEST(VoronoiDiagramBuild, ASquareLoadsFourPointsAndFourSegments)
{
    utRecordingMessageSink messages;
    auto group = SquareGroup(10);
    VoronoiDiagram diagram;
    diagram.Build(group.get(), {});
    ASSERT_FALSE(diagram.failed);
    EXPECT_TRUE(diagram.cornersMarked);
    EXPECT_EQ(diagram.View().SegmentCount(), 4);
    EXPECT_EQ(diagram.View().PointCount(), 4 + 4);
    // The centre of a square of side 10 lies 5 from every side, the greatest distance available
    // inside it.
    EXPECT_NEAR(diagram.MaxClearance(), 5.0, 1e-9);
    EXPECT_TRUE(messages.Messages().empty());
}

// The engine's progress hook runs inside the computation: a hook that throws
// stands for a failure anywhere in it.
int RunsOutOfMemory(void*, int)
{
    throw std::bad_alloc();
}

// A logic_error is neither an allocation failure nor something the input caused, so it stands for
// the kind of exception that must not be turned into a message.
int HitsAFaultOfTheCode(void*, int)
{
    throw std::logic_error("a fault of the code");
}

// Every failure inside the computation was once reported as bad data.
TEST(VoronoiDiagramBuild, RunningOutOfMemoryIsReportedAsSuchNotAsBadData)
{
    utRecordingMessageSink messages;
    auto group = SquareGroup(10);
    VoronoiDiagram diagram;
    SetVoronoiProgressCallback(&RunsOutOfMemory, nullptr, 0);
    diagram.Build(group.get(), {});
    // Without this the second build would run into the same throwing hook.
    ClearVoronoiProgressCallback();
    EXPECT_TRUE(diagram.failed);
    EXPECT_EQ(diagram.View().EdgeCount(), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "La memoria disponible es insuficiente para realizar la operación");
    // The diagram can be built again once memory is back.
    diagram.Build(group.get(), {});
    // The first build set the flag, so this also requires a new build to reset it.
    EXPECT_FALSE(diagram.failed);
}

TEST(VoronoiDiagramBuild, AFaultOfTheCodeReachesTheCallerInsteadOfBeingReportedAsBadData)
{
    utRecordingMessageSink messages;
    auto group = SquareGroup(10);
    VoronoiDiagram diagram;
    SetVoronoiProgressCallback(&HitsAFaultOfTheCode, nullptr, 0);
    // The exception passes through Build, yet the diagram must be marked failed on the way out, so
    // that a caller who catches it does not use a half-built one.
    EXPECT_THROW(diagram.Build(group.get(), {}), std::logic_error);
    // Reached because EXPECT_THROW catches what Build throws; otherwise the throwing hook would
    // stay set for later tests in the same process.
    ClearVoronoiProgressCallback();
    EXPECT_TRUE(diagram.failed);
    EXPECT_TRUE(messages.Messages().empty());
}

// A build promises the corner marks and makes them when first read: what
// is read, by a query or by a walk that skips marked edges, is what marking
// straight after the computation gives.
class EdgeLog : public vdVisitor {
public:
    bool VisitEdge(int edge, bool reversed, bool, VoronoiDiagram&) override
    {
        // Forward visits keep the edge number and reversed ones become -1 - edge. Plain negation
        // would merge the two directions of edge 0, whereas here they are 0 and -1.
        visits.push_back(reversed ? -1 - edge : edge);
        return true;
    }
    std::vector<int> visits;
};

TEST(VoronoiDiagramBuild, CornerMarksMadeWhenFirstReadAreThoseMarkedAtOnce)
{
    utRecordingMessageSink messages;
    // The edge leaving the nearly straight joint at (10, 0) is marked.
    const auto group = [] {
        auto g = std::make_unique<vdContourGroup>();
        // From (10, 0) to (20, 0.5) the outline turns by only atan(0.05), about 2.9 degrees.
        g->AddTail(Polygon({{0, 0}, {10, 0}, {20, 0.5}, {20, 10}, {0, 10}}));
        return g;
    };
    auto eagerGroup = group();
    VoronoiDiagram eager;
    // Marking is switched off in the build so that the explicit call below is what makes the
    // marks, right after the computation.
    eager.Build(eagerGroup.get(), {.markCorners = false});
    ASSERT_FALSE(eager.failed);
    ASSERT_TRUE(eager.MarkCornerEdges());

    auto queriedGroup = group();
    VoronoiDiagram queried;
    queried.Build(queriedGroup.get(), {});
    ASSERT_FALSE(queried.failed);
    EXPECT_TRUE(queried.cornersMarked);
    const vdDiagramView view = eager.View();
    ASSERT_EQ(queried.View().ListedEdgeCount(), view.ListedEdgeCount());
    int marked = 0;
    for (int i = 0; i < view.ListedEdgeCount(); ++i) {
        const int e = view.ListedEdge(i);
        // Marks are compared by edge number, which means something only if both builds list the
        // same edges in the same order.
        ASSERT_EQ(queried.View().ListedEdge(i), e);
        EXPECT_EQ(queried.IsMarked(e), eager.IsMarked(e)) << "edge " << e;
        marked += eager.IsMarked(e) ? 1 : 0;
    }
    // Without at least one marked edge, all the comparisons above would pass while proving
    // nothing.
    EXPECT_GE(marked, 1);

    // A first walk that skips marked edges makes the marks before it starts.
    auto walkedGroup = group();
    // This diagram is never asked about a mark before its walk; a query would make the marks first
    // and the walk would no longer be tested.
    VoronoiDiagram walked;
    walked.Build(walkedGroup.get(), {});
    ASSERT_FALSE(walked.failed);
    EdgeLog fromEager, fromWalked;
    ASSERT_TRUE(eager.Walk(&fromEager, false));
    ASSERT_TRUE(walked.Walk(&fromWalked, false));
    EXPECT_EQ(fromWalked.visits, fromEager.visits);
    EdgeLog all;
    ASSERT_TRUE(eager.Walk(&all, true));
    // A walk passes each edge once in each direction, so every marked edge left out accounts for
    // two visits.
    EXPECT_EQ(all.visits.size(), fromEager.visits.size() + 2 * static_cast<std::size_t>(marked));
    EXPECT_TRUE(messages.Messages().empty());
}

} // namespace
