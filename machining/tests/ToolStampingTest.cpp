// Stamping tools into a height grid: points, moves along a line, level
// moves swept as a band, the per-kind profiles, contact heights, the
// refusal of zero steps, and the display wireframes.

#include "machining/mcBallNoseTool.h"
#include "machining/mcEndMillTool.h"
#include "machining/mcEngravingTool.h"
#include "machining/mcRadiusedEngravingTool.h"
#include "machining/mcStampMonitor.h"
#include "machining/mcVBitTool.h"
#include "geometry/rlfRelief.h"
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace dz::machining;

namespace {

mcMovePoint At(float x, float y, float z)
{
    mcMovePoint p;
    p.x = x;
    p.y = y;
    p.z = z;
    p.a = 0;
    return p;
}

class RecordingMonitor : public mcStampMonitor {
public:
    void OnStampPoint(const mcMovePoint& tip, float radius) override { points.push_back({tip, radius}); }
    void OnStampSegment(const mcMovePoint& start, const mcMovePoint& end, float radius) override
    {
        segments.push_back({start, end, radius});
    }
    void Flush() override { ++flushes; }

    struct Point {
        mcMovePoint tip;
        float radius;
    };
    struct Segment {
        mcMovePoint start, end;
        float radius;
    };
    std::vector<Point> points;
    std::vector<Segment> segments;
    int flushes = 0;
};

// Material at height 0 over cells of the given size from the origin.
std::unique_ptr<rlfRelief> Sheet(int cells, float cellSize)
{
    auto grid = std::make_unique<rlfRelief>(cells, cells, cells * cellSize, cells * cellSize);
    grid->Fill(0.0f, true);
    return grid;
}

// The fast square root is good to about one part in 2^16.
constexpr float kRootTolerance = 1e-4f;

TEST(ToolStamping, VBitAtMinusOneCutsACone)
{
    auto data = MakeData(6, true);
    mcVBitTool vbit(90, *data);
    auto grid = Sheet(40, 0.125f);
    RecordingMonitor monitor;
    ASSERT_TRUE(vbit.BeginStamping(grid.get(), &monitor));
    const mcMovePoint tip = At(2.5f, 2.5f, -1.0f);
    const float r = vbit.StampAtPoint(tip, 0.0f, true, *grid);
    // Where the cone meets the top: 1 / slope.
    EXPECT_NEAR(r, 1.0f, 1e-3f);
    EXPECT_EQ(grid->GetHeight(20, 20), -1.0f);
    EXPECT_NEAR(grid->GetHeight(21, 20), -0.875f, kRootTolerance);
    EXPECT_NEAR(grid->GetHeight(20, 19), -0.875f, kRootTolerance);
    EXPECT_NEAR(grid->GetHeight(21, 21), -1.0f + 0.125f * std::sqrt(2.0f), kRootTolerance);
    EXPECT_NEAR(grid->GetHeight(24, 20), -0.5f, kRootTolerance);
    EXPECT_NEAR(grid->GetHeight(20, 27), -0.125f, kRootTolerance);
    // Beyond the radius the material is untouched.
    EXPECT_EQ(grid->GetHeight(29, 20), 0.0f);
    EXPECT_EQ(grid->GetHeight(26, 26), 0.0f);
    ASSERT_EQ(monitor.points.size(), 1u);
    EXPECT_EQ(monitor.points[0].radius, r);
    EXPECT_TRUE(vbit.EndStamping());
    EXPECT_EQ(monitor.flushes, 1);
}

TEST(ToolStamping, PointStampsThatChangeNothing)
{
    auto data = MakeData(6, true);
    mcBallNoseTool ball(*data);
    auto grid = Sheet(20, 0.5f);
    RecordingMonitor monitor;
    ASSERT_TRUE(ball.BeginStamping(grid.get(), &monitor));
    // Above the top: nothing, radius 0.
    EXPECT_EQ(ball.StampAtPoint(At(5, 5, 0.5f), 0.0f, true, *grid), 0.0f);
    // Wholly outside the grid: nothing, but the radius all the same.
    EXPECT_NEAR(ball.StampAtPoint(At(-20, 5, -1), 0.0f, true, *grid), std::sqrt(5.0f), 0.01f);
    EXPECT_NEAR(ball.StampAtPoint(At(1e30f, 5, -1), 0.0f, true, *grid), std::sqrt(5.0f), 0.01f);
    // Deeper than the tool is tall: the full radius.
    EXPECT_EQ(ball.StampAtPoint(At(-20, 5, -50), 0.0f, true, *grid), 3.0f);
    float lo = 0, hi = 0;
    ASSERT_TRUE(grid->GetZRange(lo, hi));
    EXPECT_EQ(lo, 0.0f);
    EXPECT_TRUE(monitor.points.empty());
}

TEST(ToolStamping, CellsWithoutMaterialAreNeverLowered)
{
    auto data = MakeData(6, true);
    mcEndMillTool endMill(*data, 0, false);
    auto grid = Sheet(20, 0.5f);
    grid->SetCell(10, 10, kNoHeight);
    ASSERT_TRUE(endMill.BeginStamping(grid.get(), nullptr));
    endMill.StampAtPoint(At(5, 5, -2), 0.0f, true, *grid);
    EXPECT_TRUE(rlfRelief::IsNoData(grid->GetHeight(10, 10)));
    EXPECT_EQ(grid->GetHeight(11, 10), -2.0f);
    EXPECT_EQ(grid->GetHeight(10, 15), -2.0f);  // the whole disc at the tip height
    EXPECT_EQ(grid->GetHeight(10, 17), 0.0f);
}

// The cross-section of a groove cut by a 6 mm ball nose at depth 1 along
// y = 5: the sphere, as wide as the ball is at the top.
void ExpectBallGroove(const rlfRelief& grid, int col)
{
    for (int row = 0; row < grid.GetRows(); ++row) {
        const float d = std::fabs(static_cast<float>(row) * grid.GetCellY() - 5.0f);
        const float h = grid.GetHeight(col, row);
        if (d < std::sqrt(5.0f) - 0.05f) {
            EXPECT_NEAR(h, -1.0f + 3.0f - std::sqrt(9.0f - d * d), 0.01f) << "row " << row;
        } else if (d > std::sqrt(5.0f) + 0.05f) {
            EXPECT_EQ(h, 0.0f) << "row " << row;
        }
    }
}

TEST(ToolStamping, BallNoseLevelMoveIsSweptAsABand)
{
    auto data = MakeData(6, true);
    mcBallNoseTool ball(*data);
    auto grid = Sheet(40, 0.25f);
    RecordingMonitor monitor;
    ASSERT_TRUE(ball.BeginStamping(grid.get(), &monitor));
    const float r = ball.StampMove(At(2, 5, -1), At(6, 5, -1), true, 0.0f, true, *grid);
    EXPECT_NEAR(r, std::sqrt(5.0f), 0.01f);
    ASSERT_EQ(monitor.segments.size(), 1u);
    EXPECT_EQ(monitor.segments[0].radius, r);
    // The two end stamps.
    EXPECT_EQ(monitor.points.size(), 2u);
    ExpectBallGroove(*grid, 16);  // halfway, from the band
    ExpectBallGroove(*grid, 24);  // at the end, from the end stamp
    // The round end beyond the move.
    EXPECT_NEAR(grid->GetHeight(28, 20), -1.0f + 3.0f - std::sqrt(8.0f), kRootTolerance);
    EXPECT_EQ(grid->GetHeight(34, 20), 0.0f);
}

TEST(ToolStamping, BallNoseAlongASlopingLine)
{
    auto data = MakeData(6, true);
    mcBallNoseTool ball(*data);
    auto grid = Sheet(40, 0.25f);
    RecordingMonitor monitor;
    ASSERT_TRUE(ball.BeginStamping(grid.get(), &monitor));
    // From depth 0.5 down to depth 1 along y = 5: stamped point by point.
    ball.StampMove(At(2, 5, -0.5f), At(8, 5, -1), true, 0.0f, true, *grid);
    EXPECT_TRUE(monitor.segments.empty());
    EXPECT_EQ(monitor.points.size(), 24u);  // 6 / 0.25: start, 22 between, end
    ExpectBallGroove(*grid, 32);
    // Halfway the groove is 0.75 deep.
    EXPECT_NEAR(grid->GetHeight(20, 20), -0.75f, 0.02f);
}

TEST(ToolStamping, EndMillLevelMovesAreStampedAsPoints)
{
    auto data = MakeData(6, true);
    mcEndMillTool endMill(*data, 0, false);
    auto grid = Sheet(40, 0.25f);
    RecordingMonitor monitor;
    ASSERT_TRUE(endMill.BeginStamping(grid.get(), &monitor));
    endMill.StampMove(At(2, 5, -1), At(8, 5, -1), false, 0.0f, true, *grid);
    EXPECT_TRUE(monitor.segments.empty());
    EXPECT_EQ(monitor.points.size(), 23u);  // no start stamp
    for (int col = 8; col <= 32; ++col)
        EXPECT_EQ(grid->GetHeight(col, 20), -1.0f) << col;
}

// Tiles cover the grid with a spare row and column of tiles, so a window
// that ran one column past the grid would write into the spare tile without
// any sanitizer noticing; the packed block shows it, since every written
// tile is stored whole.
TEST(ToolStamping, StampAtTheLastColumnIsClippedToTheGrid)
{
    auto data = MakeData(2, true);
    mcEndMillTool endMill(*data, 0, false);
    auto grid = Sheet(16, 0.5f);  // one tile of cells and its spares
    const std::int64_t untouched = grid->PackedSize();
    // Everything stamped stays in tile (0, 0): it becomes one full tile.
    const std::int64_t oneFullTile = untouched - 5 + 1 + 4 * 256;

    int col0 = -1, col1 = -1, row0 = -1, row1 = -1;
    ASSERT_TRUE(mcTool::ClipToGrid(15, 8, 2, *grid, col0, col1, row0, row1));
    EXPECT_EQ(col0, 13);
    EXPECT_EQ(col1, 15);
    EXPECT_EQ(row0, 6);
    EXPECT_EQ(row1, 10);
    ASSERT_TRUE(mcTool::ClipToGrid(16, 15, 1, *grid, col0, col1, row0, row1));
    EXPECT_EQ(col1, 15);
    EXPECT_EQ(row1, 15);
    EXPECT_FALSE(mcTool::ClipToGrid(18, 8, 2, *grid, col0, col1, row0, row1));

    ASSERT_TRUE(endMill.BeginStamping(grid.get(), nullptr));
    // The tip half a cell beyond the last column still reaches it.
    endMill.StampAtPoint(At(7.75f, 4, -1), 0.0f, true, *grid);
    EXPECT_EQ(grid->GetHeight(15, 8), -1.0f);
    EXPECT_EQ(grid->GetHeight(14, 8), -1.0f);
    EXPECT_EQ(grid->GetHeight(12, 8), 0.0f);
    EXPECT_EQ(grid->PackedSize(), oneFullTile);

    // A window handed in unclipped is clamped by the cell loop itself.
    EXPECT_TRUE(endMill.StampIntoGrid(At(7.5f, 2, -2), 12, 19, 2, 6, 1.0, *grid));
    EXPECT_EQ(grid->GetHeight(15, 4), -2.0f);
    EXPECT_EQ(grid->PackedSize(), oneFullTile);
}

TEST(ToolStamping, ShortMoveIsStampedAtItsEndsOnly)
{
    auto data = MakeData(6, true);
    mcVBitTool vbit(90, *data);
    auto grid = Sheet(40, 0.25f);
    RecordingMonitor monitor;
    ASSERT_TRUE(vbit.BeginStamping(grid.get(), &monitor));
    // 1.5 steps: k = 2, no point between.
    vbit.StampMove(At(5, 5, -1), At(5.375f, 5, -1), true, 0.0f, true, *grid);
    ASSERT_EQ(monitor.points.size(), 2u);
    EXPECT_EQ(monitor.points[0].tip.x, 5.0f);
    EXPECT_EQ(monitor.points[1].tip.x, 5.375f);
    // The start is stamped only below the top.
    monitor.points.clear();
    vbit.StampMove(At(5, 5, 0), At(5.375f, 5, -1), true, 0.0f, true, *grid);
    EXPECT_EQ(monitor.points.size(), 1u);
}

TEST(ToolStamping, KindProfiles)
{
    auto data = MakeData(6, true);
    const mcMovePoint tip = At(5, 5, -2);
    // Flat radius 1, 90 degrees: flat to 1, then the cone.
    mcEngravingTool engraving(90, 2, *data);
    auto grid = Sheet(40, 0.25f);
    engraving.StampIntoGrid(tip, 0, 39, 0, 39, 9.0, *grid);
    EXPECT_EQ(grid->GetHeight(23, 20), -2.0f);
    EXPECT_NEAR(grid->GetHeight(26, 20), -1.5f, kRootTolerance);
    // Tip radius 1 at 90 degrees: the sphere to the tangent radius, then
    // the cone.
    mcRadiusedEngravingTool cone(90, 1, *data);
    grid = Sheet(40, 0.25f);
    cone.StampIntoGrid(tip, 0, 39, 0, 39, 9.0, *grid);
    EXPECT_NEAR(grid->GetHeight(22, 20), -2.0f + 1.0f - std::sqrt(0.75f), kRootTolerance);
    EXPECT_NEAR(grid->GetHeight(28, 20), -2.0f + (2.0f - cone.GetTangentRadius()) + cone.GetTangentHeight(),
                kRootTolerance);
    // Windows reaching outside the grid are clamped.
    grid = Sheet(10, 0.25f);
    EXPECT_TRUE(cone.StampIntoGrid(At(0, 0, -1), -100, 100, -100, 100, 1.0, *grid));
    EXPECT_FALSE(cone.StampIntoGrid(At(0, 0, -1), 20, 30, 20, 30, 1.0, *grid));
}

TEST(ToolStamping, ContactHeight)
{
    auto data = MakeData(6, true);
    mcBallNoseTool ball(*data);
    auto grid = Sheet(40, 0.25f);
    grid->SetCell(22, 20, 1.0f);  // a bump 0.5 from the point
    grid->SetCell(20, 20, kNoHeight);
    // The ball rests on the bump: 1 - (3 - sqrt(9 - 0.25)).
    const float expected = 1.0f - (3.0f - std::sqrt(8.75f));
    EXPECT_NEAR(ball.GetGridContactHeight(5, 5, kNoHeight, 0, 39, 0, 39, 9.0, *grid), expected, kRootTolerance);
    // A floor above every candidate wins.
    EXPECT_EQ(ball.GetGridContactHeight(5, 5, 2.0f, 0, 39, 0, 39, 9.0, *grid), 2.0f);
    // Only cells without material within reach: the floor, or no value.
    auto empty = std::make_unique<rlfRelief>(10, 10, 10, 10);
    EXPECT_EQ(ball.GetGridContactHeight(5, 5, -3.0f, 0, 9, 0, 9, 9.0, *empty), -3.0f);
    EXPECT_EQ(ball.GetGridContactHeight(5, 5, kNoHeight, 0, 9, 0, 9, 9.0, *empty), kNoHeight);
    // The base curve gives the same contact as the sphere.
    mcTool& base = ball;
    EXPECT_NEAR(base.mcTool::GetGridContactHeight(5, 5, kNoHeight, 0, 39, 0, 39, 9.0, *grid), expected, 0.01f);
}

TEST(ToolStamping, ZeroStepsAndTinyCellsAreRefusedOrBounded)
{
    auto data = MakeData(6, true);
    mcBallNoseTool ball(*data);
    auto grid = Sheet(20, 0.5f);
    // Not bound to a grid: no stamping step, nothing stamped.
    EXPECT_EQ(ball.StampMove(At(1, 1, -1), At(9, 9, -1.5f), true, 0.0f, true, *grid), 0.0f);
    EXPECT_EQ(ball.StampAlongLine(At(1, 1, -1), At(9, 9, -1.5f), true, 0.0f, true, *grid, 11.3f), 0.0f);
    float lo = 0, hi = 0;
    ASSERT_TRUE(grid->GetZRange(lo, hi));
    EXPECT_EQ(lo, 0.0f);
    // Grids without cells or with cells of no size cannot be bound.
    rlfRelief reading;
    EXPECT_FALSE(ball.BeginStamping(&reading, nullptr));
    EXPECT_FALSE(ball.BeginStamping(nullptr, nullptr));
    rlfRelief flat(10, 10, 10, 10);
    flat.SetRealSize(0, 10);
    EXPECT_FALSE(ball.BeginStamping(&flat, nullptr));

    // Cells far smaller than the tool: the window is the grid.
    rlfRelief tiny(16, 16, 16e-6f, 16e-6f);
    tiny.Fill(0.0f, true);
    ASSERT_TRUE(ball.BeginStamping(&tiny, nullptr));
    ball.StampAtPoint(At(8e-6f, 8e-6f, -1), 0.0f, true, tiny);
    EXPECT_NEAR(tiny.GetHeight(0, 0), -1.0f, 1e-4f);
    EXPECT_NEAR(tiny.GetHeight(15, 15), -1.0f, 1e-4f);
    // A move far longer than the grid ends in bounded time.
    ball.StampMove(At(0, 0, -1), At(1e30f, 1e30f, -2), true, 0.0f, true, tiny);
    EXPECT_NEAR(tiny.GetHeight(0, 0), -1.0f, 1e-4f);
}

TEST(ToolStamping, DistanceToSegment)
{
    const mcMovePoint a = At(0, 0, 0);
    const mcMovePoint b = At(4, 0, 0);
    EXPECT_EQ(DistanceToSegmentSq(At(2, 3, 0), a, b), 9.0f);
    EXPECT_EQ(DistanceToSegmentSq(At(0, 3, 0), a, b), -1.0f);  // at the start
    EXPECT_EQ(DistanceToSegmentSq(At(4, 3, 0), a, b), -1.0f);  // at the end
    EXPECT_EQ(DistanceToSegmentSq(At(-1, 0, 0), a, b), -1.0f);
    EXPECT_EQ(DistanceToSegmentSq(At(1, 1, 0), a, a), -1.0f);  // no segment
}

TEST(ToolStamping, WireframesTurnAndConvert)
{
    auto data = MakeData(6, true);
    mcEndMillTool endMill(*data, 0, false);
    const std::size_t outlinePoints = 5;
    // Four profiles through the axis, the tip, then up the axis with rings
    // where the outline is at the full radius (3 of its points).
    const std::size_t expected = 4 * 2 * outlinePoints + 1 + 3 * 24;
    const std::vector<gePoint3> first = endMill.GetWireframe(true, false);
    ASSERT_EQ(first.size(), expected);
    EXPECT_EQ(first[1].y, 3.0);  // (R sin 0, R cos 0, 0)
    EXPECT_EQ(first[1].x, 0.0);
    // Advancing walks through the three, turned by 30 and 60 radians.
    const std::vector<gePoint3> second = endMill.GetWireframe(true, true);
    const std::vector<gePoint3> third = endMill.GetWireframe(true, true);
    ASSERT_EQ(second.size(), expected);
    EXPECT_NEAR(second[1].x, 3 * std::sin(30.0), 1e-12);
    EXPECT_NEAR(third[1].x, 3 * std::sin(60.0), 1e-12);
    EXPECT_EQ(endMill.GetWireframe(true, true), first);
    // Asked in inches, the wireframe converts once.
    const std::vector<gePoint3> inches = endMill.GetWireframe(false, false);
    EXPECT_NEAR(inches[1].y, 3 * 0.03937007874, 1e-12);
    EXPECT_NEAR(endMill.GetWireframe(true, false)[1].y, 3.0, 1e-9);
}

// A copy in the same units takes the source's wireframes over instead of
// building them; they must be the ones it would build, all three and in
// both units, for every outline kind.
TEST(ToolStamping, CopiesDrawTheSourcesWireframes)
{
    auto data = MakeData(6, true);
    std::vector<std::unique_ptr<mcTool>> tools;
    tools.push_back(std::make_unique<mcEndMillTool>(*data, 1, false));
    tools.push_back(std::make_unique<mcBallNoseTool>(*data));
    tools.push_back(std::make_unique<mcVBitTool>(60, *data));
    tools.push_back(std::make_unique<mcRadiusedEngravingTool>(90, 1, *data));
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool->GetRuntimeClass()->className);
        std::unique_ptr<mcTool> copy = tool->Clone(true);
        std::unique_ptr<mcTool> copyOfCopy = copy->Clone(true);
        std::unique_ptr<mcTool> inches = tool->Clone(false);
        std::unique_ptr<mcTool> backInMM = inches->Clone(true);
        ASSERT_TRUE(copy && copyOfCopy && inches && backInMM);
        for (int i = 0; i < mcToolDrawState::kWireframeCount; ++i) {
            const std::vector<gePoint3> own = tool->GetWireframe(true, i > 0);
            ASSERT_FALSE(own.empty());
            EXPECT_EQ(copy->GetWireframe(true, i > 0), own);
            EXPECT_EQ(copyOfCopy->GetWireframe(true, i > 0), own);
            const std::vector<gePoint3> viaInches = backInMM->GetWireframe(true, i > 0);
            ASSERT_EQ(viaInches.size(), own.size());
            for (std::size_t k = 0; k < own.size(); ++k) {
                EXPECT_NEAR(viaInches[k].x, own[k].x, 1e-9);
                EXPECT_NEAR(viaInches[k].y, own[k].y, 1e-9);
            }
            EXPECT_EQ(inches->GetWireframe(false, i > 0).size(), own.size());
        }
        // Drawn in inches and back, the source's points may have moved in
        // the last bits: a copy then builds its own.
        tool->GetWireframe(false, false);
        tool->GetWireframe(true, false);
        EXPECT_EQ(tool->Clone(true)->GetWireframe(true, false), copy->GetWireframe(true, false));
    }
}

} // namespace
