// The contour group drawn in the 3D view: its record built by hand, the
// flattening tolerance in an inch document, the flat box, an empty group
// and a newer version refused.

#include "ContourTestHelpers.h"

#include "geometry/vdContourGroup.h"
#include "scene/vdDrawableContourGroup.h"
#include "scene/k3dGraphicsView.h"
#include "platform/ArchiveException.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"
#include "util/MetricUnits.h"
#include "util/UnitFactors.h"

#include <gtest/gtest.h>

namespace {

class LineView : public k3dGraphicsView {
public:
    void Redraw() override {}
    void SetDrawColour(std::uint32_t c) override { colour = c; }
    bool DrawPolyline(const std::vector<gePoint3>& points, int) override
    {
        strips.push_back(points);
        return true;
    }
    bool DrawPolylineOverlay(const std::vector<gePoint3>&, int) override { return true; }
    bool ShowRapidMoves() const override { return true; }
    bool ShowPlungeMoves() const override { return true; }
    bool ShowRetractMoves() const override { return true; }
    bool ToolpathDepthTest() const override { return false; }
    void SetToolpathDepthTest(bool) override {}

    std::uint32_t colour = 0;
    std::vector<std::vector<gePoint3>> strips;
};

// A half disc of radius 10: a line and an arc back.
std::unique_ptr<vdContourGroup> HalfDisc()
{
    auto contour = std::make_unique<vdContour>(-1, 0.001);
    contour->AddLine({-10, 0, 0}, {10, 0, 0}, 1);
    // A bulge is the tangent of a quarter of the sweep, so 1.0 is a half turn counterclockwise.
    // With ends 20 apart the radius is 10 and the arc passes through (0, 10).
    contour->AddArc({10, 0, 0}, {-10, 0, 0}, 1.0, 0);
    auto group = std::make_unique<vdContourGroup>();
    group->AddTail(std::move(contour));
    return group;
}

QByteArray GroupRecord(const vdContourGroup& group)
{
    return StoreObject(group);
}

} // namespace

TEST(DrawableContourGroup, RecordBuiltByHandReadsAndWritesBack)
{
    const std::unique_ptr<vdContourGroup> group = HalfDisc();
    ByteBuilder b;
    // The order of the fields is the file format: version, the group's own record, tolerance,
    // height, colour.
    b.newClass("vdDrawableContourGroup").i32(1).raw(GroupRecord(*group)).f64(0.05).f64(2.5).i32(0x0000FF);
    const auto drawable = LoadObject<vdDrawableContourGroup>(b.bytes());
    ASSERT_TRUE(drawable);
    ASSERT_NE(drawable->GetGroup(), nullptr);
    EXPECT_EQ(drawable->GetGroup()->Count(), 1);
    EXPECT_EQ(drawable->GetTolerance(), 0.05);
    EXPECT_EQ(drawable->GetZ(), 2.5);
    EXPECT_EQ(drawable->GetColour(), 0x0000FFu);
    // Writing the loaded object has to give the same bytes again, so a field that was lost,
    // rounded or moved on reading would show up here.
    EXPECT_EQ(StoreObject(*drawable), b.bytes());
}

TEST(DrawableContourGroup, AnInchDocumentFlattensWithTheToleranceInInches)
{
    vdDrawableContourGroup drawable(HalfDisc(), 0.5, 3.0, 0x00FF00);
    std::vector<gePoint2> expected[2];
    drawable.GetGroup()->GetHead()->Flatten(expected[0], 0.5);
    // In inches the 0.5 mm becomes about 0.0197, a finer tolerance that needs more points.
    drawable.GetGroup()->GetHead()->Flatten(expected[1], 0.5 * kInchPerMm);
    // Without a different number of points the two unit systems could not be told apart below.
    ASSERT_LT(expected[0].size(), expected[1].size());
    for (bool metric : {true, false}) {
        const std::function<bool()> previous = dz::util::SetMetricUnitsSource([metric] { return metric; });
        LineView view;
        EXPECT_TRUE(drawable.Draw(view));
        // The source of the units is shared by the whole process, so it is put back before the
        // ASSERT lines, which could leave the test early.
        dz::util::SetMetricUnitsSource(previous);
        ASSERT_EQ(view.strips.size(), 1u);
        const std::vector<gePoint2>& points = expected[metric ? 0 : 1];
        ASSERT_EQ(view.strips[0].size(), points.size()) << metric;
        // The flattened points are flat; the drawable lifts them to its own height of 3.0.
        EXPECT_EQ(view.strips[0][1], (gePoint3{points[1].x, points[1].y, 3.0}));
        EXPECT_EQ(view.colour, 0x00FF00u);
    }
}

TEST(DrawableContourGroup, TheBoxIsFlatJustBelowTheHeightAndAnEmptyGroupKeepsIt)
{
    vdDrawableContourGroup drawable(HalfDisc(), 0.01, 3.0, 0);
    const geBox3 box = drawable.GetBoundingBox();
    EXPECT_NEAR(box.minX, -10.0, 1e-9);
    EXPECT_NEAR(box.maxY, 10.0, 1e-9);
    // Lowest and highest z are the same value, so the box has no thickness and lies 0.0001 under
    // the drawn height.
    EXPECT_EQ(box.minZ, 3.0 - 0.0001);
    EXPECT_EQ(box.maxZ, 3.0 - 0.0001);

    vdDrawableContourGroup empty(std::make_unique<vdContourGroup>(), 0.01, 1.0, 0);
    EXPECT_TRUE(empty.GetBoundingBox().IsEmpty());
    LineView view;
    // Having nothing to draw is a success and sends no polyline to the view.
    EXPECT_TRUE(empty.Draw(view));
    EXPECT_TRUE(view.strips.empty());
    // A drawable made without any group draws successfully as well.
    vdDrawableContourGroup none;
    EXPECT_TRUE(none.Draw(view));
}

TEST(DrawableContourGroup, VersionTwoIsRefusedWithTheGroupsText)
{
    ByteBuilder b;
    b.newClass("vdDrawableContourGroup").i32(2).u16(0).f64(0.05).f64(2.5).i32(0);
    try {
        LoadObject<vdDrawableContourGroup>(b.bytes());
        // Reached only if loading did not throw, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE() << "version 2 was read";
    } catch (const StringException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("vdContourGroup::Serialize - wrong version"));
    }
    ByteBuilder nan;
    // The version is the accepted one this time, but the tolerance is not a number, and the load
    // has to end in an exception.
    nan.newClass("vdDrawableContourGroup").i32(1).u16(0).f64(std::nan("")).f64(2.5).i32(0);
    EXPECT_THROW(LoadObject<vdDrawableContourGroup>(nan.bytes()), ArchiveException);
}
