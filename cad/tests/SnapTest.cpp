// Snapping: the order of the categories (guides, grid, geometry, direction
// constraints) with their codes and cursors, angle steps, the rounding of
// lengths and grid positions, the grid's points on a canvas, the tool
// base's snapping (own alignments, length rounding, Shift), and the
// settings in the profile.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/RecordingView.h"
#include "cad/tests/support/ToolTestDocument.h"
#include "cad/vcCadTool.h"
#include "cad/vcCursorIds.h"
#include "cad/vcGuideLine.h"
#include "tests/support/TempFolder.h"
#include "util/ProfileSettings.h"
#include "util/tests/SpanishLocale.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace dz::util;
using namespace dz::cad;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

gePoint2 Polar(double distance, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    return gePoint2(distance * std::cos(a), distance * std::sin(a));
}

struct SnapFixture : ::testing::Test {
    ScopedTestProfile profile;
    ToolTestDocument document;
    // Scale 10: the pick distance is 0.4 world units.
    RecordingView view{10.0};

    void AddGuide(double x, double y, double angle) { document.guides.Add(std::make_unique<vcGuideLine>(x, y, angle)); }
};

struct SnapCase {
    const char* what;
    gePoint2 point;
    gePoint2 previous;
    int code;
    gePoint2 out;
    int cursor;
};

TEST_F(SnapFixture, TheFirstCategoryThatSnapsWins)
{
    // A node at (10, 10) (the square's corner), guides at x = 10.3, x = 50
    // and y = 50, and a grid of 5 that snaps.
    document.Layer().AddObject(SquareObject(10, 10, 20));
    AddGuide(10.3, 0, 90);
    AddGuide(50, 0, 90);
    AddGuide(0, 50, 0);
    vcSnapGrid::SetShared({false, true, 5.0});
    const gePoint2 none;
    const SnapCase cases[] = {
        {"a guide beats a nearer node", {10.1, 10.1}, none, 1, {10.3, 10.1}, kCursorSnapVerticalGuide},
        {"two guides give their crossing", {50.1, 49.8}, none, 4, {50, 50}, kCursorSnapGuideCrossing},
        {"the grid beats a node", {30.1, 29.8}, none, 5, {30, 30}, kCursorSnapGridPoint},
    };
    for (const SnapCase& c : cases) {
        gePoint2 out;
        int cursor = 0;
        EXPECT_EQ(document.snap.Snap(&document, c.point, out, 0.4, &cursor, c.previous), c.code) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
        EXPECT_EQ(cursor, c.cursor) << c.what;
    }
    // With the grid off the node (a span end) wins; far from everything the
    // point comes back with the plain cursor.
    vcSnapGrid::SetSnap(false);
    gePoint2 out;
    int cursor = 0;
    EXPECT_EQ(document.snap.Snap(&document, {30.1, 29.8}, out, 0.4, &cursor, none), vcSnapManager::kNode);
    EXPECT_EQ(out, gePoint2(30, 30));
    EXPECT_EQ(cursor, kCursorSnapNode);
    EXPECT_EQ(document.snap.Snap(&document, {70.1, 70.1}, out, 0.4, &cursor, none), 0);
    EXPECT_EQ(out, gePoint2(70.1, 70.1));
    EXPECT_EQ(cursor, kCursorSnapNothing);
    // Hidden guides are not snapped to; without a document nothing snaps.
    document.guides.SetVisible(false);
    EXPECT_EQ(document.snap.Snap(&document, {10.2, 10.2}, out, 0.4, &cursor, none), vcSnapManager::kNode);
    EXPECT_EQ(document.snap.Snap(nullptr, {10.2, 10.2}, out, 0.4, &cursor, none), 0);
    EXPECT_EQ(out, gePoint2(10.2, 10.2));
}

TEST_F(SnapFixture, DirectionsFromThePreviousPointSnapOnlyWhenNothingElseDoes)
{
    const gePoint2 origin(0, 0);
    const SnapCase cases[] = {
        {"straight below: vertical alignment", {0.2, -30}, origin, 10, {0, -30}, kCursorSnapVerticalAlignment},
        {"level: horizontal alignment", {30, 0.3}, origin, 11, {30, 0}, kCursorSnapHorizontalAlignment},
        {"46.5 degrees snaps to 45", Polar(10, 46.5), origin, 12, Polar(10, 45), kCursorSnapAngle},
        {"48.5 degrees is beyond the angle tolerance", Polar(10, 48.5), origin, 0, Polar(10, 48.5),
         kCursorSnapNothing},
        {"46.5 degrees too far out for the distance tolerance", Polar(20, 46.5), origin, 0, Polar(20, 46.5),
         kCursorSnapNothing},
        {"-136.5 degrees snaps to 225", Polar(10, -136.5), origin, 12, Polar(10, 225), kCursorSnapAngle},
    };
    for (const SnapCase& c : cases) {
        gePoint2 out;
        int cursor = 0;
        EXPECT_EQ(document.snap.Snap(&document, c.point, out, 0.4, &cursor, c.previous), c.code) << c.what;
        EXPECT_NEAR(out.x, c.out.x, 1e-9) << c.what;
        EXPECT_NEAR(out.y, c.out.y, 1e-9) << c.what;
        EXPECT_EQ(cursor, c.cursor) << c.what;
    }
    // A node under the same point wins over the alignment.
    document.Layer().AddObject(SquareObject(0, -30, 5));
    gePoint2 out;
    EXPECT_EQ(document.snap.Snap(&document, {0.2, -30}, out, 0.4, nullptr, origin), vcSnapManager::kNode);
    EXPECT_EQ(out, gePoint2(0, -30));
    // Constraints off: nothing.
    document.snap.GetSettings().constraints = false;
    EXPECT_EQ(document.snap.Snap(&document, {30, 0.3}, out, 0.4, nullptr, origin), 0);
}

TEST(SnapDirection, DegreesRunFromMinus180To180)
{
    EXPECT_DOUBLE_EQ(DirectionDegrees({0, 0}, {1, 0}), 0.0);
    EXPECT_DOUBLE_EQ(DirectionDegrees({0, 0}, {0, 1}), 90.0);
    EXPECT_DOUBLE_EQ(DirectionDegrees({0, 0}, {-1, 0}), 180.0);
    EXPECT_DOUBLE_EQ(DirectionDegrees({0, 0}, {0, -1}), -90.0);
    EXPECT_DOUBLE_EQ(DirectionDegrees({2, 2}, {2, 2}), 0.0);
}

TEST(SnapRounding, RoundToStepChoosesTheStepFromThePixelSize)
{
    struct Case {
        double pixelSize;
        double value;
        double expected;
    };
    const Case cases[] = {
        {0.3, 12.4, 12.0},      {0.3, -12.5, -13.0},    {0.3, 12.5, 13.0},
        {50.0, 37.4, 25.0},     {50.0, 37.5, 50.0},     {50.01, 149.0, 100.0},
        {20.0, 31.0, 40.0},     {0.06, 1.26, 1.5},      {0.03, 10.37, 10.4},
        {0.002, 0.123, 0.12},   {1e-7, 0.123456, 0.12346},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(vcSnapManager::RoundToStep(c.value, c.pixelSize), c.expected, 1e-9)
            << c.pixelSize << " " << c.value;
}

TEST(SnapRounding, RoundToGridRoundsHalvesAwayFromZero)
{
    SnapGridSettingsGuard guard;
    vcSnapGrid::SetShared({true, true, 5.0});
    EXPECT_EQ(vcSnapGrid::RoundToGrid(7.4, 1), 5.0);
    EXPECT_EQ(vcSnapGrid::RoundToGrid(7.5, 1), 10.0);
    EXPECT_EQ(vcSnapGrid::RoundToGrid(-7.5, 1), -10.0);
    EXPECT_EQ(vcSnapGrid::RoundToGrid(-7.4, 0), -5.0);
    EXPECT_EQ(vcSnapGrid::RoundToGrid(14.9, 2), 10.0);
    EXPECT_EQ(vcSnapGrid::RoundToGrid(15.0, 2), 20.0);
    gePoint2 out(1, 1);
    EXPECT_TRUE(vcSnapGrid::Snap({9.8, 5.3}, 0.4, out));
    EXPECT_EQ(out, gePoint2(10, 5));
    EXPECT_FALSE(vcSnapGrid::Snap({9.5, 5.3}, 0.4, out));
    // No usable spacing: values stay, nothing snaps.
    for (double spacing : {0.0, -5.0, kNaN, std::numeric_limits<double>::infinity()}) {
        vcSnapGrid::SetSpacing(spacing);
        EXPECT_EQ(vcSnapGrid::RoundToGrid(7.4, 1), 7.4) << spacing;
        EXPECT_FALSE(vcSnapGrid::IsSnapActive()) << spacing;
        EXPECT_FALSE(vcSnapGrid::Snap({7.4, 7.4}, 100, out)) << spacing;
    }
}

// Drawn plus signs: the centres of the horizontal strokes.
std::vector<vcPixel> GridCentres(const RecordingView& view)
{
    std::vector<vcPixel> centres;
    for (const auto& call : view.CallsOf(RecordedKind::pixelPolyline)) {
        if (call.pixels.size() == 2 && call.pixels[0].y == call.pixels[1].y)
            centres.push_back({call.pixels[0].x + 1, call.pixels[0].y});
    }
    return centres;
}

TEST(SnapGridDrawing, PointsAreGreyPlusSignsThinnedToEvery25Pixels)
{
    SnapGridSettingsGuard guard;
    RecordingView view(10.0, 200, 100);  // a visible box of 20 x 10
    vcSnapGrid::SetShared({true, false, 5.0});
    vcSnapGrid::Draw(view);
    std::vector<vcPixel> centres = GridCentres(view);
    ASSERT_EQ(centres.size(), 15u);  // 5 columns, 3 rows
    EXPECT_EQ(centres[0], (vcPixel{0, 99}));
    EXPECT_EQ(centres[1], (vcPixel{50, 99}));
    for (const auto& call : view.CallsOf(RecordedKind::pixelPolyline)) {
        EXPECT_EQ(call.colour, MakeColourRef(0xC8, 0xC8, 0xC8));
        EXPECT_FALSE(call.dotted);
    }
    // A grid of one pixel is drawn at every 25th point each way: 201 x 101
    // points over the 25 x 12.5 box at 8 pixels per unit.
    RecordingView dense(8.0, 200, 100);
    vcSnapGrid::SetSpacing(0.125);
    vcSnapGrid::Draw(dense);
    centres = GridCentres(dense);
    ASSERT_EQ(centres.size(), 9u * 5u);
    EXPECT_EQ(centres[1].x - centres[0].x, 25);
    EXPECT_EQ(centres[0].y - centres[9].y, 25);
    // Hidden: nothing.
    view.Clear();
    vcSnapGrid::SetVisible(false);
    vcSnapGrid::Draw(view);
    EXPECT_TRUE(view.Calls().empty());
}

TEST(SnapGridDrawing, TinyOrUnusableSpacingNeitherOverflowsNorFloods)
{
    // Regression: quotients truncated into integers overflowed for a tiny
    // spacing from a file or the profile.
    SnapGridSettingsGuard guard;
    RecordingView view(10.0, 200, 100);
    for (double spacing : {1e-12, 1e-300, 5e-324}) {
        view.Clear();
        vcSnapGrid::SetShared({true, true, spacing});
        vcSnapGrid::Draw(view);
        EXPECT_LE(GridCentres(view).size(), 9u * 5u) << spacing;
        const double far = vcSnapGrid::RoundToGrid(1e6 + 0.3, 1);
        EXPECT_TRUE(std::isfinite(far)) << spacing;
        EXPECT_NEAR(far, 1e6 + 0.3, 1e-6) << spacing;
    }
    for (double spacing : {kNaN, -1.0, 0.0}) {
        view.Clear();
        vcSnapGrid::SetShared({true, true, spacing});
        vcSnapGrid::Draw(view);
        EXPECT_TRUE(view.Calls().empty()) << spacing;
    }
}

// A tool that fixes x at 3 (a vertical alignment of its own).
class AligningTool : public vcCadTool {
public:
    explicit AligningTool(vcDrawingDocument* document) : vcCadTool(QStringLiteral("test"), document) {}
    bool SnapOwnVertical(vcDrawingView*, const gePoint2& in, gePoint2& out) override
    {
        if (std::fabs(in.x - 3.0) >= 0.5)
            return false;
        out = gePoint2(3.0, in.y);
        return true;
    }
};

TEST_F(SnapFixture, TheToolSnapsWithItsOwnAlignmentsAndRoundsLengths)
{
    AligningTool tool(&document);
    gePoint2 out(-1, -1);
    int cursor = 0;
    // Snapping off, then on with Shift held: nothing.
    EXPECT_FALSE(tool.SnapPoint(&view, 0, {3.1, 20}, out, &cursor, {}));
    tool.SetSnapping(true);
    EXPECT_FALSE(tool.SnapPoint(&view, MK_SHIFT, {3.1, 20}, out, &cursor, {}));
    EXPECT_EQ(out, gePoint2(-1, -1));
    // The own alignment alone, then combined with a horizontal guide.
    EXPECT_TRUE(tool.SnapPoint(&view, 0, {3.1, 20}, out, &cursor, {}));
    EXPECT_EQ(out, gePoint2(3.0, 20));
    EXPECT_EQ(cursor, kCursorSnapVerticalAlignment);
    AddGuide(0, 7, 0);
    EXPECT_TRUE(tool.SnapPoint(&view, 0, {3.1, 7.1}, out, &cursor, {}));
    EXPECT_EQ(out, gePoint2(3.0, 7.0));
    EXPECT_EQ(cursor, kCursorSnapGuideCrossing);

    // Length snapping: at 100 pixels per unit a horizontal alignment with
    // (0, 0) at (10.37, 0) comes out at (10.4, 0).
    RecordingView fine(100.0);
    EXPECT_TRUE(tool.SnapPoint(&fine, 0, {10.37, 0.001}, out, &cursor, {0, 0}));
    EXPECT_NEAR(out.x, 10.4, 1e-12);
    EXPECT_EQ(out.y, 0.0);
    EXPECT_EQ(cursor, kCursorSnapHorizontalAlignment);
    // Along an angle step the distance rounds.
    EXPECT_TRUE(tool.SnapPoint(&fine, 0, Polar(10.37, 30.2), out, &cursor, {0, 0}));
    EXPECT_NEAR(out.x, Polar(10.4, 30).x, 1e-12);
    EXPECT_NEAR(out.y, Polar(10.4, 30).y, 1e-12);
    document.snap.GetSettings().lengths = false;
    EXPECT_TRUE(tool.SnapPoint(&fine, 0, {10.37, 0.001}, out, &cursor, {0, 0}));
    EXPECT_EQ(out, gePoint2(10.37, 0));
}

class SnapSettingsProfile : public SpanishLocale {
protected:
    ScopedTestProfile profile;
};

TEST_F(SnapSettingsProfile, SettingsKeepTheirKeysAndADecimalPoint)
{
    vcSnapManager written;
    written.GetSettings() = {false, true, false, true, 22.5, 1.25, false, true, false, true};
    written.GetGeomSnap().midPoints = false;
    written.SaveSettings();
    written.GetGeomSnap().SaveSettings();
    EXPECT_EQ(GetProfileStringValue("vcSnapManager", "vcSM_ConstraintAngle", QString()).left(4), "22.5");
    EXPECT_EQ(GetProfileIntValue("vcSnapManager", "vcSM_Version", 0), 1);
    EXPECT_FALSE(GetProfileBool("vcGeomSnap", "vcGSM_SnapMidPoints", true));

    vcSnapManager read;
    read.LoadSettings();
    EXPECT_EQ(read.GetSettings(), written.GetSettings());
    EXPECT_FALSE(read.GetGeomSnap().midPoints);
    EXPECT_TRUE(read.GetGeomSnap().ends);
    // A missing key keeps the current value.
    WriteProfileStringValue("vcSnapManager", "vcSM_ConstraintAngle", QString());
    read.GetSettings().constraintAngle = 7.0;
    read.LoadSettings();
    EXPECT_EQ(read.GetSettings().constraintAngle, 7.0);
}

} // namespace
