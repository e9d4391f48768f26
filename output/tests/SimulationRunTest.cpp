// Simulating toolpaths into the material: the V-bit's groove against the
// exact swept cone, the receiver's rules for each kind of move, progress
// and cancel, the animated renders and how often events are pumped, one
// redraw without animation, and the time taken.

#include "CameraOnlyView.h"
#include "SimulationTestSupport.h"

#include "cad/veEntityGroup.h"
#include "machining/mcVBitTool.h"
#include "machining/tests/ToolpathTestSupport.h"
#include "output/SimulationSettings.h"
#include "output/mcSimulationPostProcessor.h"
#include "output/mcSimulationSinkMaker.h"
#include "output/mcToolpathProgressMonitor.h"
#include "output/rlfDrawableRelief.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dz::output;

namespace {

const double kCot30 = std::sqrt(3.0);

class SettingsScope {
public:
    SettingsScope() : saved_(TheSimulationSettings()) {}
    ~SettingsScope() { TheSimulationSettings() = saved_; }

private:
    SimulationSettings saved_;
};

class SinkMakerScope {
public:
    SinkMakerScope() : previous_(dz::machining::SetSimulationSinkFactory(&maker_)) {}
    ~SinkMakerScope() { dz::machining::SetSimulationSinkFactory(previous_); }

private:
    mcSimulationSinkMaker maker_;
    mcSimulationSinkFactory* previous_;
};

std::unique_ptr<mcTool> VBit60()
{
    return std::make_unique<mcVBitTool>(60.0, *MakeData(6.0, true, "V 60"));
}

mcToolpathMove Move(std::int32_t kind, double x, double y, double z)
{
    mcToolpathMove m;
    m.kind = kind;
    m.endX = x;
    m.endY = y;
    m.endZ = z;
    m.factor = 1.0;
    return m;
}

// A 20 x 20 mm material of 200 x 200 cells, 10 thick, its top at Z 0.
class SimulationFixture : public ::testing::Test {
protected:
    SimulationFixture() : relief(200, 200, 20.0f, 20.0f), toolpath(QStringLiteral("t"), VBit60(), nullptr, nullptr)
    {
        TheSimulationSettings().animate = false;
        TheSimulationSettings().showTime = false;
        relief.SetThicknessAndTop(0.0f, 10.0f);
        relief.Fill(0.0f, true);
        toolpath.PosData().HomeX = 0.0f;
        toolpath.PosData().HomeY = 0.0f;
        toolpath.PosData().HomeZ = 20.0f;
        data.SetToolpath(toolpath, material.Block());
    }

    // Runs the moves through a receiver begun on the toolpath's data.
    std::unique_ptr<mcSimulationPostProcessor> Run(const std::vector<mcToolpathMove>& moves,
                                                   k3dGraphicsView* view = nullptr)
    {
        auto receiver = std::make_unique<mcSimulationPostProcessor>(toolpath, &relief, view);
        EXPECT_TRUE(receiver->Begin(&data, &toolpath));
        for (const mcToolpathMove& m : moves)
            if (!receiver->OutputMove(m, false))
                break;
        return receiver;
    }

    int ChangedCells() const
    {
        int n = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                n += relief.GetHeight(x, y) != 0.0f ? 1 : 0;
        return n;
    }

    TestMaterial material{10.0};
    ServicesDouble services;
    SettingsScope settings;
    rlfDrawableRelief relief;
    mcToolpath toolpath;
    mcToolpathOutputData data;
};

// The distance from the cell corner to the segment in the plane.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double vx = bx - ax, vy = by - ay;
    const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

} // namespace

TEST_F(SimulationFixture, LevelVBitLineCutsTheExactGroove)
{
    Run({Move(0, 5, 10, 5), Move(4, 5, 10, -1), Move(1, 15, 10, -1), Move(5, 15, 10, 5)})->End();
    int cut = 0;
    for (int row = 0; row < 200; ++row) {
        for (int col = 0; col < 200; ++col) {
            // The cone swept along the segment: depth 1 less cot 30 per unit
            // of distance, never above the top.
            const double d = SegmentDistance(col * 0.1, row * 0.1, 5, 10, 15, 10);
            const double groove = std::min(0.0, -1.0 + d * kCot30);
            const float h = relief.GetHeight(col, row);
            if (groove >= 0.0) {
                EXPECT_EQ(h, 0.0f) << col << "," << row;
                continue;
            }
            ++cut;
            EXPECT_NEAR(h, groove, 2e-4) << col << "," << row;
        }
    }
    EXPECT_GT(cut, 1000);
}

TEST_F(SimulationFixture, SlopingLineStaysWithinHalfAStampGapOfItsCone)
{
    const double z0 = -0.2, z1 = -1.5;
    Run({Move(0, 5, 10, 5), Move(4, 5, 10, z0), Move(1, 15, 10, z1), Move(5, 15, 10, 5)})->End();
    // Stamps every mean cell size along the plan length; the one before the
    // end is left out, so the largest gap is two steps.
    const double length = 10.0;
    const int k = static_cast<int>(length / 0.1 + 0.5);
    const double gap = 2.0 * length / k;
    int cut = 0;
    for (int row = 80; row <= 120; ++row) {
        for (int col = 30; col <= 170; ++col) {
            const double px = col * 0.1, py = row * 0.1;
            // The swept cone: the lowest cone over the segment, by ternary
            // search of the convex height along it.
            const auto cone = [&](double t) {
                return z0 + (z1 - z0) * t + kCot30 * std::hypot(px - (5 + 10 * t), py - 10);
            };
            double lo = 0.0, hi = 1.0;
            for (int i = 0; i < 200; ++i) {
                const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
                (cone(a) < cone(b) ? hi : lo) = cone(a) < cone(b) ? b : a;
            }
            const double exact = std::min({0.0, cone(0.0), cone(1.0), cone((lo + hi) / 2)});
            const float h = relief.GetHeight(col, row);
            EXPECT_GE(h, exact - 2e-4) << "deeper than the cone at " << col << "," << row;
            EXPECT_LE(h, exact + gap / 2 * kCot30 + 2e-4) << col << "," << row;
            cut += h < 0.0f ? 1 : 0;
        }
    }
    EXPECT_GT(cut, 1000);
}

TEST_F(SimulationFixture, WhichMovesStampAndReport)
{
    struct Case {
        const char* name;
        std::vector<mcToolpathMove> moves;
        bool cuts;
        double distance;
        int reports;
    };
    const Case cases[] = {
        {"a rapid above the top", {Move(0, 5, 5, 5)}, false, 0.0, 0},
        {"a rapid that dips below the top", {Move(0, 5, 5, 5), Move(0, 8, 5, -0.5)}, true, std::hypot(3.0, 5.5), 1},
        {"a plunge to where the tool is", {Move(0, 5, 5, 5), Move(4, 5, 5, -0.5), Move(4, 5, 5, -0.5)}, true, 5.5, 2},
        {"a retract after a feed",
         {Move(0, 5, 5, 5), Move(4, 5, 5, -0.5), Move(1, 8, 5, -0.5), Move(5, 8, 5, 5)},
         true,
         8.5,
         2},
        {"a retract after a plunge", {Move(0, 5, 5, 5), Move(4, 5, 5, -0.5), Move(5, 5, 5, 5)}, true, 11.0, 2},
    };
    for (const Case& c : cases) {
        relief.Fill(0.0f, true);
        services.bar = {};
        const auto receiver = Run(c.moves);
        EXPECT_EQ(ChangedCells() > 0, c.cuts) << c.name;
        EXPECT_NEAR(receiver->Distance(), c.distance, 1e-5) << c.name;
        EXPECT_EQ(services.bar.reports, c.reports) << c.name;
    }
    // A feed after the retract-after-feed case does not stamp the start
    // again; an arc is refused.
    const auto receiver = Run({Move(0, 5, 5, 5)});
    EXPECT_FALSE(receiver->OutputMove(Move(2, 6, 6, -1), false));
    EXPECT_FALSE(receiver->Supports(mcToolpathOutput::kArcs));
}

// Feeds are the total; the other moves add to the distance, so the bar
// reaches 100 before the end. Cancel stops at the first report after it.
TEST_F(SimulationFixture, ProgressOfTheFeedLengthAndCancel)
{
    ByteBuilder b;
    Point(b, MoveStartPoint, 0, 0, 20);
    Rec(b, MoveRapid, 0, 0, 20, 5, 10, 5);
    Rec(b, MovePlunge, 5, 10, 5, 5, 10, -1);
    Rec(b, MoveFeed, 5, 10, -1, 15, 10, -1);
    Rec(b, MoveRetract, 15, 10, -1, 15, 10, 5);
    Rec(b, MovePlunge, 15, 10, 5, 15, 10, -1);
    Rec(b, MoveRetract, 15, 10, -1, 15, 10, 5);
    Point(b, MoveEnd, 0, 0, 20);
    std::unique_ptr<mcToolpath> path = ToolpathWith(b.bytes());
    ASSERT_TRUE(path->SetToolCopy(toolpath.GetTool()));
    path->PosData() = toolpath.GetPosData();
    const SinkMakerScope maker;

    ASSERT_TRUE(path->Simulate(&relief, nullptr, nullptr, material.Block()));
    // 6 of plunge = 60 %, then the feed: 160 %, the retract and plunge on.
    EXPECT_EQ(services.bar.percents, (std::vector<int>{60, 160, 220, 280}));
    EXPECT_FALSE(services.bar.alive);
    EXPECT_EQ(services.enables, (std::vector<bool>{false, true}));
    EXPECT_EQ(services.titles, (std::vector<QString>{QStringLiteral("Simular trayectoria de herramienta")}));

    relief.Fill(0.0f, true);
    services.bar = {};
    services.bar.cancelAfter = 1;
    EXPECT_FALSE(path->Simulate(&relief, nullptr, nullptr, material.Block()));
    EXPECT_EQ(services.bar.percents, (std::vector<int>{60}));
    EXPECT_LT(relief.GetHeight(50, 100), -0.9f) << "the plunge's cut stays";
    EXPECT_EQ(relief.GetHeight(100, 100), 0.0f) << "the feed was not cut";
}

TEST_F(SimulationFixture, AnimationRendersTheChangedRegionAndPumpsAtMostEvery25Ms)
{
    TheSimulationSettings().animate = true;
    TheSimulationSettings().drawTool = true;
    TheSimulationSettings().updateEachRetract = false;
    CameraOnlyView view(100, 100);
    ASSERT_TRUE(view.Fit(relief.GetBoundingBox()));
    services.tickStep = 3;
    std::vector<std::int64_t> pumpTicks;
    services.onPump = [&] { pumpTicks.push_back(services.tick); };
    Run({Move(0, 5, 10, 5), Move(4, 5, 10, -1), Move(1, 15, 10, -1), Move(0, 15, 10, 5), Move(0, 5, 5, 5),
         Move(4, 5, 5, -0.5), Move(1, 5, 15, -0.5), Move(5, 5, 15, 5)},
        &view)
        ->End();
    ASSERT_FALSE(view.swaps.empty());
    EXPECT_EQ(view.swaps.front(), (k3dRect{0, 0, 100, 100})) << "the first render is the whole view";
    EXPECT_GT(view.copies.size(), 2u);
    EXPECT_FALSE(view.toolPositions.empty());
    ASSERT_GT(pumpTicks.size(), 1u);
    for (std::size_t i = 1; i < pumpTicks.size(); ++i)
        EXPECT_GE(pumpTicks[i] - pumpTicks[i - 1], mcToolpathProgressMonitor::kPumpInterval);
    EXPECT_EQ(view.redraws, 1) << "the end redraws the whole material";
    EXPECT_EQ(view.stripChanges, (std::vector<bool>{false, true}));

    // Without animation: no render during the run, one redraw at the end.
    TheSimulationSettings().animate = false;
    CameraOnlyView still(100, 100);
    ASSERT_TRUE(still.Fit(relief.GetBoundingBox()));
    Run({Move(0, 5, 10, 5), Move(4, 5, 10, -1), Move(1, 15, 10, -1), Move(5, 15, 10, 5)}, &still)->End();
    EXPECT_TRUE(still.copies.empty());
    EXPECT_TRUE(still.swaps.empty());
    EXPECT_TRUE(still.toolPositions.empty());
    EXPECT_EQ(still.redraws, 1);
}

TEST_F(SimulationFixture, TheTimeTakenWithAScriptedClock)
{
    TheSimulationSettings().showTime = true;
    // Calibration (start, stop), then the run's start and its stop 1.5 s
    // later at 1000 counts per second.
    services.perf.readings = {0, 0, 100, 1600};
    utRecordingMessageSink sink;
    Run({Move(0, 5, 10, 5)})->End();
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, QStringLiteral(" Time taken = 1.50 seconds\n"));
}

TEST(PerfTimer, StopsResumesAndTakesOffItsOverhead)
{
    ScriptedPerfClock clock;
    // Calibration measures an overhead of 2.
    clock.readings = {5, 7, 100, 110, 150, 170, 200};
    utPerfTimer timer(&clock);
    timer.Calibrate(true);   // starts at 100
    timer.Stop();            // 10 elapsed, less 2
    EXPECT_DOUBLE_EQ(timer.GetSeconds(), 0.008);
    timer.Start();           // resumes at 150 with 8 already counted
    timer.Stop();            // 170: 28 elapsed, less 2
    EXPECT_DOUBLE_EQ(timer.GetSeconds(), 0.026);
    timer.Stop();            // not running: nothing
    EXPECT_DOUBLE_EQ(timer.GetSeconds(), 0.026);
    // A running timer reads and keeps running.
    ScriptedPerfClock running;
    running.readings = {0, 0, 10, 30, 60};
    utPerfTimer live(&running);
    live.Calibrate(true);
    EXPECT_DOUBLE_EQ(live.GetSeconds(), 0.02);
    EXPECT_DOUBLE_EQ(live.GetSeconds(), 0.05);
}
