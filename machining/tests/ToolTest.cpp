// The tool base: unit rules of the queries, the profile lookups and their
// fall-backs, pass counts, identity tests and copies.

#include "geometry/vdToolProfile.h"
#include "import/veContourData.h"
#include "machining/mcBallNoseTool.h"
#include "machining/mcEndMillTool.h"
#include "machining/mcVBitTool.h"
#include "ToolTestSupport.h"
#include "tests/support/AllocationProbe.h"
#include "util/utCurveInterpolator.h"
#include "util/utParameterList.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

namespace {

// A query asked in the other units converts by 25.4 in single precision.
struct UnitCase {
    const char* what;
    float (*query)(const mcTool&);
    float expected;
};

class ToolUnits : public ::testing::TestWithParam<UnitCase> {};

TEST_P(ToolUnits, ConvertInSinglePrecision)
{
    auto inchData = MakeData(0.25, false);  // stepdown 0.0625, stepover 0.125
    inchData->ClearStepover = 0.1;
    auto mmData = MakeData(6, true);  // stepdown 1.5, stepover 3
    mcEndMillTool inchTool(*inchData, 0, false);
    mcEndMillTool mmTool(*mmData, 0, false);
    const UnitCase& c = GetParam();
    const mcTool& tool = c.what[0] == 'i' ? static_cast<const mcTool&>(inchTool) : mmTool;
    EXPECT_EQ(c.query(tool), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolUnits,
    ::testing::Values(
        UnitCase{"inch radius in mm", [](const mcTool& t) { return t.GetRadius(true); }, 0.125f * 25.4f},
        UnitCase{"inch radius in inches", [](const mcTool& t) { return t.GetRadius(false); }, 0.125f},
        UnitCase{"inch stepdown in mm", [](const mcTool& t) { return t.GetStepdown(true); }, 0.0625f * 25.4f},
        UnitCase{"inch stepover in mm", [](const mcTool& t) { return t.GetStepover(true); }, 0.125f * 25.4f},
        UnitCase{"inch clear stepover in mm", [](const mcTool& t) { return t.GetClearStepover(true); },
                 0.1f * 25.4f},
        UnitCase{"inch flat radius in mm", [](const mcTool& t) { return static_cast<float>(t.GetFlatRadius(true)); },
                 0.125f * 25.4f},
        UnitCase{"mm radius in inches", [](const mcTool& t) { return t.GetRadius(false); }, 3.0f / 25.4f},
        UnitCase{"mm stepdown in inches", [](const mcTool& t) { return t.GetStepdown(false); }, 1.5f / 25.4f},
        UnitCase{"mm clear stepover falls back to the stepover",
                 [](const mcTool& t) { return t.GetClearStepover(false); }, 3.0f / 25.4f},
        UnitCase{"mm stepover in mm", [](const mcTool& t) { return t.GetStepover(true); }, 3.0f}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ToolUnits, SinglePrecisionDiffersFromDouble)
{
    // The reason the table above compares floats: 0.125 x 25.4 in double
    // is another number.
    EXPECT_NE(static_cast<double>(0.125f * 25.4f), 0.125 * 25.4);
}

TEST(Tool, QueriesInOtherUnitsConvertTheArgumentFirst)
{
    // A millimetre V-bit of 90 degrees: at a height of half an inch
    // (12.7 mm) the cone is 12.7 mm wide, half an inch.
    auto data = MakeData(40, true);
    mcVBitTool vbit(90, *data);
    ASSERT_TRUE(vbit.HasCurves());
    EXPECT_NEAR(vbit.GetRadiusAtDepth(0.5f, false), 0.5, 1e-3);
    EXPECT_NEAR(vbit.GetDepthAtRadius(0.5f, false), 0.5, 1e-3);
    EXPECT_NEAR(vbit.GetRadiusAtDepth(12.7f, true), 12.7, 1e-2);
}

TEST(Tool, LookupsBeyondTheCutter)
{
    auto data = MakeData(6, true);
    mcBallNoseTool ball(*data);
    ASSERT_TRUE(ball.HasCurves());
    // The largest height of the height-at-radius curve: the top of the
    // ball, where the profile turns straight up.
    EXPECT_NEAR(ball.GetMaxHeight(), 3.0f, 1e-4);
    EXPECT_FLOAT_EQ(ball.GetMaxRadius(), 3.0f);
    EXPECT_EQ(ball.GetDepthAtRadius(4, true), mcTool::kNoValue);
    EXPECT_EQ(ball.GetHeightAtRadius(4, true), ball.GetMaxHeight());
    EXPECT_EQ(ball.GetRadiusAtDepth(4, true), mcTool::kNoValue);
    EXPECT_EQ(ball.GetRadiusAtHeight(4, true), 3.0f);
    // Inside: the sphere, sampled from chords within 0.01 of it.
    EXPECT_NEAR(ball.GetHeightAtRadius(2, true), 3 - std::sqrt(5.0), 0.01);
    EXPECT_NEAR(ball.GetRadiusAtHeight(1, true), std::sqrt(5.0), 0.01);
    // Beyond the cutter in inches: the maximum height in inches.
    EXPECT_EQ(ball.GetHeightAtRadius(1, false), ball.GetMaxHeight() / 25.4f);
}

TEST(Tool, ShapelessToolAnswersWithoutCurves)
{
    auto data = MakeData(6, true);
    mcTool tool(mcToolType::BallNose, *data);
    EXPECT_FALSE(tool.HasShape());
    EXPECT_EQ(tool.GetDepthAtRadius(1, true), mcTool::kNoValue);
    EXPECT_EQ(tool.GetHeightAtRadius(1, true), 0.0);
    EXPECT_EQ(tool.GetRadiusAtHeight(1, true), 3.0);
    EXPECT_EQ(tool.Clone(true), nullptr);
    // A copy needs the source's curves.
    mcBallNoseTool copy;
    EXPECT_FALSE(copy.CopyFrom(tool, true));
}

TEST(Tool, BaseStepsAndDepths)
{
    mcTool tool;
    EXPECT_EQ(tool.GetNumSteps(0, 7), 1);
    EXPECT_EQ(tool.GetNumSteps(-1, 7), 1);
    EXPECT_EQ(tool.GetNumSteps(2, 7), 3);
    EXPECT_EQ(tool.GetNumSteps(1e-300, 1e300), INT_MAX);
    EXPECT_EQ(tool.GetStepDepth(0, 1.5), 1.5f);
    EXPECT_EQ(tool.GetStepDepth(2, 1.5), 4.5f);
    EXPECT_FALSE(tool.QueryReserved());
    EXPECT_EQ(tool.GetDescription(), QString());
}

TEST(Tool, TheCarvingInterfaceReachesTheKinds)
{
    auto data = MakeData(6, true);
    mcVBitTool vbit(90, *data);
    mcEndMillTool endMill(*data, 0, false);
    mcBallNoseTool ball(*data);
    const vdToolProfile& v = vbit;
    const vdToolProfile& e = endMill;
    const vdToolProfile& b = ball;
    // A V-bit answers slope x radius with no limit at its size.
    EXPECT_FLOAT_EQ(static_cast<float>(v.GetHeightAtRadius(10, true)), 10.0f);
    EXPECT_EQ(v.GetFlatRadius(true), 0.0);
    EXPECT_EQ(e.GetFlatRadius(true), 3.0);
    EXPECT_FLOAT_EQ(static_cast<float>(e.GetFlatRadius(false)), 3.0f / 25.4f);
    EXPECT_EQ(e.GetHeightAtRadius(2, true), 0.0);
    EXPECT_NEAR(b.GetHeightAtRadius(3, true), 3.0, 1e-3);
    EXPECT_EQ(b.GetFlatRadius(true), 0.0);
}

TEST(Tool, NamesAreWindows1252ValuesAndEmptyNamesAreIgnored)
{
    auto data = MakeData(6, true, "x");
    mcBallNoseTool tool(*data);
    tool.SetName(QString::fromUtf8("Fresa cónica 60°"));
    EXPECT_EQ(*tool.GetData().GetName(), QByteArray("Fresa c\xF3nica 60\xB0"));
    const QString first = tool.GetName();
    tool.SetName(QString());
    tool.SetName(QStringLiteral(""));
    tool.SetName(QStringLiteral("otra"));
    // The text returned earlier is a value of its own.
    EXPECT_EQ(first, QString::fromUtf8("Fresa cónica 60°"));
    EXPECT_EQ(tool.GetName(), QStringLiteral("otra"));
}

TEST(Tool, SimilarityLooksAtStepsOrFeedsWithinATolerance)
{
    auto a = MakeData(6, true);
    auto b = MakeData(8, true);
    b->Stepdown = a->Stepdown + 0.0009;
    b->Stepover = a->Stepover - 0.001;
    mcBallNoseTool first(*a);
    mcEndMillTool second(*b, 0, false);
    EXPECT_TRUE(first.IsSimilar(&second));
    EXPECT_TRUE(first.IsSimilarData(&second));
    second.Data().Stepdown += 0.01;
    second.Data().FeedRate += 0.0011;
    EXPECT_FALSE(first.IsSimilar(&second));
    EXPECT_FALSE(first.IsSimilarData(&second));
    EXPECT_FALSE(first.IsSimilar(nullptr));
    mcTool shapeless(mcToolType::BallNose, *a);
    EXPECT_FALSE(first.IsSimilar(&shapeless));
    EXPECT_FALSE(first.IsSimilarData(&shapeless));
}

TEST(Tool, CloneKeepsIdentityAndConvertsCurvesAndShape)
{
    auto data = MakeData(6, true);
    mcBallNoseTool ball(*data);
    auto copy = ball.Clone(false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetId(), ball.GetId());
    EXPECT_FALSE(copy->InMM());
    EXPECT_NEAR(copy->GetData().ToolDia, 6 * 0.03937007874, 1e-12);
    EXPECT_FLOAT_EQ(copy->GetMaxRadius(), 3.0f * 0.03937007874f);
    for (float r : {0.5f, 1.5f, 2.9f})
        EXPECT_NEAR(copy->GetDepthAtRadius(r / 25.4f, false) * 25.4, ball.GetDepthAtRadius(r, true), 1e-4) << r;
    EXPECT_NEAR(copy->GetShape()->VertexPoint(1).x, 3 / 25.4, 1e-9);
    // A new identity on request.
    copy->NewId();
    EXPECT_NE(copy->GetId(), ball.GetId());
}

// The reach of every part counts: an arc between two near points with a
// huge bulge reaches its sagitta away, a Bezier segment its control points.
TEST(Tool, PlausibleShapesLieWithinAMetre)
{
    struct Case {
        const char* what;
        std::function<void(veContourData&)> segment;
        bool inMM;
        bool plausible;
    };
    const Case cases[] = {
        {"line", [](veContourData& d) { d.SetLine(0, 0, 0); }, true, true},
        {"arc of small bulge", [](veContourData& d) { d.SetArc(0, 0, 0, 0.5); }, true, true},
        {"arc of huge bulge", [](veContourData& d) { d.SetArc(0, 0, 0, 1e4); }, true, false},
        {"arc of bulge 500", [](veContourData& d) { d.SetArc(0, 0, 0, 500); }, true, true},
        {"arc of bulge 500 in inches", [](veContourData& d) { d.SetArc(0, 0, 0, 500); }, false, false},
        {"control point far out", [](veContourData& d) { d.SetBezier(0, 0, 0, {1, 1}, {1, 2e3}); }, true, false},
        {"control point within", [](veContourData& d) { d.SetBezier(0, 0, 0, {1, 1}, {1, 900}); }, true, true},
        {"control point far below", [](veContourData& d) { d.SetBezier(0, 0, 0, {-1e6, 1}, {1, 2}); }, true, false},
    };
    for (const Case& k : cases) {
        // From the tip on the axis to (2, 3).
        auto outline = veContourData::Create(1, 0, 0, 0);
        k.segment(*outline);
        outline->SetEnd(2, 3, false);
        mcBallNoseTool tool(*MakeData(6, k.inMM));
        EXPECT_EQ(tool.IsPlausibleShape(*outline), k.plausible) << k.what;
    }
    auto farEnd = veContourData::Create(1, 0, 0, 0);
    farEnd->SetLine(0, 0, 0);
    farEnd->SetEnd(1001, 3, false);
    EXPECT_FALSE(mcBallNoseTool(*MakeData(6, true)).IsPlausibleShape(*farEnd));
}

// A 743-byte tool record took 4 s and 460 MB: its outline was flattened at
// 0.001 before anything looked at its size. An outline beyond any tool is
// now refused first, with nothing flattened.
TEST(Tool, OutlineBeyondAnyToolIsRefusedBeforeFlatteningFaultRegression)
{
    mcBallNoseTool tool(*MakeData(6, true));
    ASSERT_TRUE(tool.HasCurves());
    auto outline = veContourData::Create(2, 0, 0, 0);
    outline->SetBezier(0, 0, 0, {0, 5e4}, {5e4, 5e4});
    outline->SetLine(1, 5e4, 0);
    outline->SetEnd(5e4, 1, false);
    AllocationProbe probe;
    EXPECT_FALSE(tool.SetShape(*outline));
    EXPECT_LT(probe.Largest(), std::size_t{1} << 16);
    EXPECT_FALSE(tool.HasCurves());
}

} // namespace
