// The raster hatch: bands clipped against the area, their edges as the
// hatch lines, traced zig-zags and separate lines; the examples of a 10 x 10
// square, islands, angles and the inputs that give nothing.

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "machining/vrRasterHatch.h"
#include "machining/vrRasterLineData.h"
#include "machining/vrRasterSpan.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Computes raster hatches of small closed shapes and compares them with coordinates worked out by
// hand. Rectangle and Group build the area, a vrRasterHatch is made from it, and Compute takes the
// step, the angle in degrees and a flag that picks separate lines or traced paths. The result is a
// contour group owned by the caller, or null when there is nothing to hatch, while Lines gives the
// hatch lines before they are cut by the area. Most expected heights are kFirstLine plus a whole
// number of steps, so they hold only for the 10 x 10 square, a step of 1 and angle 0.
constexpr double kFirstLine = 0.0753787975;

// The first corner is repeated as the fifth point, so four lines close the contour. Reversing the
// whole list keeps it closed and keeps the start corner; only the direction turns clockwise, as
// the island needs.
std::unique_ptr<vdContour> Rectangle(double x0, double y0, double x1, double y1, bool ccw = true)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    std::vector<gePoint2> p = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    if (!ccw)
        std::reverse(p.begin(), p.end());
    for (int i = 0; i < 4; ++i)
        c->AddLine2D(p[i], p[i + 1], 1);
    return c;
}

// Takes ownership of both contours and keeps their order. A null second contour is left out, so
// the group never gets an empty entry from here.
std::unique_ptr<vdContourGroup> Group(std::unique_ptr<vdContour> a, std::unique_ptr<vdContour> b = nullptr)
{
    auto g = std::make_unique<vdContourGroup>();
    g->AddTail(std::move(a));
    if (b)
        g->AddTail(std::move(b));
    return g;
}

TEST(RasterHatch, SquareInSeparateLines)
{
    vrRasterHatch hatch(Group(Rectangle(0, 0, 10, 10)), 0.001);
    std::unique_ptr<vdContourGroup> lines = hatch.Compute(1.0, 0.0, true);
    // The lines span 2 x 1.05 x sqrt(50) = 14.85 across the hatch direction, which takes 15 lines
    // at a step of 1. Those that miss the square add nothing to the result, so only 10 are left.
    EXPECT_EQ(hatch.Lines().size(), 15u);
    EXPECT_NEAR(hatch.Lines().front()->length, 2 * 1.05 * std::sqrt(50.0), 1e-12);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->Count(), 10);
    int i = 0;
    for (const vdContour* c : *lines) {
        SCOPED_TRACE(i);
        ASSERT_EQ(c->GetSpanCount(), 1);
        EXPECT_NEAR(c->StartPoint3D().x, 10.0, 1e-6);
        EXPECT_NEAR(c->EndPoint3D().x, 0.0, 1e-6);
        // kFirstLine is 5 - 1.05 x sqrt(50) + 2.5: the range starts 7.4246 below the centre, at
        // -2.4246, and this line lies two and a half steps above that. The last of the ten is at
        // 9.075, still below the top side.
        EXPECT_NEAR(c->StartPoint3D().y, kFirstLine + i, 1e-6);
        EXPECT_NEAR(c->EndPoint3D().y, kFirstLine + i, 1e-6);
        EXPECT_EQ(std::string(c->GetFirstSpan()->GetRuntimeClass()->className), "vdLineSpan") << "a plain copy";
        ++i;
    }
}

TEST(RasterHatch, SquareTracedAsOneZigZag)
{
    vrRasterHatch hatch(Group(Rectangle(0, 0, 10, 10)), 0.001);
    std::unique_ptr<vdContourGroup> paths = hatch.Compute(1.0, 0.0, false);
    ASSERT_TRUE(paths);
    ASSERT_EQ(paths->Count(), 1);
    const vdContour& path = *paths->GetHead();
    // Ten hatch lines and the nine joints between them: 10 + 9 = 19 spans.
    ASSERT_EQ(path.GetSpanCount(), 19);
    // Hatch lines alternate direction, joined by stretches of the sides.
    int i = 0;
    for (const auto& span : path.Spans()) {
        SCOPED_TRACE(i);
        const int line = i / 2;
        const double y = kFirstLine + line;
        if (i % 2 == 0) {
            const bool leftwards = line % 2 == 0;
            EXPECT_NEAR(span->Start().x, leftwards ? 10 : 0, 1e-6);
            EXPECT_NEAR(span->End().x, leftwards ? 0 : 10, 1e-6);
            EXPECT_NEAR(span->Start().y, y, 1e-6);
            EXPECT_NEAR(span->End().y, y, 1e-6);
        } else {
            EXPECT_NEAR(span->Start().x, span->End().x, 1e-6);
            EXPECT_NEAR(span->Start().y, y, 1e-6);
            EXPECT_NEAR(span->End().y, y + 1, 1e-6);
        }
        ++i;
    }
    EXPECT_NEAR(path.EndPoint3D().x, 10, 1e-6);
    EXPECT_NEAR(path.EndPoint3D().y, kFirstLine + 9, 1e-6);
}

TEST(RasterHatch, NothingToHatch)
{
    // Must be in place before the first Compute, since the check at the end of the test relies on
    // it to show that all these refusals stay silent.
    utRecordingMessageSink sink;
    vrRasterHatch square(Group(Rectangle(0, 0, 10, 10)), 0.001);
    EXPECT_FALSE(square.Compute(0.0, 0.0, true));
    EXPECT_FALSE(square.Compute(-1.0, 0.0, false));
    EXPECT_FALSE(square.Compute(NAN, 0.0, false));
    // More than a million bands are refused rather than made.
    EXPECT_FALSE(square.Compute(1e-6, 0.0, false));
    // Refused calls leave no lines behind. The last one, a step of 1e-6 over a range of 14.85,
    // would have needed nearly 15 million bands.
    EXPECT_TRUE(square.Lines().empty());

    vrRasterHatch empty(std::make_unique<vdContourGroup>(), 0.001);
    EXPECT_FALSE(empty.Compute(1.0, 0.0, true));
    // The cast picks the constructor that takes a plain pointer; a bare nullptr would convert to a
    // unique_ptr just as well.
    vrRasterHatch none(static_cast<const vdContourGroup*>(nullptr), 0.001);
    EXPECT_FALSE(none.Compute(1.0, 0.0, true));

    // Two sides of a square that never return to the start, so they enclose no area to hatch.
    auto open = std::make_unique<vdContour>(-1, 0.001);
    open->AddLine2D({0, 0}, {10, 0}, 1);
    open->AddLine2D({10, 0}, {10, 10}, 1);
    vrRasterHatch openOnly(Group(std::move(open)), 0.001);
    EXPECT_FALSE(openOnly.Compute(1.0, 0.0, false));

    // A circle that lies wholly inside its one band (diameter 0.3: the band
    // reaches 1.05 x its box's half diagonal below the centre) has no
    // raster span.
    auto circle = vdContour::CreateCircle(5.0, 5.6, 0.15, 0.001, 0.0);
    // The circle covers 5.45 to 5.75 in Y and the range starts at 5.6 - 1.05 x 0.2121 = 5.377,
    // below its lowest point, so no hatch line cuts it.
    vrRasterHatch between(Group(std::move(circle)), 0.001);
    EXPECT_FALSE(between.Compute(1.0, 0.0, false));
    EXPECT_FALSE(between.Compute(1.0, 0.0, true));
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(RasterHatch, IslandSplitsTheLinesAndTheTrace)
{
    vrRasterHatch hatch(Group(Rectangle(0, 0, 10, 10), Rectangle(3.5, 3.5, 6.5, 6.5, false)), 0.001);
    std::unique_ptr<vdContourGroup> lines = hatch.Compute(1.0, 0.0, true);
    ASSERT_TRUE(lines);
    // The lines at 4.075, 5.075 and 6.075 cross the island and are cut in
    // two.
    EXPECT_EQ(lines->Count(), 13);
    // Seven whole lines and three cut ones give 7 + 3 x 2 = 13 pieces. A piece at a height inside
    // the island must end at its left side or begin at its right side, never run across it.
    for (const vdContour* c : *lines) {
        const double y = c->StartPoint3D().y;
        const double x0 = std::min(c->StartPoint3D().x, c->EndPoint3D().x);
        const double x1 = std::max(c->StartPoint3D().x, c->EndPoint3D().x);
        if (y > 3.5 && y < 6.5) {
            EXPECT_TRUE(x1 <= 3.5 + 1e-6 || x0 >= 6.5 - 1e-6) << y;
        }
    }
    std::unique_ptr<vdContourGroup> traced = hatch.Compute(1.0, 0.0, false);
    ASSERT_TRUE(traced);
    EXPECT_GT(traced->Count(), 1);
    // Every hatch stretch is cut once: the traced paths hold the same length
    // of hatch line as the separate lines.
    double separate = 0.0;
    for (const vdContour* c : *lines)
        separate += c->Length();
    const auto onHatchLine = [](double y) {
        const double k = y - kFirstLine;
        return std::fabs(k - std::round(k)) < 1e-6;
    };
    double alongLines = 0.0;
    // Joints also start and end on hatch line heights, for example from 0.075 to 1.075, so the
    // equal Y test is what keeps them out of the sum. The island's own level sides at 3.5 and 6.5
    // are not a whole number of steps from kFirstLine. Both sums come to 7 x 10 + 3 x 7 = 91.
    for (const vdContour* c : *traced)
        for (const auto& s : c->Spans())
            if (onHatchLine(s->Start().y) && onHatchLine(s->End().y) && std::fabs(s->Start().y - s->End().y) < 1e-9)
                alongLines += s->GetLength(0.001);
    EXPECT_NEAR(alongLines, separate, 1e-6);
}

TEST(RasterHatch, AngleNinetyStartsOnTheRight)
{
    vrRasterHatch hatch(Group(Rectangle(0, 0, 10, 10)), 0.001);
    std::unique_ptr<vdContourGroup> lines = hatch.Compute(1.0, 90.0, true);
    ASSERT_TRUE(lines);
    const vrRasterLineData& first = *hatch.Lines().front();
    EXPECT_NEAR(first.direction.x, 0.0, 1e-15);
    EXPECT_NEAR(first.direction.y, 1.0, 1e-15);
    EXPECT_GT(first.origin.x, 10.0);
    ASSERT_EQ(lines->Count(), 10);
    // Just right of the square, so that the first line passes the comparison as well.
    double previous = 11;
    for (const vdContour* c : *lines) {
        EXPECT_NEAR(c->StartPoint3D().x, c->EndPoint3D().x, 1e-9);
        EXPECT_LT(c->StartPoint3D().x, previous) << "lines from right to left";
        previous = c->StartPoint3D().x;
    }
}

TEST(RasterHatch, SecondComputationLeavesTheFirstResultAlone)
{
    vrRasterHatch hatch(Group(Rectangle(0, 0, 10, 10)), 0.001);
    std::unique_ptr<vdContourGroup> first = hatch.Compute(1.0, 30.0, true);
    ASSERT_TRUE(first);
    const int count = first->Count();
    // A copy of the point, taken before the second Compute, so a change to the first result would
    // show.
    const gePoint3 start = first->GetHead()->StartPoint3D();
    std::unique_ptr<vdContourGroup> second = hatch.Compute(1.0, 120.0, true);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->Count(), count);
    EXPECT_EQ(first->GetHead()->StartPoint3D(), start);
    const gePoint3 a = first->GetHead()->StartPoint3D(), b = first->GetHead()->EndPoint3D();
    const gePoint3 c = second->GetHead()->StartPoint3D(), d = second->GetHead()->EndPoint3D();
    // The angles 30 and 120 differ by 90 degrees, so the dot product of the two line directions
    // must vanish. This shows that the second call really used its own angle.
    EXPECT_NEAR((b.x - a.x) * (d.x - c.x) + (b.y - a.y) * (d.y - c.y), 0.0, 1e-6) << "at right angles";
}

// Clone does not keep the raster class: the copy reports vdLineSpan, the same class name the
// separate lines carry above.
TEST(RasterHatch, RasterSpanIsStoredAsALineSpan)
{
    vrRasterSpan span(gePoint3{1, 2, 3}, gePoint3{4, 5, 6}, nullptr);
    std::unique_ptr<vdSpan> copy = span.Clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(std::string(copy->GetRuntimeClass()->className), "vdLineSpan");
    EXPECT_EQ(copy->Start(), span.Start());
}

} // namespace
