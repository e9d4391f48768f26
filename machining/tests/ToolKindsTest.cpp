// The nine kinds: outlines, analytic profiles, cone heights, pass depths,
// descriptions and names, identity, offset tools and clones, and the values
// a kind refuses to be made from.

#include "geometry/vdContour.h"
#include "import/veContourData.h"
#include "machining/mcBallNoseTool.h"
#include "machining/mcDiamondDragTool.h"
#include "machining/mcDrillTool.h"
#include "machining/mcEndMillTool.h"
#include "machining/mcEngravingTool.h"
#include "machining/mcFormTool.h"
#include "machining/mcRadiusedEndMillTool.h"
#include "machining/mcRadiusedEngravingTool.h"
#include "machining/mcVBitTool.h"
#include "tests/support/QtPrinters.h"
#include "ToolTestSupport.h"
#include "util/tests/SpanishLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace {

double TanDeg(double degrees)
{
    return std::tan(degrees * std::numbers::pi / 180.0);
}

// A contour of n segments has n + 1 vertices, hence the <= in the loop. A tool without a shape
// gives an empty list.
std::vector<gePoint2> OutlinePoints(const mcTool& tool)
{
    std::vector<gePoint2> points;
    const veContourData* shape = tool.GetShape();
    for (int i = 0; shape && i <= shape->SegmentCount(); ++i)
        points.push_back(shape->VertexPoint(i));
    return points;
}

// The size is asserted before indexing. ASSERT only leaves this helper, so the calling test goes
// on after a mismatch.
void ExpectPoints(const std::vector<gePoint2>& actual, const std::vector<gePoint2>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-12) << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-12) << i;
    }
}

TEST(ToolKinds, StraightOutlines)
{
    auto data = MakeData(6, true);
    // The flank of a 60 degree bit stands 30 degrees off the axis, so at radius 3 it has risen 3 /
    // tan 30 = 3 tan 60, about 5.196.
    const double h60 = TanDeg(60) * 3;
    // The repeated point is the step from the cutting radius to the shank radius. Both are 3 here,
    // so the step has no length, yet its vertex stays in the outline; the inch bit below steps
    // from 0.25 to 0.125.
    ExpectPoints(OutlinePoints(mcVBitTool(60, *data)),
                 {{0, 0}, {3, h60}, {3, h60 + 3}, {3, h60 + 3}, {3, h60 + 21}, {0, h60 + 21}});
    // The shank of an inch V-bit is a quarter inch wide.
    auto inch = MakeData(0.5, false);
    const double h90 = TanDeg(45) * 0.25;
    ExpectPoints(OutlinePoints(mcVBitTool(90, *inch)),
                 {{0, 0}, {0.25, h90}, {0.25, h90 + 0.125}, {0.125, h90 + 0.125}, {0.125, h90 + 0.875},
                  {0, h90 + 0.875}});
    ExpectPoints(OutlinePoints(mcEndMillTool(*data, 0, false)), {{0, 0}, {3, 0}, {3, 25}, {3, 48}, {0, 48}});
    // Two degrees over a length of 10 take 0.349 off the tip radius, leaving 2.651. Over 100 they
    // would take 3.49, which the limit cuts to 6 / 8 = 0.75.
    const double taper = std::tan(2 * std::numbers::pi / 180) * 10;
    ExpectPoints(OutlinePoints(mcEndMillTool(*data, 10, true)),
                 {{0, 0}, {3 - taper, 0}, {3, 10}, {3, 48}, {0, 48}});
    // The taper never takes more than an eighth of the diameter.
    ExpectPoints(OutlinePoints(mcEndMillTool(*data, 100, true)),
                 {{0, 0}, {3 - 0.75, 0}, {3, 100}, {3, 48}, {0, 48}});
    // The second argument is the width of the flat, so the cone starts at radius 0.5 and climbs
    // over the remaining 2.5.
    ExpectPoints(OutlinePoints(mcEngravingTool(90, 1, *data)),
                 {{0, 0}, {0.5, 0}, {3, TanDeg(45) * 2.5}, {3, TanDeg(45) * 2.5 + 18}, {0, TanDeg(45) * 2.5 + 18}});
    // Half the point angle is 59 degrees, so the tip is 3 / tan 59 = 1.80 high. The total height
    // of 60 includes it.
    ExpectPoints(OutlinePoints(mcDrillTool(*data, 118)),
                 {{0, 0}, {3, 3 / TanDeg(59)}, {3, 60}, {0, 60}});
}

TEST(ToolKinds, DrillAnglesOutsideTheRangeGiveAFlatEnd)
{
    auto data = MakeData(6, true);
    // 179.95 shows that the range ends a little below 180. NaN needs its own case because every
    // ordered comparison with it is false.
    for (double angle : {180.0, 179.95, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        mcDrillTool drill(*data, angle);
        EXPECT_EQ(drill.GetPointAngle(), 0.0) << angle;
        ExpectPoints(OutlinePoints(drill), {{0, 0}, {3, 0}, {3, 60}, {0, 60}});
    }
    mcDrillTool pointed(*data, 118);
    EXPECT_EQ(pointed.GetPointAngle(), 118.0);
    EXPECT_EQ(pointed.GetAngle(), 0.0);  // the drill keeps the base answer
}

TEST(ToolKinds, ArcOutlines)
{
    auto data = MakeData(6, true);
    // A tip radius beyond half the diameter gives a ball-ended tool.
    mcRadiusedEndMillTool rounded(5, *data);
    mcBallNoseTool ball(*data);
    EXPECT_EQ(rounded.GetTipRadius(true), 3.0f);
    for (float r : {0.5f, 1.5f, 2.5f, 2.99f})
        EXPECT_NEAR(rounded.GetDepthAtRadius(r, true), ball.GetDepthAtRadius(r, true), 1e-4) << r;
    // On a sphere of radius 3 the depth at radius 2 is 3 - sqrt(9 - 4), about 0.764. The tolerance
    // is loose compared with the exact formula.
    EXPECT_NEAR(ball.GetDepthAtRadius(2, true), 3 - std::sqrt(5.0), 0.01);

    // A corner radius of 1 leaves the bottom flat out to radius 2. Radius 1.5 is therefore on the
    // flat, while 2.5 is 0.5 into the arc, at depth 1 - sqrt(1 - 0.25) = 0.134.
    mcRadiusedEndMillTool corner(1, *data);
    EXPECT_EQ(corner.GetDepthAtRadius(1.5f, true), 0.0f);
    EXPECT_NEAR(corner.GetDepthAtRadius(2.5f, true), 1 - std::sqrt(0.75), 0.01);
    // The maximum height is where the profile reaches its full radius.
    EXPECT_NEAR(corner.GetMaxHeight(), 1.0f, 1e-4);
    // The two lookups differ above the profile, which is only 1 high: by depth there is no value,
    // by height the full radius is returned.
    EXPECT_EQ(corner.GetRadiusAtDepth(5, true), mcTool::kNoValue);
    EXPECT_EQ(corner.GetRadiusAtHeight(5, true), 3.0);

    // The tip arc meets the cone at r (1 - sin a), r cos a.
    mcRadiusedEngravingTool cone(90, 1, *data);
    // With r = 1 and a half angle of 45 degrees, the arc gives way to the cone at radius 0.707 and
    // height 0.293. The checks below take 0.5 on the arc and 2.0 on the cone, where depth is 0.293
    // + 1.293 = 1.586.
    EXPECT_NEAR(cone.GetTangentRadius(), std::cos(std::numbers::pi / 4), 1e-6);
    EXPECT_NEAR(cone.GetTangentHeight(), 1 - std::sin(std::numbers::pi / 4), 1e-6);
    EXPECT_NEAR(cone.GetDepthAtRadius(0.5f, true), 1 - std::sqrt(0.75), 0.01);
    EXPECT_NEAR(cone.GetDepthAtRadius(2.0f, true), cone.GetTangentHeight() + (2.0 - cone.GetTangentRadius()),
                0.01);
    EXPECT_NEAR(cone.GetConeHeight(true), (3 - cone.GetTangentRadius()) + cone.GetTangentHeight(), 1e-5);
}

// Angles too large are brought back into range here, 200 to 100 and 400 to 90, whereas a V-bit of
// 200 degrees gets no shape. A tip radius of 7 is held to half the diameter.
TEST(ToolKinds, RadiusedEngravingAnglesAreFolded)
{
    auto data = MakeData(6, true);
    EXPECT_EQ(mcRadiusedEngravingTool(200, 0.5, *data).GetAngle(), 100.0);
    EXPECT_EQ(mcRadiusedEngravingTool(400, 0.5, *data).GetAngle(), 90.0);
    EXPECT_EQ(mcRadiusedEngravingTool(60, 0.5, *data).GetAngle(), 60.0);
    EXPECT_EQ(mcRadiusedEngravingTool(60, 7, *data).GetTipRadius(true), 3.0f);
}

TEST(ToolKinds, AnalyticProfiles)
{
    auto data = MakeData(6, true);
    mcVBitTool vbit(90, *data);
    // Slope is height gained per unit of radius, so it has no units and is 1 for a 90 degree bit.
    // Its cone is therefore as high as the tool's radius.
    EXPECT_EQ(vbit.GetSlope(), 1.0f);
    EXPECT_NEAR(vbit.GetConeHeight(true), vbit.GetRadius(true), 1e-6);
    EXPECT_FLOAT_EQ(vbit.GetConeHeight(false), 3.0f / 25.4f);
    EXPECT_FLOAT_EQ(static_cast<float>(vbit.GetRadiusAtHeight(50, true)), 50.0f);  // no limit at its size
    mcVBitTool sixty(60, *data);
    EXPECT_FLOAT_EQ(sixty.GetSlope(), static_cast<float>(TanDeg(60)));
    // The inverse lookup divides by the slope: height 1 gives radius 1 / 1.732 = 0.577.
    EXPECT_FLOAT_EQ(static_cast<float>(sixty.GetRadiusAtHeight(1, true)), 1.0f / static_cast<float>(TanDeg(60)));

    // A flat 2 wide has radius 1. Up to there the height is 0; beyond it the cone adds slope times
    // the excess, so radius 2.5 gives 1.5, and the cone is 3 - 1 = 2 high.
    mcEngravingTool engraving(90, 2, *data);
    EXPECT_TRUE(engraving.HasFlatBottom());
    EXPECT_EQ(engraving.GetFlatRadius(true), 1.0);
    EXPECT_EQ(engraving.GetHeightAtRadius(0.5f, true), 0.0);
    EXPECT_FLOAT_EQ(static_cast<float>(engraving.GetHeightAtRadius(2.5f, true)), 1.5f);
    // At height 0 the answer is the edge of the flat, not the axis.
    EXPECT_EQ(engraving.GetRadiusAtHeight(0, true), 1.0);
    EXPECT_FLOAT_EQ(static_cast<float>(engraving.GetRadiusAtHeight(1, true)), 2.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(engraving.GetFlatRadius(false)), 1.0f / 25.4f);
    EXPECT_FLOAT_EQ(engraving.GetConeHeight(true), 2.0f);
    // Asked in inches: the flat converts, the slope does not.
    EXPECT_FLOAT_EQ(static_cast<float>(engraving.GetHeightAtRadius(2.0f / 25.4f, false)), 1.0f / 25.4f);

    // A flat width of 0 is allowed and makes a pointed tool.
    mcEngravingTool pointed(90, 0, *data);
    EXPECT_FALSE(pointed.HasFlatBottom());
    EXPECT_EQ(pointed.GetFlatRadius(true), 0.0);
    EXPECT_FALSE(vbit.HasFlatBottom());
    EXPECT_TRUE(mcEndMillTool(*data, 0, false).HasFlatBottom());
}

TEST(ToolKinds, VBitStepRecurrence)
{
    auto data = MakeData(6, true);
    const double s = 0.5;
    mcVBitTool ninety(90, *data);
    // The squared depth grows by s^2 / tan(angle/2) per pass, which at 90 degrees is s^2, giving
    // 0.5, 0.707, 0.866, 1.0 and 1.118. A V groove's cross-section is depth^2 tan(angle/2), so
    // each pass after the first removes the same area, s^2.
    const double expected90[] = {s, s * std::sqrt(2.0), s * std::sqrt(3.0), 2 * s, s * std::sqrt(5.0)};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(ninety.GetStepDepth(i, s), static_cast<float>(expected90[i])) << i;
    // A negative index is answered like the first pass.
    EXPECT_FLOAT_EQ(ninety.GetStepDepth(-3, s), static_cast<float>(s));

    // The first pass is the step itself whatever the angle; only for 90
    // degrees does the recurrence's own start (the root of tan(angle/2) s^2)
    // give the same depth.
    mcVBitTool sixty(60, *data);
    EXPECT_FLOAT_EQ(sixty.GetStepDepth(0, s), static_cast<float>(s));
    // Two increments after the first pass: sqrt(0.25 + 2 * 0.25 / 0.577) = 1.056.
    EXPECT_FLOAT_EQ(sixty.GetStepDepth(2, s), static_cast<float>(std::sqrt(s * s + 2 * s * s / TanDeg(30))));
    // The result is the index of the pass that reaches the total, not a count, so 0 means that a
    // single pass is enough.
    EXPECT_EQ(sixty.GetNumSteps(s, 0.45), 0);

    // The first pass reaching the total; at most 100 passes.
    EXPECT_EQ(ninety.GetNumSteps(s, 0.5), 0);
    EXPECT_EQ(ninety.GetNumSteps(s, 1.0), 3);  // 0.5, 0.707, 0.866, 1.0
    // Just past 1.0 the fifth depth, 1.118, is needed, which has index 4.
    EXPECT_EQ(ninety.GetNumSteps(s, 1.01), 4);
    // The depth grows only with the square root of the index, so without the limit this total
    // would take an enormous number of passes.
    EXPECT_EQ(ninety.GetNumSteps(s, 1e9), 100);
    mcDiamondDragTool drag(0.1, 90, *data);
    EXPECT_EQ(drag.GetNumSteps(s, 1.0), 3);
}

// Gives the texts below, which are Spanish, the SpanishLocale fixture; the plain ToolKinds tests
// run without it.
class ToolDescriptions : public SpanishLocale {};

TEST_F(ToolDescriptions, KindTextsAndDefaultNames)
{
    auto mm = MakeData(6, true);
    auto inch = MakeData(0.25, false);
    auto named = MakeData(6, true, "mine");
    struct Case {
        std::unique_ptr<mcTool> tool;
        const char* description;
        // Null means that the default name equals the description; a text here marks a kind where
        // the two differ, or a name supplied with the data.
        const char* name;
    };
    // Filled by push_back because a Case owns its tool through a unique_ptr, and an initializer
    // list would have to copy it.
    std::vector<Case> cases;
    cases.push_back({std::make_unique<mcBallNoseTool>(*mm), "Fresa de bola de 6mm", nullptr});
    cases.push_back({std::make_unique<mcBallNoseTool>(*inch), "Fresa de bola de 0.25 pulgadas", nullptr});
    cases.push_back({std::make_unique<mcEndMillTool>(*MakeData(6.35, true), 0, false), "Fresa plana (6.35 mm)",
                     nullptr});
    cases.push_back({std::make_unique<mcEndMillTool>(*MakeData(0.125, false), 0, false),
                     "Fresa plana (0.125 pulgadas)", nullptr});
    // The default name shows twice the tip radius that the description shows, 1.0 against 0.5. The
    // radiused engraving tool below does the same with 0.5 against 0.25.
    cases.push_back({std::make_unique<mcRadiusedEndMillTool>(0.5, *mm),
                     "Fresa tórica - radio de punta 0.5, 6mm de diámetro",
                     "Fresa tórica - radio de punta 1.0, 6mm de diámetro"});
    cases.push_back({std::make_unique<mcVBitTool>(60, *MakeData(12, true)), "V-Bit (60 grados 12 mm)", nullptr});
    cases.push_back({std::make_unique<mcVBitTool>(22.5, *MakeData(0.5, false)), "V-Bit (22.5 grados 0.5 pulgadas)",
                     nullptr});
    cases.push_back({std::make_unique<mcEngravingTool>(30, 0.2, *MakeData(3.175, true)),
                     "Grabado - 30 grados punta 0.2 - 3.175 mm", nullptr});
    cases.push_back({std::make_unique<mcRadiusedEngravingTool>(60, 0.25, *mm), "Cónica - 60 grados, punta 0.25, 6 mm",
                     "Cónica - 60 grados, punta 0.5, 6 mm"});
    cases.push_back({std::make_unique<mcDrillTool>(*mm, 118), "Broca de 6mm", nullptr});
    // The default name is the V-bit text with the diameter of 3, while the description has the
    // kind's own text with the line width of 0.254.
    cases.push_back({std::make_unique<mcDiamondDragTool>(0.254, 90, *MakeData(3, true)),
                     "Punta de diamante (90 grados 0.254 mm)", "V-Bit (90 grados 3 mm)"});
    // A name given in the data replaces the default name but leaves the description alone.
    cases.push_back({std::make_unique<mcVBitTool>(90, *named), "V-Bit (90 grados 6 mm)", "mine"});
    for (const Case& c : cases) {
        ASSERT_TRUE(c.tool->HasShape()) << c.description;
        EXPECT_EQ(c.tool->GetDescription(), QString::fromUtf8(c.description));
        // The expected texts hold accented letters, so they must be decoded as UTF-8 before
        // comparing.
        EXPECT_EQ(c.tool->GetName(), QString::fromUtf8(c.name ? c.name : c.description));
    }
}

TEST_F(ToolDescriptions, FormToolIsNamedBeforeItsOutlineExists)
{
    // The outline is 4 wide; the data says 6.
    auto outline = veContourData::CreateFromPoints({{0, 0}, {2, 1}, {2, 5}, {0, 5}});
    mcFormTool form(*outline, *MakeData(6, true));
    ASSERT_TRUE(form.HasShape());
    // The name takes its 6 from the data, while the description measures the outline, whose
    // largest radius of 2 makes it 4 wide. Setting the default name again brings the two together.
    EXPECT_EQ(form.GetName(), QStringLiteral("Fresa de forma de 6mm"));
    EXPECT_EQ(form.GetDescription(), QStringLiteral("Fresa de forma de 4mm"));
    form.SetDefaultName();
    EXPECT_EQ(form.GetName(), form.GetDescription());
}

TEST(ToolKinds, FormToolsTakeOnlyOpenContours)
{
    auto data = MakeData(6, true);
    vdContour open(-1, 0.01);
    open.AppendPoint(gePoint2{0, 0});
    open.LineTo(1, 1);
    open.LineTo(1, 4);
    open.LineTo(0, 4);
    EXPECT_TRUE(mcFormTool(&open, *data).HasShape());
    // Returning to the first point closes the contour, and the same object that made a tool above
    // now gives one without a shape.
    open.LineTo(0, 0);
    ASSERT_TRUE(open.IsClosed());
    EXPECT_FALSE(mcFormTool(&open, *data).HasShape());
    // A null contour is accepted by the constructor and also gives a tool without a shape.
    EXPECT_FALSE(mcFormTool(static_cast<const vdContour*>(nullptr), *data).HasShape());
}

TEST(ToolKinds, IdentityOfKinds)
{
    auto data = MakeData(6, true);
    mcVBitTool vbit(90, *data);
    mcDiamondDragTool drag(0.2, 90, *data);
    // A diamond drag counts as a V-bit for a V-bit, not the other way.
    EXPECT_TRUE(vbit.IsSameTool(&drag));
    EXPECT_FALSE(drag.IsSameTool(&vbit));
    EXPECT_FALSE(vbit.IsSameTool(nullptr));
    // IsSameTool takes a pointer, and the address of a temporary cannot be taken. The clone
    // supplies one and lives until the end of the full expression.
    EXPECT_FALSE(vbit.IsSameTool(mcVBitTool(60, *data).Clone(true).get()));
    auto other = MakeData(6, true);
    // The tool number counts towards identity even when the geometry is equal.
    other->ToolNumber = 4;
    EXPECT_FALSE(vbit.IsSameTool(mcVBitTool(90, *other).Clone(true).get()));

    mcEngravingTool engraving(90, 1, *data);
    EXPECT_TRUE(engraving.IsSameTool(engraving.Clone(true).get()));
    EXPECT_FALSE(engraving.IsSameTool(mcEngravingTool(90, 1.2, *data).Clone(true).get()));
    // Same values in the other units are another tool (ToolInMM differs).
    EXPECT_FALSE(engraving.IsSameTool(engraving.Clone(false).get()));

    mcRadiusedEndMillTool corner(1, *data);
    EXPECT_TRUE(corner.IsSameTool(mcRadiusedEndMillTool(1, *data).Clone(true).get()));
    EXPECT_FALSE(corner.IsSameTool(mcRadiusedEndMillTool(0.5, *data).Clone(true).get()));
    // An end mill of the same diameter is refused by its kind.
    EXPECT_FALSE(corner.IsSameTool(mcEndMillTool(*data, 0, false).Clone(true).get()));
    EXPECT_TRUE(mcDrillTool(*data, 118).IsSameTool(mcDrillTool(*data, 118).Clone(true).get()));
    EXPECT_FALSE(mcDrillTool(*data, 118).IsSameTool(mcDrillTool(*data, 90).Clone(true).get()));

    // The outlines are compared with a tolerance: one vertex is off by 0.00005 in b, which still
    // matches, and by 0.001 in c, which does not.
    auto a = veContourData::CreateFromPoints({{0, 0}, {2, 1}, {2, 5}, {0, 5}});
    auto b = veContourData::CreateFromPoints({{0, 0}, {2, 1.00005}, {2, 5}, {0, 5}});
    auto c = veContourData::CreateFromPoints({{0, 0}, {2, 1.001}, {2, 5}, {0, 5}});
    mcFormTool form(*a, *data);
    EXPECT_TRUE(form.IsSameTool(mcFormTool(*b, *data).Clone(true).get()));
    EXPECT_FALSE(form.IsSameTool(mcFormTool(*c, *data).Clone(true).get()));
}

struct OffsetCase {
    const char* what;
    std::function<std::unique_ptr<mcTool>()> make;
    double allowance;
    // Gives the units of both the allowance and the resulting tool, which may differ from those of
    // the source.
    bool inMM;
    double toolDia;    // of the offset tool, in its units
    double ownValue;   // tip or flat radius where the kind has one
    // Left empty for kinds without a value of their own; ownValue is then ignored.
    std::function<double(const mcTool&)> own;
};

class OffsetTools : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(OffsetTools, GrowByTheAllowance)
{
    const OffsetCase& c = GetParam();
    const auto source = c.make();
    ASSERT_TRUE(source->HasShape());
    const auto offset = source->CreateOffsetTool(c.allowance, c.inMM);
    ASSERT_NE(offset, nullptr);
    // The offset tool must be of the same kind as its source, which also makes the static_casts in
    // the table's readers valid.
    EXPECT_EQ(offset->GetRuntimeClass(), source->GetRuntimeClass());
    EXPECT_EQ(offset->InMM(), c.inMM);
    // The allowance is added on each side: 6 + 2 * 0.5 = 7. For the tool asked for in inches the
    // diameter is converted first, then 2 * 0.02 is added.
    EXPECT_NEAR(offset->GetData().ToolDia, c.toolDia, 1e-9);
    // The outline is rebuilt at the new size.
    EXPECT_NEAR(offset->GetMaxRadius(), c.toolDia / 2, 1e-5);
    EXPECT_TRUE(offset->HasCurves());
    if (c.own) {
        EXPECT_NEAR(c.own(*offset), c.ownValue, 1e-6);
    }
}

const auto kData6 = [] { return MakeData(6, true); };

// A rounded tip grows by the whole allowance, 1 + 0.5 = 1.5. The flat of the engraving tool grows
// less, because the bottom and the cone both move out by 0.5 and meet at 0.5 + 0.5 tan 22.5 =
// 0.707; for other angles the tangent changes.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OffsetTools,
    ::testing::Values(
        OffsetCase{"ball nose", [] { return std::make_unique<mcBallNoseTool>(*kData6()); }, 0.5, true, 7, 0, {}},
        OffsetCase{"ball nose in inches", [] { return std::make_unique<mcBallNoseTool>(*kData6()); }, 0.02, false,
                   6 * 0.03937007874 + 0.04, 0, {}},
        OffsetCase{"end mill", [] { return std::make_unique<mcEndMillTool>(*kData6(), 10, true); }, 0.5, true, 7, 0,
                   {}},
        OffsetCase{"radiused end mill", [] { return std::make_unique<mcRadiusedEndMillTool>(1, *kData6()); }, 0.5,
                   true, 7, 1.5,
                   [](const mcTool& t) { return static_cast<const mcRadiusedEndMillTool&>(t).GetTipRadius(true); }},
        OffsetCase{"engraving", [] { return std::make_unique<mcEngravingTool>(90, 1, *kData6()); }, 0.5, true, 7,
                   0.5 + 0.5 * std::tan(22.5 * std::numbers::pi / 180),
                   [](const mcTool& t) { return t.GetFlatRadius(true); }},
        OffsetCase{"radiused engraving", [] { return std::make_unique<mcRadiusedEngravingTool>(90, 1, *kData6()); },
                   0.5, true, 7, 1.5,
                   [](const mcTool& t) { return static_cast<const mcRadiusedEngravingTool&>(t).GetTipRadius(true); }},
        OffsetCase{"drill", [] { return std::make_unique<mcDrillTool>(*kData6(), 118); }, 0.5, true, 7, 0, {}},
        OffsetCase{"zero allowance is a clone", [] { return std::make_unique<mcDrillTool>(*kData6(), 118); }, 0,
                   true, 6, 0, {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// May share the fixture's name because the parameterised tests are registered under the prefix
// Kinds. V-bits, diamond drags and form tools answer null even for a valid allowance; a ball nose
// does so for a negative one or NaN.
TEST(OffsetTools, KindsWithoutOffsetsAndNegativeAllowances)
{
    auto data = MakeData(6, true);
    EXPECT_EQ(mcVBitTool(90, *data).CreateOffsetTool(0.5, true), nullptr);
    EXPECT_EQ(mcDiamondDragTool(0.1, 90, *data).CreateOffsetTool(0.5, true), nullptr);
    auto outline = veContourData::CreateFromPoints({{0, 0}, {2, 1}, {2, 5}, {0, 5}});
    EXPECT_EQ(mcFormTool(*outline, *data).CreateOffsetTool(0.5, true), nullptr);
    EXPECT_EQ(mcBallNoseTool(*data).CreateOffsetTool(-0.1, true), nullptr);
    EXPECT_EQ(mcBallNoseTool(*data).CreateOffsetTool(std::numeric_limits<double>::quiet_NaN(), true), nullptr);
    mcBallNoseTool ball(*data);
    // A zero allowance is not refused: the tool returned keeps the source's id.
    EXPECT_EQ(ball.CreateOffsetTool(0, true)->GetId(), ball.GetId());
}

TEST(ToolKinds, ClonesConvertTheKindsOwnLengths)
{
    auto data = MakeData(3, true);
    mcDiamondDragTool drag(0.254, 90, *data);
    // Cloning into inches must convert the line width, 0.254 / 25.4 = 0.01, but leave the angle as
    // it is.
    auto inch = drag.Clone(false);
    ASSERT_NE(inch, nullptr);
    const auto& dragInch = static_cast<const mcDiamondDragTool&>(*inch);
    EXPECT_NEAR(dragInch.GetLineWidth(false), 0.01, 1e-7);
    EXPECT_EQ(dragInch.GetAngle(), 90.0);
    EXPECT_EQ(dragInch.GetTypeCode(), 9);

    mcRadiusedEngravingTool cone(60, 0.5, *MakeData(6, true));
    auto coneInch = cone.Clone(false);
    const auto& c = static_cast<const mcRadiusedEngravingTool&>(*coneInch);
    EXPECT_NEAR(c.GetTipRadius(false), 0.5 / 25.4, 1e-7);
    // The tangent point consists of lengths and scales with the units; the slope is a ratio and
    // must stay exactly equal.
    EXPECT_NEAR(c.GetTangentRadius(), cone.GetTangentRadius() / 25.4, 1e-7);
    EXPECT_NEAR(c.GetTangentHeight(), cone.GetTangentHeight() / 25.4, 1e-7);
    EXPECT_EQ(c.GetSlope(), cone.GetSlope());
    // Asked in millimetres, both tools must agree although the clone holds inches; the wider
    // tolerance allows for the conversion there and back.
    EXPECT_NEAR(c.GetConeHeight(true), cone.GetConeHeight(true), 1e-4);

    mcEngravingTool engraving(90, 1, *MakeData(6, true));
    EXPECT_NEAR(engraving.Clone(false)->GetFlatRadius(false), 0.5 / 25.4, 1e-7);
}

TEST(ToolKinds, DiamondDragStepdownStaysInsideTheCone)
{
    auto data = MakeData(3, true);
    mcDiamondDragTool drag(0.2, 90, *data);
    EXPECT_EQ(drag.GetTypeCode(), 9);
    EXPECT_EQ(drag.GetKindCode(), 9);
    // At 90 degrees a radius of 1.5 gives a cone 1.5 high, and the stepdown is held to 99 percent
    // of that, 1.485.
    EXPECT_NEAR(drag.GetData().Stepdown, 0.99 * 1.5, 1e-4);
    EXPECT_FLOAT_EQ(drag.GetLineWidth(true), 0.2f);
    EXPECT_FLOAT_EQ(drag.GetLineWidth(false), 0.2f / 25.4f);
}

// The codes are compared with plain numbers, so renumbering a kind fails here.
TEST(ToolKinds, KindCodes)
{
    auto data = MakeData(6, true);
    EXPECT_EQ(mcEndMillTool(*data, 0, false).GetKindCode(), 1);
    EXPECT_EQ(mcVBitTool(90, *data).GetKindCode(), 3);
    EXPECT_EQ(mcDrillTool(*data, 0).GetKindCode(), 6);
}

// Values that would divide by zero, or are not numbers, make a tool without
// shape; nothing the tool answers afterwards divides by zero.
TEST(ToolKinds, UnusableValuesGiveNoShape)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto data = MakeData(6, true);
    // Both ends of the range are unusable themselves: the tangent of half the angle is 0 at 0
    // degrees and has no finite value at 180.
    for (double angle : {0.0, 180.0, -10.0, 200.0, nan, inf}) {
        mcVBitTool vbit(angle, *data);
        EXPECT_FALSE(vbit.HasShape()) << angle;
        // The rejected angle is not kept; it reads back as 0, and the calls below must cope with
        // that.
        EXPECT_EQ(vbit.GetAngle(), 0.0);
        EXPECT_TRUE(std::isfinite(vbit.GetRadiusAtHeight(1, true)));
        EXPECT_TRUE(std::isfinite(vbit.GetStepDepth(3, 0.5)));
        // Index 3 is what equal steps give, 0.5, 1.0, 1.5 and 2.0. The recurrence of a 90 degree
        // bit would need index 15, since (2 / 0.5)^2 = 16.
        EXPECT_EQ(vbit.GetNumSteps(0.5, 2), 3);
        EXPECT_FALSE(mcDiamondDragTool(0.1, angle, *data).HasShape()) << angle;
        EXPECT_FALSE(mcEngravingTool(angle, 0.5, *data).HasShape()) << angle;
    }
    // Folding only helps with angles that are too large; 0 and NaN are still refused.
    EXPECT_FALSE(mcRadiusedEngravingTool(0, 0.5, *data).HasShape());
    EXPECT_FALSE(mcRadiusedEngravingTool(nan, 0.5, *data).HasShape());
    // Each kind's own lengths are checked as well, not just its angle: tip radius, flat width,
    // line width and the end mill's flute value.
    EXPECT_FALSE(mcRadiusedEngravingTool(60, nan, *data).HasShape());
    EXPECT_FALSE(mcEngravingTool(60, inf, *data).HasShape());
    EXPECT_FALSE(mcRadiusedEndMillTool(nan, *data).HasShape());
    EXPECT_FALSE(mcDiamondDragTool(nan, 90, *data).HasShape());
    EXPECT_FALSE(mcEndMillTool(*data, nan, false).HasShape());

    // A NaN diameter must be caught by each kind, even when its other arguments are usable.
    auto bad = MakeData(nan, true);
    EXPECT_FALSE(mcBallNoseTool(*bad).HasShape());
    EXPECT_FALSE(mcEndMillTool(*bad, 0, false).HasShape());
    EXPECT_FALSE(mcDrillTool(*bad, 118).HasShape());
    EXPECT_FALSE(mcVBitTool(90, *bad).HasShape());
    // The radius reads 0 and not NaN, so the bad diameter does not spread into later arithmetic.
    EXPECT_EQ(mcBallNoseTool(*bad).GetMaxRadius(), 0.0f);
    // A diameter of 0 gives no outline to sample.
    EXPECT_FALSE(mcBallNoseTool(*MakeData(0, true)).HasShape());
}

} // namespace
