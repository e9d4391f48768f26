// V-bit carving checked along every move, not only at its end points: the
// cutter never reaches past the outline by more than 0.005 mm and never
// cuts deeper than the exact V surface (the distance to the outline times
// the cone's slope, capped by the flat depth) by more than the working
// tolerance; a single-pass carving follows that surface within it. Small
// shapes show each way of failing alone (an inside corner of a chevron and
// of a T for the rings next to the walls, a thin S-curve for the curved
// pieces of the carving path); the committed letters show them together.

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "machining/mcCompositeToolpath.h"
#include "machining/mcContourGroupToolpath.h"
#include "machining/mcEndMillTool.h"
#include "tests/support/CarveCheck.h"
#include "tests/support/LetterOutlines.h"
#include "KerfexTestSupport.h"
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

std::unique_ptr<vdContourGroup> Polygon(const std::vector<gePoint2>& points)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    for (std::size_t i = 0; i < points.size(); ++i)
        c->AddLine2D(points[i], points[(i + 1) % points.size()], 1);
    auto group = std::make_unique<vdContourGroup>();
    group->AddTail(std::move(c));
    return group;
}

// An arrowhead: one inside corner, at its notch.
std::unique_ptr<vdContourGroup> Chevron()
{
    return Polygon({{10, 10}, {30, 20}, {10, 30}, {18, 20}});
}

// A bar on a stem: two square inside corners.
std::unique_ptr<vdContourGroup> Tee()
{
    return Polygon({{15, 10}, {19, 10}, {19, 24}, {28, 24}, {28, 28}, {6, 28}, {6, 24}, {15, 24}});
}

// A stroke 1.2 mm wide along a sine wave, its sides flattened into 40
// chords each: the carving path runs between the vertices of one side and
// the chords of the other, along parabolas.
std::unique_ptr<vdContourGroup> ThinS()
{
    constexpr int kChords = 40;
    constexpr double kHalfWidth = 0.6;
    std::vector<gePoint2> left, right;
    for (int i = 0; i <= kChords; ++i) {
        const double t = 20.0 * i / kChords;
        const double slope = 4.0 * M_PI / 20.0 * std::cos(t * M_PI / 10.0);
        const double n = std::hypot(1.0, slope);
        const gePoint2 c{10 + t, 20 + 4.0 * std::sin(t * M_PI / 10.0)};
        left.push_back({c.x - kHalfWidth * slope / n, c.y + kHalfWidth / n});
        right.push_back({c.x + kHalfWidth * slope / n, c.y - kHalfWidth / n});
    }
    std::vector<gePoint2> outline(right.begin(), right.end());
    outline.insert(outline.end(), left.rbegin(), left.rend());
    return Polygon(outline);
}

struct Shape {
    std::string name;
    std::function<std::unique_ptr<vdContourGroup>()> make;
};

std::vector<Shape> Shapes()
{
    std::vector<Shape> shapes = {{"chevron", Chevron}, {"T", Tee}, {"thin S", ThinS}};
    for (LetterFont font : {LetterFont::Sans, LetterFont::Serif})
        for (char letter : CommittedLetters(font))
            shapes.push_back(
                {std::string("letter ") + letter, [=] { return FixtureText(std::string(1, letter), font); }});
    return shapes;
}

std::string Describe(const MoveReport& r)
{
    return std::to_string(r.Walked()) + " moves, " + std::to_string(r.deeper) + " deeper (worst " +
           std::to_string(r.worstDeeper) + "), " + std::to_string(r.offSurface) + " off the surface (worst " +
           std::to_string(r.worstOffSurface) + "), " + std::to_string(r.past) + " past the outline (worst " +
           std::to_string(r.worstPast) + " at " + std::to_string(r.worstPastAt.x) + ", " +
           std::to_string(r.worstPastAt.y) + ")";
}

// The checker itself: a ring 0.5 from the walls round the T's inside corner
// at (19, 24), cut 0.5 deep by a 90-degree V-bit, has every end point at
// its exact depth; cut across the corner as a chord it reaches 0.15 past
// the outline in between, which only the walk along the move sees; cut as
// the arc it passes.
TEST(KerfexAlongMoves, CheckerSeesAChordAcrossAnInsideCorner)
{
    TestMaterial material;
    std::unique_ptr<vdContourGroup> outline = Tee();
    const CarveChecker checker(*outline, Slope(90), 0.5);
    for (const bool arc : {false, true}) {
        SCOPED_TRACE(arc ? "arc" : "chord");
        auto ring = std::make_unique<vdContour>(-1, 0.001);
        ring->AddLine({18.5, 20, -0.5}, {18.5, 24, -0.5}, 1);
        if (arc)
            ring->AddArc({18.5, 24, -0.5}, {19, 24.5, -0.5}, -std::tan(M_PI / 8), 0);
        else
            ring->AddLine({18.5, 24, -0.5}, {19, 24.5, -0.5}, 1);
        ring->AddLine({19, 24.5, -0.5}, {25, 24.5, -0.5}, 1);
        vdContourGroup group;
        group.AddTail(std::move(ring));
        mcToolpathDepths depths;
        depths.AddDepth(0.0);
        mcToolpathPosData pos;
        const mcContourGroupToolpath toolpath("Anillo", VBit(90, 1)->Clone(true), depths, {.groupPasses = true}, &pos,
                                              material.Block(), nullptr, &group, nullptr, 0.001);
        const CarveReport points = checker.Check(toolpath);
        EXPECT_EQ(points.exact, points.points) << "worst " << points.worstError;
        const MoveReport along = checker.CheckAlongMoves(toolpath);
        EXPECT_EQ(along.arcs, arc ? 1 : 0);
        EXPECT_EQ(along.past, arc ? 0 : 1) << Describe(along);
        EXPECT_NEAR(along.worstPast, arc ? 0.0 : 0.5 - 0.5 * std::sqrt(0.5), 0.002);
    }
}

// One pass to the full depth: every move follows the exact surface.
TEST(KerfexAlongMoves, SinglePassFollowsTheExactSurface)
{
    TestMaterial material;
    for (const Shape& shape : Shapes())
        for (double angle : {60.0, 90.0}) {
            SCOPED_TRACE(shape.name + " " + std::to_string(angle));
            std::unique_ptr<vdContourGroup> outline = shape.make();
            auto vbit = VBit(angle, 100.0);
            RegionResult run = Carve(*outline, *vbit, material.Block(), Parameters());
            ASSERT_TRUE(run.toolpath);
            const MoveReport report = CarveChecker(*outline, Slope(angle), 0.0).CheckAlongMoves(*run.toolpath);
            EXPECT_GT(report.Walked(), 0);
            EXPECT_EQ(report.deeper, 0) << Describe(report);
            EXPECT_EQ(report.offSurface, 0) << Describe(report);
            EXPECT_EQ(report.past, 0) << Describe(report);
        }
}

// Flat depths, cut in one pass or in several, by the V-bit alone or with a
// clearance tool for the middle: the rings and bands next to the walls keep
// the cutter inside the outline round the inside corners, and nothing cuts
// below the surface.
TEST(KerfexAlongMoves, FlatAndMultiPassCarvesStayInsideTheOutline)
{
    TestMaterial material;
    auto millData = MakeData(0.8, true, "Fresa 0.8");
    millData->Stepdown = 0.5;
    millData->Stepover = 0.3;
    const mcEndMillTool mill(*millData, 10.0, false);
    for (const Shape& shape : Shapes())
        for (const auto& [stepdown, clearTool] : {std::pair<double, const mcTool*>{100.0, nullptr},
                                                  std::pair<double, const mcTool*>{0.3, nullptr},
                                                  std::pair<double, const mcTool*>{0.3, &mill}}) {
            const std::string name =
                shape.name + " stepdown " + std::to_string(stepdown) + (clearTool ? " with a mill" : "");
            SCOPED_TRACE(name);
            std::unique_ptr<vdContourGroup> outline = shape.make();
            const double flat = 1.0;
            auto vbit = VBit(60, stepdown);
            RegionResult run = Carve(*outline, *vbit, material.Block(), Parameters(flat), clearTool);
            ASSERT_TRUE(run.toolpath);
            const MoveReport report = CarveChecker(*outline, Slope(60), flat).CheckAlongMoves(*run.toolpath);
            EXPECT_GT(report.Walked(), 0);
            EXPECT_EQ(report.deeper, 0) << Describe(report);
            EXPECT_EQ(report.past, 0) << Describe(report);
        }
}

} // namespace
