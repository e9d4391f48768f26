// Pocket clearing: offset and raster clearing of a square with and without
// a profile pass, engraving, the second raster, clearing beside a V-bit,
// the refusals, a cancel, the preview and the "_pkpd" parameter record.

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "cad/veEntityGroup.h"
#include "machining/mcContourGroupToolpath.h"
#include "machining/mcPocketClearing.h"
#include "machining/mcPocketParameterData.h"
#include "machining/mcRampingData.h"
#include "machining/mcVBitTool.h"
#include "tests/support/TestProgress.h"
#include "ToolpathTestSupport.h"
#include "voronoi/VoronoiDiagram.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dz::machining;

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// Draws one closed contour counter-clockwise from (x0, y0). Each line starts where the one before
// it ended, so the sides must keep this order for the contour to close. The returned group owns
// the contour and the caller owns the group.
std::unique_ptr<vdContourGroup> Square(double x0, double y0, double size)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine2D({x0, y0}, {x0 + size, y0}, 1);
    c->AddLine2D({x0 + size, y0}, {x0 + size, y0 + size}, 1);
    c->AddLine2D({x0 + size, y0 + size}, {x0, y0 + size}, 1);
    c->AddLine2D({x0, y0 + size}, {x0, y0}, 1);
    auto g = std::make_unique<vdContourGroup>();
    g->AddTail(std::move(c));
    return g;
}

// Holds the inputs of a pocket calculation. The region is turned into a diagram once, on
// construction; a test then changes p and may call Calculate more than once. contours is declared
// before diagram, so it outlives the diagram built from it.
struct Pocket {
    explicit Pocket(std::unique_ptr<vdContourGroup> region = Square(0, 0, 40)) : contours(std::move(region))
    {
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        diagram.Build(contours.get(), vdBuildOptions{});
        EXPECT_FALSE(diagram.failed);
        p.ToolpathName = "Vaciado";
        // With EndMill6 this depth takes two passes, at 1.5 and 3. Tests that need a single pass
        // lower it to 1.
        p.CutDepth = 3;
    }
    std::unique_ptr<mcContourGroupToolpath> Calculate(const mcTool* tool, const mcTool* vbit = nullptr)
    {
        return CalculatePocketToolpath(&diagram, tool, vbit, p, ramping, pos, material.Block(), &preview);
    }

    TestMaterial material;
    std::unique_ptr<vdContourGroup> contours;
    VoronoiDiagram diagram;
    mcPocketParameterData p;
    mcRampingData ramping;
    mcToolpathPosData pos;
    std::unique_ptr<vdContourGroup> preview;
};

// Feeds and their end points.
struct Feed {
    mcMovePoint start;
    mcMovePoint end;
    // Measured in plan only, so a change of z adds nothing.
    double Length() const { return std::hypot(end.x - start.x, end.y - start.y); }
    double Angle() const
    {
        // Folds the direction into the range from 0 up to 180, so a line counts the same whichever
        // way it is cut. From (37, 3) to (3, 3) atan2 gives 180, which becomes 0; straight down
        // gives -90, which becomes 90.
        double a = std::atan2(end.y - start.y, end.x - start.x) * kDegreesPerRadian;
        if (a < 0)
            a += 180;
        return a >= 180 ? a - 180 : a;
    }
};

std::vector<Feed> Feeds(const mcToolpath& toolpath)
{
    std::vector<Feed> feeds;
    // Only feeds are kept; plunges, retracts and the other moves of the walk are dropped, so the
    // boxes, angles and levels below describe cutting moves alone.
    for (mcMoveWalk walk(toolpath.MoveBytes(), {.arcsWhole = false}); !walk.AtEnd(); walk.Next())
        if (walk.Type() == MoveFeed)
            feeds.push_back({walk.Start(), walk.End()});
    return feeds;
}

geBox2 FeedBox(const std::vector<Feed>& feeds)
{
    geBox2 box;
    // Only end points are merged. The start of a closed ring is still covered, because its last
    // feed returns there. No feeds leave the box as constructed.
    for (const Feed& f : feeds)
        box.Merge(gePoint2{f.end.x, f.end.y});
    return box;
}

std::vector<float> Levels(const mcToolpath& toolpath)
{
    std::vector<float> levels;
    // Drops a level only when it repeats the one just before. A toolpath that went back up for the
    // next contour would give -1.5, -3, -1.5, -3, so the result also shows the order in which
    // depths are cut.
    for (const Feed& f : Feeds(toolpath))
        if (levels.empty() || levels.back() != f.end.z)
            levels.push_back(f.end.z);
    return levels;
}

TEST(Pocket, OffsetClearingStaysARadiusInsideAtEveryDepth)
{
    Pocket pocket;
    auto mill = EndMill6();
    std::unique_ptr<mcContourGroupToolpath> toolpath = pocket.Calculate(mill.get());
    ASSERT_TRUE(toolpath);
    EXPECT_TRUE(toolpath->GetGroupPasses());
    EXPECT_TRUE(toolpath->GetLevelByLevel());
    EXPECT_EQ(Levels(*toolpath), (std::vector<float>{-1.5f, -3.0f})) << "all contours at one depth, then the next";
    const geBox2 box = FeedBox(Feeds(*toolpath));
    // The tool centre stays one radius of 3 inside the 40 square: 0 + 3 = 3 and 40 - 3 = 37.
    EXPECT_NEAR(box.minX, 3, 1e-3);
    EXPECT_NEAR(box.maxX, 37, 1e-3);
    EXPECT_NEAR(box.minY, 3, 1e-3);
    EXPECT_NEAR(box.maxY, 37, 1e-3);
    ASSERT_TRUE(pocket.preview);
    // Offsets of 3, 6, 9, 12, 15 and 18 fit before the middle at 20, which makes at least six
    // rings.
    EXPECT_GE(pocket.preview->Count(), 6) << "rings 3 apart from 3 to the middle";
}

TEST(Pocket, RasterWithAndWithoutAProfilePass)
{
    auto mill = EndMill6();
    {
        Pocket pocket;
        pocket.p.CutDepth = 1;
        pocket.p.DoRaster = true;
        pocket.p.ProfileType = mcPocketParameterData::kNoProfile;
        auto toolpath = pocket.Calculate(mill.get());
        ASSERT_TRUE(toolpath);
        // The length limit keeps short moves, such as the links between neighbouring lines, out of
        // the angle check.
        for (const Feed& f : Feeds(*toolpath))
            if (f.Length() > 5) {
                EXPECT_NEAR(f.Angle(), 0.0, 1e-3) << "only raster lines";
            }
        const geBox2 box = FeedBox(Feeds(*toolpath));
        // These are bounds and not exact values: without a profile pass nothing has to run along
        // the limit itself, but no feed may cross it.
        EXPECT_GE(box.minX, 3 - 1e-3);
        EXPECT_LE(box.maxX, 37 + 1e-3);
    }
    {
        // Allowance 0.5, profile last: the raster stops 0.5 further in, then
        // the profile runs at the cutting radius.
        Pocket pocket;
        pocket.p.CutDepth = 1;
        pocket.p.DoRaster = true;
        pocket.p.ProfileType = mcPocketParameterData::kProfileAfterRaster;
        pocket.p.ProfileAllowance = 0.5;
        auto toolpath = pocket.Calculate(mill.get());
        ASSERT_TRUE(toolpath);
        const std::vector<Feed> feeds = Feeds(*toolpath);
        // The split relies on a single depth with the profile cut last: the final four feeds are
        // then the four sides of the profile and everything before them is raster.
        std::vector<Feed> raster(feeds.begin(), feeds.end() - 4);
        const geBox2 inner = FeedBox(raster);
        // The radius of 3 plus the allowance of 0.5 gives 3.5 on one side and 40 - 3.5 = 36.5 on
        // the other.
        EXPECT_NEAR(inner.minX, 3.5, 1e-3);
        EXPECT_NEAR(inner.maxX, 36.5, 1e-3);
        for (auto it = feeds.end() - 4; it != feeds.end(); ++it) {
            // A side of the profile runs from 3 to 37, which is 34 long, and ends at a corner, so
            // its x is one of those two values.
            EXPECT_NEAR(it->Length(), 34, 1e-3) << "the profile's sides";
            EXPECT_TRUE(std::fabs(it->end.x - 3) < 1e-3 || std::fabs(it->end.x - 37) < 1e-3);
        }
    }
}

TEST(Pocket, EngravingFollowsTheVectorsAtItsOwnStepover)
{
    Pocket pocket;
    pocket.p.CutDepth = 1;
    pocket.p.DoRaster = true;
    pocket.p.ProfileType = mcPocketParameterData::kNoProfile;
    pocket.p.DoEngraving = true;
    pocket.p.EngravingStepover = 2;
    auto mill = EndMill6();
    auto toolpath = pocket.Calculate(mill.get());
    ASSERT_TRUE(toolpath);
    const std::vector<Feed> feeds = Feeds(*toolpath);
    const geBox2 box = FeedBox(feeds);
    EXPECT_NEAR(box.minX, 0, 1e-3) << "no boundary offset";
    EXPECT_NEAR(box.maxX, 40, 1e-3);
    // Each comparison adds 0 or 1. Lines across the square are 40 long and links are about one
    // stepover, so a limit of 30 counts the lines alone.
    int lines = 0;
    for (const Feed& f : feeds)
        lines += f.Length() > 30;
    EXPECT_EQ(lines, 20) << "40 mm at a stepover of 2";
}

TEST(Pocket, SecondRasterRunsAtRightAngles)
{
    Pocket pocket;
    pocket.p.CutDepth = 1;
    pocket.p.DoRaster = true;
    pocket.p.Do2ndRaster = true;
    pocket.p.Unidirectional = true;
    pocket.p.RasterAngle = 30;
    pocket.p.ProfileType = mcPocketParameterData::kNoProfile;
    auto mill = EndMill6();
    auto toolpath = pocket.Calculate(mill.get());
    ASSERT_TRUE(toolpath);
    // Adds an angle only when it differs from the last one. Two entries therefore mean that the
    // first raster is finished before the second begins; mixed lines would give more.
    std::vector<double> angles;
    for (const Feed& f : Feeds(*toolpath))
        if (f.Length() > 1 && (angles.empty() || std::fabs(angles.back() - f.Angle()) > 1e-3))
            angles.push_back(f.Angle());
    ASSERT_EQ(angles.size(), 2u);
    EXPECT_NEAR(angles[0], 30, 1e-3);
    EXPECT_NEAR(angles[1], 120, 1e-3);
}

TEST(Pocket, RefusedAndEmptyRegions)
{
    auto mill = EndMill6();
    auto data = MakeData(20, true);
    mcVBitTool vbit(90, *data);
    Pocket pocket;
    EXPECT_FALSE(pocket.Calculate(nullptr)) << "no tool";
    pocket.p.DoRaster = true;
    EXPECT_FALSE(pocket.Calculate(mill.get(), &vbit)) << "a raster beside a V-bit";
    EXPECT_FALSE(pocket.preview);
    VoronoiDiagram unbuilt;
    // p still asks for a raster, but there is no V-bit here, so the refusal comes from the diagram
    // that was never built.
    EXPECT_FALSE(CalculatePocketToolpath(&unbuilt, mill.get(), nullptr, pocket.p, pocket.ramping, pocket.pos, pocket.material.Block(), nullptr));

    // A region narrower than the clearing tool has nothing to clear beside
    // the V-bit: no toolpath at all.
    Pocket narrow(Square(0, 0, 4));
    narrow.p.CutDepth = 2;
    EXPECT_FALSE(narrow.Calculate(mill.get(), &vbit));
    EXPECT_FALSE(narrow.Calculate(mill.get())) << "nor in an offset pocket";
}

TEST(Pocket, CancelledOffsetsGiveNull)
{
    Pocket pocket;
    auto mill = EndMill6();
    // Created after the pocket, so the diagram is already built and the cancel can only fall in
    // the calculation.
    TestProgress progress(1);
    EXPECT_FALSE(pocket.Calculate(mill.get()));
    EXPECT_TRUE(progress.IsCancelled());
    EXPECT_FALSE(pocket.preview);
}

TEST(Pocket, ClearanceToolpathCutsAtTheContoursDepths)
{
    TestMaterial material;
    auto contours = Square(0, 0, 10);
    contours->SetZHeight(-2);
    auto mill = EndMill6();
    mcRampingData ramping;
    mcToolpathPosData pos;
    std::unique_ptr<vdContourGroup> preview = Square(50, 50, 1);
    auto toolpath = MakeClearanceToolpath(*contours, "Limpiar", *mill, -1.5, ramping, pos, material.Block(), &preview);
    ASSERT_TRUE(toolpath);
    EXPECT_EQ(toolpath->GetDepths().GetCount(), 1);
    EXPECT_EQ(toolpath->GetDepths().GetDepth(0), 1.5);
    EXPECT_FALSE(toolpath->GetLevelByLevel());
    // The contours lie at -2 and the cut goes 1.5 below them, which gives -3.5. The depth is
    // passed in as -1.5 but held as a positive 1.5.
    EXPECT_EQ(Levels(*toolpath), std::vector<float>{-3.5f});
    EXPECT_EQ(preview->Count(), 2) << "appended to the preview it held";
    EXPECT_EQ(contours->Count(), 1) << "the contours stay the caller's";
}

TEST(Pocket, ParameterRecordReadsByVersionAndConverts)
{
    mcToolpath holder;
    {
        UnitsScope metric(true);
        mcPocketParameterData p;
        EXPECT_EQ(p.ProfileType, 2);
        EXPECT_EQ(p.RampDistance, 25.0);
        // The lengths are multiples of 25.4, so that reading them in inches gives the round values
        // 1, 2 and 0.1. The block ends the metric scope before the inch scope starts.
        p.CutDepth = 25.4;
        p.DoRaster = true;
        p.RampDistance = 50.8;
        p.EngravingStepover = 2.54;
        ASSERT_TRUE(p.WriteParameters(&holder));
    }
    EXPECT_EQ(holder.GetInt("_pkpdVersion", 0), 3);
    UnitsScope inches(false);
    mcPocketParameterData read;
    // The default is 25 mm in either units, not a rounder inch number.
    EXPECT_DOUBLE_EQ(read.RampDistance, 25.0 / 25.4);
    ASSERT_TRUE(read.ReadParameters(&holder));
    EXPECT_NEAR(read.CutDepth, 1.0, 1e-10);
    EXPECT_NEAR(read.RampDistance, 2.0, 1e-10);
    EXPECT_NEAR(read.EngravingStepover, 0.1, 1e-10);
    EXPECT_TRUE(read.DoRaster);

    // A version-1 list: only the common keys are read and added.
    mcToolpath older;
    older.SetInt("_pkpdVersion", 1);
    older.SetDouble("_pkpdCutDepth", 4);
    older.SetBool("_pkpdInMM", false);
    mcPocketParameterData v1;
    ASSERT_TRUE(v1.ReadParameters(&older));
    EXPECT_EQ(v1.CutDepth, 4);
    // Reading also writes to the toolpath: the missing common key for the tolerance is added,
    // while keys that version 1 did not have stay absent.
    EXPECT_FALSE(older.Has("_pkpdDoRaster", utp_Bool));
    EXPECT_FALSE(older.Has("_pkpdDoEngraving", utp_Bool));
    EXPECT_TRUE(older.Has("_pkpdTolerance", utp_Double));
    // One above the version 3 that is written: the record is still read, and NewerVersion tells
    // the caller about it.
    older.SetInt("_pkpdVersion", 4);
    ASSERT_TRUE(v1.ReadParameters(&older));
    EXPECT_TRUE(v1.NewerVersion);
    mcToolpath none;
    EXPECT_FALSE(v1.ReadParameters(&none));
}

} // namespace
