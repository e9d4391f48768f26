// Curve interpolation: sampling profiles given by test walks, look-ups at and
// beyond the ends, and the stored form against hand-built bytes.

#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "util/utCurveInterpolator.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Point = std::pair<double, double>;
using Segment = std::vector<Point>;

constexpr float kNoValue = utCurveInterpolator::kNoValue;

// A profile walked as given: each segment's points with their places. The
// walk refuses a tolerance that is not positive and an empty profile, as a
// profile record does.
utProfileWalk Profile(std::vector<Segment> segments)
{
    return [segments = std::move(segments)](double tolerance, const utProfilePointVisitor& visit) {
        if (!(tolerance > 0.0) || segments.empty())
            return false;
        for (const Segment& segment : segments) {
            for (std::size_t i = 0; i < segment.size(); ++i) {
                const utPointPlace place = i == 0 ? utPointPlace::first
                                           : i + 1 == segment.size() ? utPointPlace::last
                                                                     : utPointPlace::inner;
                if (!visit(segment[i].first, segment[i].second, place))
                    return false;
            }
        }
        return true;
    };
}

// A profile whose walk at the finest tolerance reaches further than at the
// sampling tolerance, as a flattened arc can.
utProfileWalk ProfileByTolerance(double samplingTolerance, std::vector<Segment> fine, std::vector<Segment> coarse)
{
    return [=](double tolerance, const utProfilePointVisitor& visit) {
        return Profile(tolerance < samplingTolerance ? fine : coarse)(tolerance, visit);
    };
}

TEST(CurveInterpolator, StraightProfileRisesAcrossOneHundredCells)
{
    const utCurveInterpolator curve(Profile({{{0, 0}, {1, 1}}}), 0.1, {.keepLowest = true});
    ASSERT_EQ(curve.GetCount(), 100);
    EXPECT_FLOAT_EQ(curve.GetExtent(), 1.0f);
    EXPECT_FLOAT_EQ(curve.GetStep(), 0.01f);
    ASSERT_EQ(curve.Samples().size(), 103u);
    EXPECT_FLOAT_EQ(curve.Samples()[0], 0.0f);
    EXPECT_FLOAT_EQ(curve.Samples()[99], 1.0f);
    for (int i = 1; i < 100; ++i)
        EXPECT_GT(curve.Samples()[i], curve.Samples()[i - 1]) << "cell " << i;
    for (int i = 100; i < 103; ++i)
        EXPECT_EQ(curve.Samples()[i], 1.0f);
    EXPECT_NEAR(curve.GetValue(0.5f), 0.5f, 0.01f);

    float low = -1;
    float high = -1;
    ASSERT_TRUE(curve.GetRange(low, high));
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(high, 1.0f);
}

// A knee: the second piece climbs faster than the first. Every cell of a
// piece, its last one included, takes the piece's own value; a cell beyond a
// piece's end must not receive the first piece's line carried on, which the
// lowest-value rule would keep over the steeper piece's value.
TEST(CurveInterpolator, EachPieceFillsItsCellsUpToAndIncludingItsLast)
{
    const utCurveInterpolator curve(Profile({{{0, 0}, {1, 0.5}, {2, 2}}}), 0.1, {.keepLowest = true});
    ASSERT_EQ(curve.GetCount(), 100);  // step 0.02: the knee in cell 50
    struct Cell {
        int index;
        double value;
    };
    const double rise = 1.5 / 49.0;  // cells 50 to 99 share the second piece
    const Cell cells[] = {
        {0, 0.0}, {49, 0.5 * 49 / 50}, {50, 0.5}, {51, 0.5 + rise}, {98, 0.5 + 48 * rise}, {99, 2.0},
    };
    for (const Cell& c : cells)
        EXPECT_FLOAT_EQ(curve.Samples()[static_cast<std::size_t>(c.index)], static_cast<float>(c.value))
            << "cell " << c.index;
    EXPECT_FLOAT_EQ(curve.GetValue(curve.GetExtent()), 2.0f);
}

TEST(CurveInterpolator, CellsFollowToleranceAboveTheMinimum)
{
    // 4 x (integer part of 10 / 0.1 + 0.5) cells.
    const utCurveInterpolator curve(Profile({{{0, 0}, {10, 2}}}), 0.1, {.keepLowest = true});
    EXPECT_EQ(curve.GetCount(), 400);
    EXPECT_FLOAT_EQ(curve.GetStep(), 0.025f);
}

struct RefusedCase {
    const char* name;
    std::vector<Segment> segments;
    double tolerance;
    bool alongY;
};

class CurveInterpolatorRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(CurveInterpolatorRefused, StaysEmpty)
{
    const RefusedCase& c = GetParam();
    const utCurveInterpolator curve(Profile(c.segments), c.tolerance, {.alongY = c.alongY, .keepLowest = true});
    EXPECT_EQ(curve.GetCount(), 0);
    EXPECT_FALSE(curve.HasTable());
    EXPECT_TRUE(curve.Samples().empty());
    EXPECT_EQ(curve.GetValue(0.5f), kNoValue);
    float low = 7;
    float high = 7;
    EXPECT_FALSE(curve.GetRange(low, high));
    EXPECT_EQ(low, 7);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, CurveInterpolatorRefused,
    ::testing::Values(RefusedCase{"belowTheAxis", {{{0, -0.5}, {1, 1}}}, 0.1, false},
                      RefusedCase{"rightOfTheAxis", {{{0.5, 0}, {1, 1}}}, 0.1, false},
                      RefusedCase{"emptyProfile", {}, 0.1, false},
                      RefusedCase{"zeroTolerance", {{{0, 0}, {1, 1}}}, 0.0, false},
                      RefusedCase{"negativeTolerance", {{{0, 0}, {1, 1}}}, -0.1, false},
                      RefusedCase{"toleranceNaN", {{{0, 0}, {1, 1}}}, kNaN, false},
                      RefusedCase{"pointNaN", {{{0, 0}, {kNaN, 1}}}, 0.1, false},
                      // No width along the sampled axis: cells of width 0.
                      RefusedCase{"noWidthAlongX", {{{0, 0}, {0, 1}}}, 0.1, false},
                      RefusedCase{"noHeightAlongY", {{{0, 0}, {1, 0}}}, 0.1, true},
                      RefusedCase{"tooManyCells", {{{0, 0}, {1, 1}}}, 1e-12, false},
                      // Values beyond single precision made cells that are
                      // not numbers: the curve stored them and could not be
                      // read back.
                      RefusedCase{"valuesBeyondSinglePrecisionFaultRegression", {{{0, 0}, {1, 1e300}}}, 0.1, false},
                      RefusedCase{"widthBeyondSinglePrecision", {{{0, 0}, {1e300, 1}}}, 0.1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CurveInterpolator, KeepsTheLowestOrTheLargestValueOfACell)
{
    // An end mill's outline sampled along its height: the flat tip and the
    // side both reach the first cell.
    const auto endMill = Profile({{{0, 0}, {1, 0}}, {{1, 0}, {1, 2}}});
    const utCurveInterpolator largest(endMill, 0.1, {.alongY = true});
    const utCurveInterpolator lowest(endMill, 0.1, {.alongY = true, .keepLowest = true});
    ASSERT_EQ(largest.GetCount(), 100);
    ASSERT_EQ(lowest.GetCount(), 100);
    EXPECT_EQ(largest.Samples()[0], 1.0f);
    // The tip's piece gives its cell the mean of its ends.
    EXPECT_EQ(lowest.Samples()[0], 0.5f);
    EXPECT_EQ(largest.Samples()[50], 1.0f);
    EXPECT_EQ(lowest.Samples()[99], 1.0f);
}

TEST(CurveInterpolator, FirstPointOfALaterSegmentIsSkipped)
{
    // The second segment starts away from the end of the first; a piece to
    // that start would put 9 into the middle cells.
    const utCurveInterpolator curve(Profile({{{0, 0}, {0.5, 0.5}}, {{0.5, 9}, {1, 1}}}), 0.1, {.keepLowest = false});
    ASSERT_EQ(curve.GetCount(), 100);
    float low = 0;
    float high = 0;
    ASSERT_TRUE(curve.GetRange(low, high));
    EXPECT_FLOAT_EQ(high, 1.0f);
}

TEST(CurveInterpolator, StepBackwardsMarksOnlyItsEndCells)
{
    const utCurveInterpolator curve(Profile({{{1, 1}, {0, 0}}}), 0.1, {.keepLowest = true});
    ASSERT_EQ(curve.GetCount(), 100);
    EXPECT_EQ(curve.Samples()[0], 0.5f);
    EXPECT_EQ(curve.Samples()[99], 0.5f);
    for (int i = 1; i < 99; ++i)
        ASSERT_EQ(curve.Samples()[i], kNoValue) << "cell " << i;
    EXPECT_EQ(curve.Samples()[102], 0.5f);
}

TEST(CurveInterpolator, CellsPastTheLastSampledOneTakeItsValue)
{
    // The box reaches x = 2, the sampling walk only x = 1.
    const utCurveInterpolator curve(ProfileByTolerance(0.1, {{{0, 0}, {2, 1}}}, {{{0, 0}, {1, 1}}}), 0.1,
                                    {.keepLowest = true});
    ASSERT_EQ(curve.GetCount(), 100);
    EXPECT_FLOAT_EQ(curve.GetExtent(), 2.0f);
    EXPECT_EQ(curve.Samples()[50], 1.0f);
    for (std::size_t i = 51; i < curve.Samples().size(); ++i)
        ASSERT_EQ(curve.Samples()[i], 1.0f) << "entry " << i;
}

TEST(CurveInterpolator, PiecesClampedIntoTheLastCellDoNotDivideByZero)
{
    // The sampling walk lies wholly beyond the box of the finer walk, so
    // both ends of its piece fall into the last cell.
    const utCurveInterpolator curve(ProfileByTolerance(0.1, {{{0, 0}, {1, 1}}}, {{{2, 5}, {3, 6}}}), 0.1,
                                    {.keepLowest = false});
    ASSERT_EQ(curve.GetCount(), 100);
    EXPECT_EQ(curve.Samples()[99], 5.0f);
    EXPECT_EQ(curve.Samples()[102], 5.0f);
    EXPECT_EQ(curve.Samples()[98], kNoValue);
}

TEST(CurveInterpolator, GetValueClampsToTheTable)
{
    const utCurveInterpolator curve(Profile({{{0, 0}, {1, 1}}}), 0.1, {.keepLowest = true});
    EXPECT_EQ(curve.GetValue(-5.0f), 0.0f);
    EXPECT_EQ(curve.GetValue(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(curve.GetValue(1.0f), 1.0f);
    EXPECT_EQ(curve.GetValue(1e30f), 1.0f);
    EXPECT_EQ(curve.GetValue(std::numeric_limits<float>::infinity()), 1.0f);
}

TEST(CurveInterpolator, ScaleAndCloneKeepTheTableApart)
{
    utCurveInterpolator curve(Profile({{{0, 0}, {1, 1}}}), 0.1, {.keepLowest = true});
    const std::unique_ptr<utCurveInterpolator> copy = curve.Clone();
    ASSERT_TRUE(copy);
    curve.Scale(25.4);
    EXPECT_FLOAT_EQ(curve.GetExtent(), 25.4f);
    EXPECT_FLOAT_EQ(curve.GetStep(), 0.254f);
    EXPECT_FLOAT_EQ(curve.Samples()[102], 25.4f);
    EXPECT_NEAR(curve.GetValue(12.7f), 12.7f, 0.3f);
    EXPECT_EQ(copy->GetExtent(), 1.0f);
    EXPECT_EQ(copy->Samples()[102], 1.0f);
    EXPECT_EQ(copy->GetCount(), 100);
}

QByteArray StoredCurve(std::int32_t version, float extent, float step, std::int32_t count,
                       std::initializer_list<float> samples)
{
    ByteBuilder bytes;
    bytes.newClass("utCurveInterpolator").i32(version).f32(extent).f32(step).i32(count);
    for (float v : samples)
        bytes.f32(v);
    return bytes;
}

TEST(CurveInterpolatorArchive, ReadsAndWritesHandBuiltBytes)
{
    const QByteArray stored = StoredCurve(1, 0.75f, 0.25f, 3, {0.0f, 0.5f, 2.0f});
    const auto curve = LoadObject<utCurveInterpolator>(stored);
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->GetCount(), 3);
    EXPECT_EQ(curve->Samples(), (std::vector<float>{0.0f, 0.5f, 2.0f, 2.0f, 2.0f, 2.0f}));
    EXPECT_EQ(curve->GetValue(0.375f), 1.25f);
    EXPECT_EQ(curve->GetValue(0.8f), 2.0f);
    EXPECT_EQ(StoreObject(*curve), stored);

    const QByteArray empty = StoredCurve(1, 0.0f, 0.0f, 0, {});
    const auto emptyCurve = LoadObject<utCurveInterpolator>(empty);
    ASSERT_TRUE(emptyCurve);
    EXPECT_FALSE(emptyCurve->HasTable());
    EXPECT_EQ(StoreObject(*emptyCurve), empty);
    EXPECT_EQ(StoreObject(utCurveInterpolator()), empty);
}

TEST(CurveInterpolatorArchive, ZeroStepIsReadButNeverDividedBy)
{
    const auto curve = LoadObject<utCurveInterpolator>(StoredCurve(1, 0.0f, 0.0f, 2, {3.0f, 4.0f}));
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->GetCount(), 2);
    EXPECT_EQ(curve->GetValue(0.0f), kNoValue);
    float low = 0;
    float high = 0;
    EXPECT_TRUE(curve->GetRange(low, high));
    EXPECT_EQ(high, 4.0f);
}

TEST(CurveInterpolatorArchive, RefusesBadRecords)
{
    const auto expectWrongVersion = [](std::int32_t version) {
        CMemFile file(StoredCurve(version, 1.0f, 0.5f, 2, {1.0f, 2.0f}));
        CArchive ar(file, CArchive::load);
        try {
            ar.ReadOwned<utCurveInterpolator>();
            ADD_FAILURE() << "version " << version << " was read";
        } catch (const StringException& e) {
            EXPECT_EQ(e.text(), QStringLiteral("utCurveInterpolator::Serialize - wrong version"));
        }
    };
    expectWrongVersion(0);
    expectWrongVersion(2);

    // A count larger than the bytes that follow is refused before any table
    // is allocated.
    for (std::int32_t count : {3, 1 << 30}) {
        CMemFile file(StoredCurve(1, 1.0f, 0.5f, count, {1.0f, 2.0f}));
        CArchive ar(file, CArchive::load);
        EXPECT_THROW(ar.ReadOwned<utCurveInterpolator>(), ArchiveException) << count;
    }

    CMemFile nan(StoredCurve(1, 1.0f, 0.5f, 2, {1.0f, std::numeric_limits<float>::quiet_NaN()}));
    CArchive nanArchive(nan, CArchive::load);
    EXPECT_THROW(nanArchive.ReadOwned<utCurveInterpolator>(), ArchiveException);
}

} // namespace
