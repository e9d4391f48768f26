// Boundary curve fitting: the worked cases, the settings, the mended join
// whose area has no curve, and one checker run on every fit of seeded
// random pictures: the contour is closed and every boundary point lies
// within a pixel of it.

#include "import/FitBoundaryCurve.h"

#include "geometry/vdContour.h"
#include "import/ImgBoundaryTracer.h"
#include "import/imgFitPath.h"
#include "import/tests/TraceTestImages.h"
#include "tests/support/TempFolder.h"
#include "util/ProfileSettings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dz::util;
using namespace dz::import;

namespace {

// Restores the process-wide settings after a test.
struct SettingsGuard {
    double limit = GetTraceCornerLimit();
    double tolerance = GetTracePixelTolerance();
    ~SettingsGuard()
    {
        SetTraceCornerLimit(limit);
        SetTracePixelTolerance(tolerance);
    }
};

double DistanceToSegment(const gePoint2& p, const gePoint2& a, const gePoint2& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// How far a boundary point may lie from its fitted contour: one pixel's
// diagonal. (Straight runs pass within half a pixel of the corners they
// cover, and vertices move up to half a pixel each way; on staircases the
// published method's own library leaves corners up to 1.3 pixels away.)
const double kCheckerDistance = std::sqrt(2.0);

// The checker of every fit on pictures whose features are two pixels wide
// or more, at the default settings.
void CheckFit(const imgBoundary& boundary, const vdContour* contour)
{
    ASSERT_NE(contour, nullptr);
    EXPECT_TRUE(contour->IsClosed());
    std::vector<gePoint2> flat;
    contour->Flatten(flat, 0.01);
    ASSERT_GE(flat.size(), 2u);
    for (const imgBoundaryPoint& p : boundary.points) {
        double nearest = HUGE_VAL;
        for (std::size_t i = 0; i + 1 < flat.size(); ++i)
            nearest = std::min(nearest, DistanceToSegment(gePoint2{double(p.x), double(p.y)}, flat[i], flat[i + 1]));
        ASSERT_LE(nearest, kCheckerDistance) << "boundary point " << p.x << ", " << p.y;
    }
}

imgBoundary Boundary(const std::vector<std::pair<int, int>>& points, bool hole = false)
{
    imgBoundary b(hole);
    for (const auto& [x, y] : points)
        b.AddPoint({x, y});
    return b;
}

// The boundary of a w x h block of pixels at (x, y), as the tracer walks it.
imgBoundary BlockBoundary(int x0, int y0, int w, int h)
{
    imgIndexedImage image(x0 + w + 4, y0 + h + 4);
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            image.SetPixel(x, y, 1);
    ImgBoundaryTracer tracer(image, false);
    auto list = tracer.FindBoundaries(1, 0.0, nullptr);
    EXPECT_TRUE(list && list->size() == 1);
    return list ? *list->front() : imgBoundary();
}

TEST(FitBoundaryCurve, TooFewPointsGiveNothing)
{
    EXPECT_FALSE(FitBoundaryCurve(nullptr));
    const imgBoundary two = Boundary({{0, 0}, {1, 0}});
    EXPECT_FALSE(FitBoundaryCurve(&two));
}

TEST(FitBoundaryCurve, ASquareBlockIsFiveLinesAfterTheMerge)
{
    SettingsGuard guard;
    SetTraceCornerLimit(kDefaultTraceCornerLimit);
    const imgBoundary square = BlockBoundary(5, 7, 10, 10);
    const auto contour = FitBoundaryCurve(&square);
    CheckFit(square, contour.get());
    ASSERT_EQ(contour->GetSpanCount(), 5);
    for (const auto& span : contour->Spans())
        EXPECT_TRUE(span->IsLineType());
    // The three sides away from the start as single lines of length 10,
    // the side through the start in two halves.
    std::vector<double> lengths;
    for (const auto& span : contour->Spans())
        lengths.push_back(span->ChordLength());
    EXPECT_NEAR(lengths[1], 10.0, 1.0);
    EXPECT_NEAR(lengths[2], 10.0, 1.0);
    EXPECT_NEAR(lengths[3], 10.0, 1.0);
    EXPECT_NEAR(lengths[0] + lengths[4], 10.0, 1.0);
    EXPECT_EQ(contour->Id(), -1);
}

TEST(FitBoundaryCurve, ALargeSquareNeedsWideSums)
{
    // A 3000-pixel square: its sums of squared coordinates pass 2^31, so
    // narrower sums would misplace the polygon and its edge lines.
    SettingsGuard guard;
    SetTraceCornerLimit(kDefaultTraceCornerLimit);
    constexpr int kSide = 3000;
    imgBoundary square;
    for (int x = 0; x < kSide; ++x)
        square.AddPoint({x, 0});
    for (int y = 0; y < kSide; ++y)
        square.AddPoint({kSide, y});
    for (int x = kSide; x > 0; --x)
        square.AddPoint({x, kSide});
    for (int y = kSide; y > 0; --y)
        square.AddPoint({0, y});
    const auto contour = FitBoundaryCurve(&square);
    ASSERT_TRUE(contour);
    ASSERT_EQ(contour->GetSpanCount(), 5);
    const geBox2 box = contour->BoundingBox2D();
    EXPECT_NEAR(box.minX, 0, 0.5);
    EXPECT_NEAR(box.minY, 0, 0.5);
    EXPECT_NEAR(box.maxX, kSide, 0.5);
    EXPECT_NEAR(box.maxY, kSide, 0.5);
}

TEST(FitBoundaryCurve, CornersOnlyByTheThreePixelRuleAtTheHighestLimit)
{
    SettingsGuard guard;
    // A disc: no vertex sharp enough for a corner by the 3-pixel rule.
    imgIndexedImage image(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (std::hypot(x + 0.5 - 20, y + 0.5 - 20) < 15)
                image.SetPixel(x, y, 1);
    ImgBoundaryTracer tracer(image, false);
    const auto list = tracer.FindBoundaries(1, 0.0, nullptr);
    ASSERT_TRUE(list);
    SetTraceCornerLimit(5);
    auto contour = FitBoundaryCurve(list->front().get());
    CheckFit(*list->front(), contour.get());
    for (const auto& span : contour->Spans())
        EXPECT_TRUE(span->IsBezierType());
    // The sharpest limit makes every vertex a corner: lines only.
    SetTraceCornerLimit(0.1);
    contour = FitBoundaryCurve(list->front().get());
    CheckFit(*list->front(), contour.get());
    for (const auto& span : contour->Spans())
        EXPECT_TRUE(span->IsLineType());
}

TEST(FitBoundaryCurve, SettingsAreClampedAndKeptInTheProfile)
{
    SettingsGuard guard;
    ScopedTestProfile profile;
    SetTracePixelTolerance(0.001);
    EXPECT_EQ(GetTracePixelTolerance(), 0.01);
    SetTraceCornerLimit(10);
    EXPECT_EQ(GetTraceCornerLimit(), 5);
    SaveTraceSettings();
    EXPECT_EQ(GetProfileDouble(QStringLiteral("TraceBitmap"), QStringLiteral("CornerLimit"), 0), 5);
    WriteProfileDouble(QStringLiteral("TraceBitmap"), QStringLiteral("PixelTolerance"), 7.5);
    WriteProfileStringValue(QStringLiteral("TraceBitmap"), QStringLiteral("CornerLimit"), QStringLiteral("nan"));
    LoadTraceSettings();
    // Read values are taken as they are; one that is no number is not.
    EXPECT_EQ(GetTracePixelTolerance(), 7.5);
    EXPECT_EQ(GetTraceCornerLimit(), 5);
}

// The boundary of a disc of the given radius, centred in its picture.
imgBoundary DiscBoundary(double radius)
{
    const int size = static_cast<int>(2 * radius) + 10;
    imgIndexedImage image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) < radius)
                image.SetPixel(x, y, 1);
    ImgBoundaryTracer tracer(image, false);
    const auto list = tracer.FindBoundaries(1, 0.0, nullptr);
    EXPECT_TRUE(list);
    return list ? *list->front() : imgBoundary();
}

TEST(FitBoundaryCurve, AJoinWhoseAreaNoCurveHoldsIsRefused)
{
    // A disc's smoothed curve, and a run of it that joins.
    const imgBoundary disc = DiscBoundary(15);
    imgfit::imgFitPath path;
    path.n = disc.Count();
    path.points = disc.points;
    imgfit::CalcStraightRuns(path);
    imgfit::CalcPathSums(path);
    imgfit::BestPolygon(path);
    imgfit::AdjustVertices(path);
    imgfit::SmoothCurve(path, kDefaultTraceCornerLimit);
    imgfit::OptimiseCurve(path, kDefaultTracePixelTolerance);
    const double tolerance = 3.0;
    imgfit::imgCurveJoin join;
    int i = 0;
    while (i + 2 < path.m() && !imgfit::CurveJoinPenalty(path, i, i + 2, tolerance, join))
        ++i;
    ASSERT_LT(i + 2, path.m());
    EXPECT_TRUE(std::isfinite(join.alpha));

    // The same run with an area far above what one Bezier can hold (area /
    // A above 1.2): the root has no value, and the join is refused rather
    // than made with control points that are no numbers.
    // The run's area (as the join weighs it) has the sign of its turn:
    // grow it that way.
    const gePoint2 v0 = path.curve[0].vertex;
    const gePoint2 a = path.curve[static_cast<std::size_t>(i)].c2;
    const gePoint2 b = path.curve[static_cast<std::size_t>(i) + 2].c2;
    const double triangle = (a.x - v0.x) * (b.y - v0.y) - (b.x - v0.x) * (a.y - v0.y);
    const double area = path.area[static_cast<std::size_t>(i) + 2] - path.area[static_cast<std::size_t>(i)] - triangle / 2;
    const double grow = area >= 0 ? 1e6 : -1e6;
    for (std::size_t k = static_cast<std::size_t>(i) + 2; k < path.area.size(); ++k)
        path.area[k] += grow;
    EXPECT_FALSE(imgfit::CurveJoinPenalty(path, i, i + 2, tolerance, join));
}

// A closed chain of points from the origin: each move repeats its step the
// given number of times.
std::vector<imgBoundaryPoint> StepChain(const std::vector<std::pair<imgBoundaryPoint, int>>& moves)
{
    std::vector<imgBoundaryPoint> points;
    imgBoundaryPoint at{0, 0};
    for (const auto& [step, count] : moves)
        for (int i = 0; i < count; ++i) {
            points.push_back(at);
            at = {at.x + step.x, at.y + step.y};
        }
    return points;
}

TEST(FitBoundaryCurve, StraightRunsAndPolygonOfWorkedChains)
{
    const imgBoundaryPoint right{1, 0}, up{0, 1}, left{-1, 0}, down{0, -1};
    struct Case {
        const char* name;
        std::vector<imgBoundaryPoint> points;
        std::vector<int> runEnd;
        std::vector<int> polygon;
    };
    const Case cases[] = {
        {"a 6 x 3 rectangle", StepChain({{right, 6}, {up, 3}, {left, 6}, {down, 3}}),
         {7, 7, 7, 7, 8, 10, 10, 11, 16, 16, 16, 16, 16, 17, 1, 1, 2, 7},
         {0, 6, 9, 15}},
        // Four treads of three and a rise of one are one straight run.
        {"a staircase",
         StepChain({{right, 3}, {up, 1}, {right, 3}, {up, 1}, {right, 3}, {up, 1}, {right, 3}, {up, 1},
                    {left, 12}, {down, 4}}),
         {17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 28, 29,
          29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 30, 1, 1, 1, 2, 7},
         {0, 3, 16, 28}},
        // Repeated points and steps of two: the walk from the last point
        // runs past the end of the last stretch of equal steps.
        {"repeats and long steps", {{0, 0}, {0, 0}, {0, 0}, {2, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}},
         {6, 6, 6, 6, 3, 3, 3, 6},
         {0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        imgfit::imgFitPath path;
        path.n = static_cast<int>(c.points.size());
        path.points = c.points;
        imgfit::CalcStraightRuns(path);
        EXPECT_EQ(path.runEnd, c.runEnd);
        imgfit::CalcPathSums(path);
        imgfit::BestPolygon(path);
        EXPECT_EQ(path.polygon, c.polygon);
    }
}

TEST(FitBoundaryCurve, TangentParameterCases)
{
    // The curve's slope is flat where 3t^2 - 6t + 2 = 0: t = 1 - 1/sqrt(3).
    EXPECT_NEAR(imgfit::BezierTangentParameter({0, 0}, {0, 2}, {2, 1}, {3, 0}, {0, 0}, {1, 0}),
                1 - 1 / std::sqrt(3.0), 1e-12);
    // A symmetric arch leaves no square term: no answer, as for a straight
    // curve, which is parallel to its own line everywhere.
    EXPECT_EQ(imgfit::BezierTangentParameter({0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}, {1, 0}), -1.0);
    EXPECT_EQ(imgfit::BezierTangentParameter({0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 0}, {1, 0}), -1.0);
    EXPECT_EQ(imgfit::BezierPointAt(0.5, {0, 0}, {0, 1}, {1, 1}, {1, 0}), gePoint2(0.5, 0.75));
}

TEST(FitBoundaryCurve, EveryFitOfRandomPicturesPassesTheChecker)
{
    SettingsGuard guard;
    SetTraceCornerLimit(kDefaultTraceCornerLimit);
    SetTracePixelTolerance(kDefaultTracePixelTolerance);
    int fits = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        // Doubled once so that no feature is narrower than two pixels, and
        // again as the form doubles.
        const auto source = DoubledImage(*RandomImage(seed));
        ImgBoundaryTracer tracer(DoubledImage(*source), true);
        for (int colour = 0; colour < RandomImageColours(seed); ++colour) {
            const auto list = tracer.FindBoundaries(colour, 0.0, nullptr);
            ASSERT_TRUE(list);
            for (const auto& boundary : *list) {
                const auto contour = FitBoundaryCurve(boundary.get());
                CheckFit(*boundary, contour.get());
                ++fits;
            }
        }
    }
    EXPECT_GT(fits, 1000);
}

TEST(FitBoundaryCurve, NoisyPicturesUnderEverySettingGiveClosedContoursNearTheirBoundary)
{
    SettingsGuard guard;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        SetTraceCornerLimit(0.1 + (seed % 7) * 0.8);
        SetTracePixelTolerance(seed % 3 == 0 ? 3.0 : seed % 3 == 1 ? 0.01 : kDefaultTracePixelTolerance);
        const auto source = RandomImage(seed);
        ImgBoundaryTracer tracer(DoubledImage(*source), true);
        for (int colour = 0; colour < RandomImageColours(seed); ++colour) {
            const auto list = tracer.FindBoundaries(colour, 0.0, nullptr);
            if (!list)
                continue;
            for (const auto& boundary : *list) {
                const auto contour = FitBoundaryCurve(boundary.get());
                ASSERT_NE(contour, nullptr);
                EXPECT_TRUE(contour->IsClosed());
                // Curves round off thin features but stay by the boundary.
                double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
                for (const imgBoundaryPoint& p : boundary->points) {
                    minX = std::min(minX, double(p.x)), maxX = std::max(maxX, double(p.x));
                    minY = std::min(minY, double(p.y)), maxY = std::max(maxY, double(p.y));
                }
                const geBox2 box = contour->BoundingBox2D();
                const double margin = GetTracePixelTolerance() + 1.0;
                EXPECT_GE(box.minX, minX - margin);
                EXPECT_GE(box.minY, minY - margin);
                EXPECT_LE(box.maxX, maxX + margin);
                EXPECT_LE(box.maxY, maxY + margin);
            }
        }
    }
}

} // namespace
