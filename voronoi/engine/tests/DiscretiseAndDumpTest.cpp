/*
 * Feeds small inputs to the global engine, runs the arc and sampling steps or a whole computation,
 * and compares the counts, dump files and diagram that come out. The tests share one engine and
 * begin with FreshEngine, then add sites; those that call a discretising step directly call
 * ComputeBoundingBox first. Callbacks and sinks are global too, so a test that installs one takes
 * it out again.
 */
#include "voronoi/engine/tests/DiagramChecker.h"

#include "voronoi/engine/VoronoiProgressHook.h"
#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/sites/vdDiscretise.h"
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/tests/EngineTestContext.h"
#include "voronoi/engine/vdEngine.h"
#include "voronoi/engine/vdPhases.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

using namespace vd::engine;

namespace {

// Without this, sites left by an earlier test would enter the counts, and indices such as
// sourceArc 0 would no longer hold.
void FreshEngine()
{
    ResetEngineContext();
    ResetEngine();
    SetFarDistance();
}

// A file that cannot be opened gives an empty string, so a dump that was not written shows up as
// failed counts in the tests.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ArcDiscretisation, AHalfCircleAtOneMicronBecomes1111TouchingPieces)
{
    for (const int direction : {1, -1}) {
        FreshEngine();
        int previous = AddPoint(1, 0);
        AddChainedArc(previous, -1, 0, 0, 0, direction);
        ComputeBoundingBox();
        ApproximateArcsByPolylines(1e-6, 0.0);
        EXPECT_EQ(Engine().arcs.Count(), 0);
        EXPECT_EQ(SavedArcCount(), 1);
        // 1111 is the smallest count that keeps the corners within 1e-6 of the unit circle: 1 /
        // cos(pi / 2222) - 1 is about 0.9995e-6, while 1110 pieces would give about 1.0013e-6. The
        // 1111 corners between the two arc ends make 1112 segments.
        EXPECT_EQ(Engine().points.Count() - 4, 1111);
        EXPECT_EQ(Engine().segments.Count(), 1112);
        const double outer = 1.0 / std::cos(std::numbers::pi / 1111 / 2);
        for (int i = 4; i < Engine().points.Count(); ++i) {
            const PointSite& p = Engine().points[i];
            EXPECT_NEAR(std::hypot(p.x, p.y), outer, 1e-12);
            EXPECT_EQ(p.sourceArc, 0);
            // Clockwise the run goes over the lower half.
            EXPECT_EQ(p.y < 0, direction == -1);
        }
        EXPECT_LT(outer - 1.0, 1e-6);
        EXPECT_EQ(Engine().segments[0].sourceArc, 0);
        // The box must have grown with the corners, which lie outside the circle. The middle one
        // of the 1111 stands straight above or below the centre, at the full outer radius.
        EXPECT_GT(Engine().minY < 0 ? -Engine().minY : Engine().maxY, 1.0);
    }
}

TEST(ArcDiscretisation, CountSplittingAndSamplingLeaveOnlyPolylinesOrPoints)
{
    FreshEngine();
    int previous = AddPoint(1, 0);
    AddChainedArc(previous, 0, 1, 0, 0, 1);
    ComputeBoundingBox();
    SplitArcsByCount(1);
    EXPECT_EQ(Engine().arcs.Count(), 0);
    EXPECT_GE(Engine().segments.Count(), 3);

    FreshEngine();
    previous = AddPoint(0, 0);
    AddChainedSegment(previous, 10, 0);
    AddChainedSegment(previous, 10, 0.5); // shorter than the step: no points
    ComputeBoundingBox();
    SampleSitesAsPoints(1);
    EXPECT_EQ(Engine().segments.Count(), 0);
    EXPECT_EQ(Engine().arcs.Count(), 0);
    // Step 1 along the long segment: 8 points below 9, one more at 9.
    EXPECT_EQ(Engine().points.Count() - 5, 9);
}

TEST(SitesDump, AClosedSquareGivesFourPointsAndFourSegments)
{
    FreshEngine();
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "dz-sites-dump.txt";
    int previous = AddPoint(0, 0);
    // Kept apart because previous moves on along the chain; closing on the first point adds no
    // fifth one.
    const int first = previous;
    AddChainedSegment(previous, 2, 0);
    AddChainedSegment(previous, 2, 2);
    AddChainedSegment(previous, 0, 2);
    AddClosingSegment(previous, first);
    vdComputeOptions options;
    options.writeSites = true;
    options.sitesFileName = file.string();
    const char* previousLocale = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, since the string setlocale returns may be overwritten by the next call.
    const std::string keptLocale = previousLocale ? previousLocale : "C";
    // Spanish numbers use a decimal comma, so a dump written by the process locale would show one.
    // If the locale is not installed, the call fails and changes nothing.
    std::setlocale(LC_NUMERIC, "es_ES.UTF-8");
    ComputeVoronoi(options);
    std::setlocale(LC_NUMERIC, keptLocale.c_str());

    std::istringstream dump(ReadFile(file));
    std::filesystem::remove(file);
    int points = 0, segments = 0;
    std::string line;
    while (std::getline(dump, line)) {
        // Counts lines that hold nothing but the type number. The square's coordinates are also 0
        // and 2, so the counts hold only if no coordinate stands alone on a line that way.
        if (line == "2")
            ++points;
        if (line == "0")
            ++segments;
        EXPECT_EQ(line.find(','), std::string::npos) << line;
    }
    EXPECT_EQ(points, 4);
    EXPECT_EQ(segments, 4);
}

TEST(DelaunayDump, TrianglesJoinInputPointsOnly)
{
    FreshEngine();
    for (int i = 0; i < 12; ++i)
        AddPoint(std::cos(i * 2.1) * (1 + i), std::sin(i * 2.1) * (1 + i));
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "dz-delaunay-dump.txt";
    vdComputeOptions options;
    options.pointsOnly = true;
    options.writeDelaunay = true;
    options.delaunayFileName = file.string();
    ComputeVoronoi(options);
    std::istringstream dump(ReadFile(file));
    std::filesystem::remove(file);
    std::string line;
    std::getline(dump, line);
    EXPECT_EQ(line, "12");
    // Skips to the heading. If it is missing, the stream runs out, no triangle is read and the
    // count at the end fails.
    while (std::getline(dump, line) && line != "Delaunay triangles:") {
    }
    int triangles = 0;
    int a, b, c;
    while (dump >> a >> b >> c) {
        ++triangles;
        for (const int i : {a, b, c}) {
            EXPECT_GE(i, 0);
            EXPECT_LT(i, 12);
        }
    }
    // 12 points in general position: 2n - 2 - hull triangles, at least n - 2.
    EXPECT_GE(triangles, 10);
}

struct CancelAfter {
    int calls = 0;
    int stopAt = 0;
};

// Returns 1 to go on and 0 to stop. With stopAt 3 the answers are 1, 1, 0, and any later call
// would be refused as well.
int Cancel(void* user, int)
{
    auto* cancel = static_cast<CancelAfter*>(user);
    return ++cancel->calls >= cancel->stopAt ? 0 : 1;
}

TEST(ComputationPhases, ACancelEndsInAnAbortAndLeavesTheEngineCleanForTheNextComputation)
{
    FreshEngine();
    // Integer division makes 40 rows of 50 points, each row shifted by 0.05 against the one
    // before.
    for (int i = 0; i < 2000; ++i)
        AddPoint(i % 50 + 0.001 * i, i / 50);
    CancelAfter cancel{0, 3};
    dz::voronoi::SetVoronoiProgressCallback(&Cancel, &cancel, kVoronoiProgressInterval);
    std::string text;
    SetVoronoiDiagnosticSink([&](vdStream, const std::string& t) { text += t; });
    EXPECT_THROW(ComputeVoronoi(vdComputeOptions{}), VoronoiAbortError);
    SetVoronoiDiagnosticSink({});
    // Exactly 3 shows that the callback was not asked again after it had refused.
    EXPECT_EQ(cancel.calls, 3);
    EXPECT_EQ(Engine().restartCount, 10000);
    EXPECT_EQ(text.find("restart #"), std::string::npos);
    EXPECT_EQ(Engine().nodes.Count(), 0);
    EXPECT_FALSE(Engine().restartRequested);
    // Must come before the next computation: the counter already stands at 3, so the next call to
    // Cancel would refuse at once.
    dz::voronoi::ClearVoronoiProgressCallback();

    // Uses ResetEngine alone rather than FreshEngine, so that the second computation runs on the
    // context the abort left behind.
    ResetEngine();
    for (int i = 0; i < 300; ++i)
        AddPoint(std::cos(i) * i, std::sin(i) * i);
    ClearRestart();
    ComputeVoronoi(vdComputeOptions{});
    const DiagramCheckResult check = CheckDiagram();
    EXPECT_TRUE(check.Ok()) << check.Summary();
}

TEST(ComputationPhases, OnlyOnePointGivesTheInitialDiagram)
{
    FreshEngine();
    AddPoint(3, 4);
    bool finished = false;
    ComputeVD(vdComputeOptions{}, finished);
    EXPECT_TRUE(finished);
    // With all 8 nodes and 12 edges live, the Euler relation that CheckDiagram tests asks for 6
    // faces.
    EXPECT_EQ(Engine().nodes.Count(), 8);
    EXPECT_EQ(Engine().edges.Count(), 12);
    const DiagramCheckResult check = CheckDiagram();
    EXPECT_TRUE(check.Ok()) << check.Summary();
}

} // namespace
