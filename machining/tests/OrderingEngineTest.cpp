// The ordering engine: cell counts, bucketing, chaining and the choice of
// the automatic mode.

#include "machining/mcTPO_Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

mcMovePoint Point(float x, float y, float z = 0)
{
    mcMovePoint p;
    p.x = x;
    p.y = y;
    p.z = z;
    p.a = 0;
    return p;
}

// A short horizontal piece of work from (x, y) to (x + length, y).
std::unique_ptr<mcTPO_Segment> Piece(float x, float y, float length = 1)
{
    auto segment = std::make_unique<mcTPO_Segment>();
    segment->firstPoint = Point(x, y);
    segment->lastPoint = Point(x + length, y);
    segment->box = geBox2(x, y, x + length, y);
    return segment;
}

struct Segments {
    std::vector<std::unique_ptr<mcTPO_Segment>> owned;
    std::vector<mcTPO_Segment*> array;
    mcTPO_Segment* Add(std::unique_ptr<mcTPO_Segment> s)
    {
        owned.push_back(std::move(s));
        array.push_back(owned.back().get());
        return array.back();
    }
};

TEST(OrderingEngine, NoSegmentsSucceedsWithoutAGrid)
{
    mcTPO_Engine engine;
    std::vector<mcTPO_Segment*> none;
    EXPECT_TRUE(engine.Order(&none, mcTPO_Engine::kAutomatic, Point(0, 0), 5.0));
    EXPECT_FALSE(engine.GetOrderedSegments().has_value());
    EXPECT_EQ(engine.TourLength(Point(0, 0)), mcTPO_Engine::kNoTour);
    EXPECT_FALSE(engine.Order(nullptr, mcTPO_Engine::kByColumns, Point(0, 0), 0));
}

TEST(OrderingEngine, FewSegmentsAreChainedByNearestNeighbourInOneCell)
{
    Segments s;
    auto* far = s.Add(Piece(10, 0));
    auto* near = s.Add(Piece(1, 0));
    auto* middle = s.Add(Piece(4, 0));
    mcTPO_Engine engine;
    ASSERT_TRUE(engine.Order(&s.array, mcTPO_Engine::kByRows, Point(0, 0), 0));
    EXPECT_EQ(engine.Grid()->CellCount(), 1);
    EXPECT_EQ(*engine.GetOrderedSegments(), (std::vector<mcTPO_Segment*>{near, middle, far}));
    // The caller's array keeps its order.
    EXPECT_EQ(s.array[0], far);
}

TEST(OrderingEngine, TiesGoToTheEarlierSegment)
{
    Segments s;
    auto* first = s.Add(Piece(2, 0));
    auto* second = s.Add(Piece(-2, 0, -1));
    mcTPO_Engine engine;
    ASSERT_TRUE(engine.Order(&s.array, mcTPO_Engine::kByColumns, Point(0, 0), 0));
    EXPECT_EQ(engine.GetOrderedSegments()->front(), first);
    (void)second;
}

TEST(OrderingEngine, TrimmedMeanDropsTheOuterTenths)
{
    EXPECT_EQ(mcTPO_Engine::TrimmedMean({}), 0.0);
    EXPECT_EQ(mcTPO_Engine::TrimmedMean({5}), 5.0);
    EXPECT_EQ(mcTPO_Engine::TrimmedMean({3, 1, 2}), 2.0);
    // Ten values: the smallest and the largest are dropped.
    EXPECT_EQ(mcTPO_Engine::TrimmedMean({100, 1, 1, 1, 1, 1, 1, 1, 1, -50}), 1.0);
}

TEST(OrderingEngine, CellCountsFollowTheTypicalSize)
{
    Segments s;
    for (int i = 0; i < 10; ++i)
        s.Add(Piece(static_cast<float>(i * 3), 0, 2));
    geBox2 box;
    for (auto* seg : s.array)
        box.Merge(seg->box);
    int nx = 0, ny = 0;
    mcTPO_Engine::ComputeCellCounts(s.array, box, nx, ny);
    // Width 29, mean width 2: 29 / 3 + 0.5 -> 10. Every box is flat in Y,
    // so the mean height is 0 and one row is used.
    EXPECT_EQ(nx, 10);
    EXPECT_EQ(ny, 1);
}

TEST(OrderingEngine, CellCountsAreCappedAt200)
{
    Segments s;
    for (int i = 0; i < 10; ++i)
        s.Add(Piece(static_cast<float>(i * 10000), static_cast<float>(i * 10000), 0.001f));
    for (auto* seg : s.array)
        seg->box = geBox2(seg->firstPoint.x, seg->firstPoint.y, seg->firstPoint.x + 0.001, seg->firstPoint.y + 0.001);
    geBox2 box;
    for (auto* seg : s.array)
        box.Merge(seg->box);
    int nx = 0, ny = 0;
    mcTPO_Engine::ComputeCellCounts(s.array, box, nx, ny);
    EXPECT_EQ(nx, 200);
    EXPECT_EQ(ny, 200);
}

// A first point on the edge between two cells goes to the cell that comes
// first in the walk. In a 2 x 2 grid, mode 0 walks the left column bottom to
// top and then the right column top to bottom; mode 1 walks the bottom row
// left to right and then the top row right to left. A point on the vertical
// edge in the top row therefore lands left in mode 0 and right in mode 1.
TEST(OrderingEngine, BorderPointsGoToTheFirstCellOfTheWalk)
{
    mcTPO_Grid byColumns(geBox2(0, 0, 10, 10), 2, 2, mcTPO_Engine::kByColumns);
    mcTPO_Grid byRows(geBox2(0, 0, 10, 10), 2, 2, mcTPO_Engine::kByRows);
    const geBox2 bottomLeft = byColumns.CellOrder()[0]->box;
    auto onEdge = Piece(static_cast<float>(bottomLeft.maxX), 7.5f);
    ASSERT_EQ(static_cast<double>(onEdge->firstPoint.x), bottomLeft.maxX) << "edge not representable";
    byColumns.AddSegment(onEdge.get());
    byRows.AddSegment(onEdge.get());

    auto holder = [](const mcTPO_Grid& grid) {
        for (const mcTPO_Cell* cell : grid.CellOrder()) {
            if (!cell->segments.empty())
                return cell->box;
        }
        return geBox2();
    };
    EXPECT_LT(holder(byColumns).minX, bottomLeft.maxX);  // left cell
    EXPECT_EQ(holder(byRows).minX, bottomLeft.maxX);     // right cell
    EXPECT_GT(holder(byColumns).minY, 4.0);  // both in the top row
    EXPECT_GT(holder(byRows).minY, 4.0);
}

struct PickCase {
    double byColumns, byRows, nearest;
    int expected;
};

class AutomaticModeChoice : public ::testing::TestWithParam<PickCase> {};

TEST_P(AutomaticModeChoice, KeepsTheStrictlyShortestWalk)
{
    const auto& c = GetParam();
    EXPECT_EQ(mcTPO_Engine::PickAutomaticMode(c.byColumns, c.byRows, c.nearest), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AutomaticModeChoice,
                         ::testing::Values(PickCase{10, 12, 9, mcTPO_Engine::kNearestCell},
                                           PickCase{10, 12, 10, mcTPO_Engine::kByColumns},
                                           PickCase{12, 10, 10, mcTPO_Engine::kByRows},
                                           PickCase{10, 10, 11, mcTPO_Engine::kByColumns},
                                           PickCase{11, 10, 12, mcTPO_Engine::kByRows}));

TEST(OrderingEngine, AutomaticModeKeepsEverySegmentOnceAndTheShortestTour)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(0, 100);
    Segments s;
    for (int i = 0; i < 300; ++i)
        s.Add(Piece(coordinate(random), coordinate(random), 1));

    mcTPO_Engine engine;
    double tours[3];
    std::vector<mcTPO_Segment*> orders[3];
    for (int mode = 0; mode < 3; ++mode) {
        ASSERT_TRUE(engine.Order(&s.array, mode, Point(0, 0), 0));
        tours[mode] = engine.TourLength(Point(0, 0));
        orders[mode] = *engine.GetOrderedSegments();
    }
    ASSERT_TRUE(engine.Order(&s.array, mcTPO_Engine::kAutomatic, Point(0, 0), 0));
    EXPECT_DOUBLE_EQ(engine.TourLength(Point(0, 0)), *std::min_element(tours, tours + 3));
    const auto ordered = *engine.GetOrderedSegments();
    // The very order the chosen walk gives on its own.
    EXPECT_EQ(ordered, orders[mcTPO_Engine::PickAutomaticMode(tours[0], tours[1], tours[2])]);
    EXPECT_EQ(ordered.size(), 300u);
    EXPECT_EQ(std::set<mcTPO_Segment*>(ordered.begin(), ordered.end()).size(), 300u);
    EXPECT_GT(engine.Grid()->CellCount(), 1);

    // A limit below every tour fails the ordering.
    EXPECT_FALSE(engine.Order(&s.array, mcTPO_Engine::kAutomatic, Point(0, 0), 1.0));
    EXPECT_FALSE(engine.GetOrderedSegments().has_value());
}

} // namespace
