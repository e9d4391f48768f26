#include "voronoi/VoronoiDiagram.h"
#include "voronoi/engine/edgedata/vdEdgeData.h"
#include "voronoi/engine/tests/HandBuiltDiagram.h"
#include "voronoi/vdDiagramView.h"
#include "voronoi/vdVisitor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using namespace vd::engine;

namespace {

struct Visit {
    int edge;
    bool reversed;
    bool alreadyVisited;
    friend bool operator==(const Visit&, const Visit&) = default;
};

class RecordingVisitor : public vdVisitor {
public:
    bool Begin(bool, VoronoiDiagram&) override { log += "B"; return true; }
    bool BeginChain(VoronoiDiagram&) override { log += "["; return true; }
    bool VisitEdge(int edge, bool reversed, bool alreadyVisited, VoronoiDiagram&) override
    {
        log += "v";
        visits.push_back({edge, reversed, alreadyVisited});
        return stopAfter < 0 || static_cast<int>(visits.size()) < stopAfter;
    }
    bool EndChain(VoronoiDiagram&) override { log += "]"; return true; }
    bool End(VoronoiDiagram&) override { log += "E"; return true; }

    std::string log;
    std::vector<Visit> visits;
    int stopAfter = -1;
};

TEST(VoronoiWalk, PassesEveryEdgeOfTheSquaresAxisOnceInEachDirection)
{
    HandBuiltDiagram d;
    const SquareInside s = BuildSquareInside(d, 10);
    VoronoiDiagram diagram(d.TakeContext(), true, 1);
    RecordingVisitor visitor;
    ASSERT_TRUE(diagram.Walk(&visitor, true));
    EXPECT_EQ(visitor.log, "B[vvvvvvvv]E");
    // Out from corner 0, then around the centre counter-clockwise: each
    // corner edge in, turned back at the corner, out again.
    const std::vector<Visit> expected = {
        {s.edge[0], false, false}, {s.edge[1], true, false}, {s.edge[1], false, true}, {s.edge[2], true, false},
        {s.edge[2], false, true},  {s.edge[3], true, false}, {s.edge[3], false, true}, {s.edge[0], true, true},
    };
    EXPECT_EQ(visitor.visits, expected);
    // A second walk sees the same edges again from the start.
    RecordingVisitor again;
    ASSERT_TRUE(diagram.Walk(&again, true));
    EXPECT_EQ(again.visits, expected);
}

TEST(VoronoiWalk, RefusesWithoutVisitorOrDiagramAndStopsWhenTheVisitorDoes)
{
    HandBuiltDiagram d;
    BuildSquareInside(d, 10);
    RecordingVisitor visitor;
    VoronoiDiagram unbuilt;
    EXPECT_FALSE(unbuilt.Walk(&visitor, true));
    EXPECT_EQ(visitor.log, "");
    VoronoiDiagram diagram(d.TakeContext(), true, 1);
    EXPECT_FALSE(diagram.Walk(nullptr, true));
    visitor.stopAfter = 3;
    EXPECT_FALSE(diagram.Walk(&visitor, true));
    EXPECT_EQ(visitor.log, "B[vvv");
}

// Later walks replay the chains of the first complete one; a walk that its
// visitor stopped records nothing. Every step, recorded or replayed,
// carries the clearances and positions of its edge's nodes and the site on
// the walker's right.
TEST(VoronoiWalk, ReplayedWalksMatchTheFirstAndEveryStepCarriesTheNodes)
{
    HandBuiltDiagram d;
    BuildSquareInside(d, 10);
    VoronoiDiagram diagram(d.TakeContext(), true, 1);
    RecordingVisitor stopped;
    stopped.stopAfter = 3;
    EXPECT_FALSE(diagram.Walk(&stopped, true));

    class NodeCheck : public RecordingVisitor {
    public:
        bool VisitEdge(int edge, bool reversed, bool alreadyVisited, VoronoiDiagram& diagram) override
        {
            if (const VoronoiDiagram::WalkStep* step = diagram.StepBeingVisited()) {
                const vdDiagramView view = diagram.View();
                const VDEdge& e = view.Edge(edge);
                const VDNode& s = view.Node(e.startNode);
                const VDNode& t = view.Node(e.endNode);
                ++withStep;
                EXPECT_EQ(step->edge, edge);
                EXPECT_EQ(step->startClearance, s.clearance);
                EXPECT_EQ(step->endClearance, t.clearance);
                EXPECT_EQ(step->start, gePoint2(s.x, s.y));
                EXPECT_EQ(step->end, gePoint2(t.x, t.y));
                EXPECT_EQ(step->siteOnRight, reversed ? e.leftSite : e.rightSite);
                EXPECT_EQ(step->siteOnRightKind, reversed ? e.leftKind : e.rightKind);
            }
            return RecordingVisitor::VisitEdge(edge, reversed, alreadyVisited, diagram);
        }
        int withStep = 0;
    };
    NodeCheck first;
    ASSERT_TRUE(diagram.Walk(&first, true));
    EXPECT_EQ(first.withStep, static_cast<int>(first.visits.size()));
    for (int round = 0; round < 2; ++round) {
        NodeCheck again;
        ASSERT_TRUE(diagram.Walk(&again, true));
        EXPECT_EQ(again.log, first.log);
        EXPECT_EQ(again.visits, first.visits);
        EXPECT_EQ(again.withStep, static_cast<int>(first.visits.size()));
    }
    EXPECT_EQ(diagram.StepBeingVisited(), nullptr);
}

// A diagram walked once keeps no plan: each walk finds the chains afresh,
// in the order a recorded walk takes them, and hands the visitor every step
// it visits with the same node values a recorded walk carries.
TEST(VoronoiWalk, ADiagramWalkedOnceHandsEveryStepAsARecordedWalkDoes)
{
    class StepCopy : public RecordingVisitor {
    public:
        bool VisitEdge(int edge, bool reversed, bool alreadyVisited, VoronoiDiagram& diagram) override
        {
            const VoronoiDiagram::WalkStep* step = diagram.StepBeingVisited();
            EXPECT_NE(step, nullptr);
            if (step)
                steps.push_back({step->edge, step->reversed, step->startClearance, step->endClearance,
                                 step->start, step->end, step->siteOnRight});
            return RecordingVisitor::VisitEdge(edge, reversed, alreadyVisited, diagram);
        }
        struct Step {
            int edge;
            bool reversed;
            double startClearance, endClearance;
            gePoint2 start, end;
            int siteOnRight;
            bool operator==(const Step&) const = default;
        };
        std::vector<Step> steps;
    };
    HandBuiltDiagram recordedSource;
    BuildSquareInside(recordedSource, 10);
    VoronoiDiagram recorded(recordedSource.TakeContext(), true, 1);
    StepCopy expected;
    ASSERT_TRUE(recorded.Walk(&expected, true));

    HandBuiltDiagram onceSource;
    BuildSquareInside(onceSource, 10);
    VoronoiDiagram once(onceSource.TakeContext(), true, 1, vdWalks::Once);
    for (int round = 0; round < 2; ++round) {
        StepCopy walk;
        ASSERT_TRUE(once.Walk(&walk, true));
        EXPECT_EQ(walk.log, expected.log);
        EXPECT_EQ(walk.visits, expected.visits);
        EXPECT_EQ(walk.steps, expected.steps);
    }
    EXPECT_EQ(once.StepBeingVisited(), nullptr);
}

// A walk stopped by its visitor leaves visited exactly the edges it passed
// before the stop, whether it was the first walk or a replay over the
// flags of a finished one; a chain walked afterwards sees those and no
// others, and the next full walk starts afresh.
TEST(VoronoiWalk, AStoppedReplayLeavesTheEdgesOfAStoppedFirstWalkVisited)
{
    const auto chainAfterStop = [](bool replayed) {
        HandBuiltDiagram d;
        const SquareInside s = BuildSquareInside(d, 10);
        VoronoiDiagram diagram(d.TakeContext(), true, 1);
        RecordingVisitor full;
        if (replayed) {
            EXPECT_TRUE(diagram.Walk(&full, true));
            EXPECT_TRUE(diagram.Walk(&full, true));
        }
        RecordingVisitor stopped;
        stopped.stopAfter = 3;
        EXPECT_FALSE(diagram.Walk(&stopped, true));
        RecordingVisitor chain;
        EXPECT_TRUE(diagram.WalkChain(s.corner[0], s.edge[0], &chain, true));
        RecordingVisitor after;
        EXPECT_TRUE(diagram.Walk(&after, true));
        EXPECT_EQ(after.visits.front(), (Visit{s.edge[0], false, false}));
        return chain.visits;
    };
    const std::vector<Visit> fromFirstWalk = chainAfterStop(false);
    ASSERT_EQ(fromFirstWalk.size(), 8u);
    EXPECT_TRUE(fromFirstWalk[1].alreadyVisited);
    EXPECT_FALSE(fromFirstWalk[3].alreadyVisited);
    EXPECT_EQ(chainAfterStop(true), fromFirstWalk);
}

// A visitor's window leaves out the steps whose edge lies wholly below or
// wholly above it, ends included; the chains still begin and end, and a
// first walk with a window records every step for the walks after it.
TEST(VoronoiWalk, AWindowLeavesOutTheStepsOutsideItAndNothingElse)
{
    class WindowVisitor : public RecordingVisitor {
    public:
        WindowVisitor(double l, double h) : low(l), high(h) {}
        bool StepWindow(double& l, double& h) const override
        {
            l = low;
            h = high;
            return true;
        }
        double low;
        double high;
    };
    // Every edge runs from a corner (clearance 0) up to the centre.
    const double top = 5.0;
    const double above = std::nextafter(top, 2 * top);
    const double below = -std::numeric_limits<double>::min();
    struct Case {
        double low;
        double high;
        bool visited;
    };
    const Case cases[] = {
        {top / 4, top / 2, true}, {top, 2 * top, true},   {-1, 0, true},
        {above, 2 * top, false},  {-1, below, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "window " << c.low << " to " << c.high);
        HandBuiltDiagram d;
        const SquareInside s = BuildSquareInside(d, 2 * top);
        VoronoiDiagram diagram(d.TakeContext(), true, 1);
        ASSERT_EQ(diagram.View().Node(s.centre).clearance, top);
        // Recorded, then replayed.
        for (int walk = 0; walk < 2; ++walk) {
            WindowVisitor visitor(c.low, c.high);
            ASSERT_TRUE(diagram.Walk(&visitor, true));
            EXPECT_EQ(visitor.log, c.visited ? "B[vvvvvvvv]E" : "B[]E");
        }
        RecordingVisitor all;
        ASSERT_TRUE(diagram.Walk(&all, true));
        EXPECT_EQ(all.log, "B[vvvvvvvv]E");
    }
}

TEST(VoronoiWalk, AnEmptySideCallsBeginAndEndOnly)
{
    HandBuiltDiagram d;
    BuildSquareInside(d, 10);
    VoronoiDiagram outside(d.TakeContext(), true, 0);
    RecordingVisitor visitor;
    ASSERT_TRUE(outside.Walk(&visitor, true));
    EXPECT_EQ(visitor.log, "BE");
}

TEST(VoronoiWalk, ABrokenRingEndsTheWalkWithFailureInsteadOfAHang)
{
    HandBuiltDiagram d;
    const SquareInside s = BuildSquareInside(d, 10);
    // Around the centre, edges 1 and 2 point at each other and never lead
    // back to edge 0.
    VDEdge& e2 = d.EdgeRecord(s.edge[2]);
    e2.endCcw = s.edge[1];
    VoronoiDiagram diagram(d.TakeContext(), true, 1);
    RecordingVisitor visitor;
    EXPECT_FALSE(diagram.Walk(&visitor, true));
    EXPECT_LE(visitor.visits.size(), 2u * diagram.View().EdgeCount() + 2);
}

// A joint B of two segments A->B and B->C with the given corner angle, and
// the bisector edge leaving B into the corner, with a continuation beyond
// its upper node whose clearance rises at the given slope.
struct Joint {
    int edge;
    int continuation;
};

Joint BuildJoint(HandBuiltDiagram& d, double cornerDegrees, double firstLength, bool firstOnLeft,
                 double continuationSlopeDegrees)
{
    const double turn = (180.0 - cornerDegrees) * std::numbers::pi / 180.0;
    const int a = d.Point(-firstLength, 0);
    const int b = d.Point(0, 0);
    const int c = d.Point(10 * std::cos(turn), 10 * std::sin(turn));
    const int first = d.Segment(a, b);
    const int second = d.Segment(b, c);
    d.Finish();
    // The bisector into the left side of the joint.
    const double half = (std::numbers::pi - turn) / 2;
    const double bisector = std::numbers::pi - half;
    const double length = 0.01;
    const gePoint2 f(length * std::cos(bisector), length * std::sin(bisector));
    const double clearance = length * std::sin(half);
    const int joint = d.Node(0, 0, 0.0, b);
    const int upper = d.Node(f.x, f.y, clearance);
    const int left = firstOnLeft ? first : second;
    const int right = firstOnLeft ? second : first;
    Joint j;
    j.edge = firstOnLeft ? d.Edge(joint, upper, left, SiteKind::Segment, right, SiteKind::Segment)
                         : d.Edge(upper, joint, right, SiteKind::Segment, left, SiteKind::Segment);
    const double step = 0.01;
    const double rise = step * std::tan(continuationSlopeDegrees * std::numbers::pi / 180.0);
    const int beyond = d.Node(f.x + step * std::cos(bisector), f.y + step * std::sin(bisector), clearance + rise);
    j.continuation = d.Edge(upper, beyond, first, SiteKind::Segment, second, SiteKind::Segment);
    d.Ring(joint, {j.edge});
    d.Ring(upper, {j.edge, j.continuation});
    d.Ring(beyond, {j.continuation});
    return j;
}

TEST(CornerMarking, MarksFlatJointsAndJointsOfVeryShortSegments)
{
    struct Case {
        double corner;
        double firstLength;
        double slope;
        bool marked;
        bool continuationMarked;
    };
    const Case cases[] = {
        {170, 10, 45, true, true},
        {170, 10, 30, true, false},
        {152, 10, 30, true, false},
        {148, 10, 45, false, false},
        {90, 10, 45, false, false},
        {90, 0.0005, 45, true, false},
        {45, 0.0005, 45, true, false},
    };
    for (const Case& c : cases) {
        for (bool firstOnLeft : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.corner << " degrees, first length " << c.firstLength << ", slope "
                                            << c.slope << (firstOnLeft ? ", first on the left" : ""));
            HandBuiltDiagram d;
            const Joint j = BuildJoint(d, c.corner, c.firstLength, firstOnLeft, c.slope);
            // Edge lists hold only the edges selected for the side.
            InitializeEdgeData(1);
            VoronoiDiagram diagram(d.TakeContext(), true, 1);
            ASSERT_GE(diagram.View().ListedEdgeCount(), 1);
            EXPECT_FALSE(diagram.IsMarked(j.edge));
            ASSERT_TRUE(diagram.MarkCornerEdges());
            EXPECT_TRUE(diagram.cornersMarked);
            EXPECT_EQ(diagram.IsMarked(j.edge), c.marked);
            EXPECT_EQ(diagram.IsMarked(j.continuation), c.continuationMarked);
        }
    }
}

} // namespace
