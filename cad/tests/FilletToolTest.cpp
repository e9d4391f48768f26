// The fillet tool on a recording view: which node is a corner, the fillet's
// geometry at the edges of what fits, and a rounded corner as one undo step
// that keeps the contour's direction.

#include "cad/tests/support/FormLinkDoubles.h"
#include "cad/tests/support/RecordingView.h"
#include "cad/tests/support/UndoChecker.h"
#include "cad/umUndoRedoState.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "forms/edit/vcFilletTool.h"
#include "geometry/vdArcSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdLineSpan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct FilletFormDouble : vcFilletFormLink {
    double GetFilletRadius() const override { return radius; }
    bool AcceptsRadius() override
    {
        ++radiusChecks;
        return radius > 0.0;
    }
    double radius = 1.0;
    int radiusChecks = 0;
};

struct FilletFixture : ::testing::Test {
    FormHostDocument doc;
    RecordingView view{10.0, 800, 600};
    FilletFormDouble form;
    vcFilletTool tool{&doc};

    FilletFixture() { doc.form = &form; }

    vcCadContour* Add(std::unique_ptr<vdContour> contour)
    {
        auto object = std::make_unique<vcCadContour>(std::move(contour));
        vcCadContour* raw = object.get();
        doc.Layer().AddObject(std::move(object));
        return raw;
    }
    int SpanIndex(const vcCadContour& object, const vdSpan* span) const
    {
        return object.GetContour()->IndexOf(span);
    }
};

// Two lines meeting at the origin: the first ends there coming from `from`,
// the second leaves it towards `to`.
std::pair<vdLineSpan, vdLineSpan> Corner(const gePoint2& from, const gePoint2& to)
{
    return {vdLineSpan({from.x, from.y, 0}, {0, 0, 0}), vdLineSpan({0, 0, 0}, {to.x, to.y, 0})};
}

double Distance(const gePoint3& a, const gePoint2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

TEST_F(FilletFixture, WhichNodesAreCorners)
{
    vcCadContour* square = Add(SquareContour(0, 0, 10));
    vcCadContour* open = Add(OpenContour({{20, 0}, {30, 0}, {30, 10}}));
    struct Case {
        gePoint2 at;
        bool found;
        const vcCadContour* object;
        int first;
        int second;
    };
    const Case cases[] = {
        // A closed contour's first node joins its last span to its first.
        {{0, 0}, true, square, 3, 0},
        {{10.2, 0.1}, true, square, 0, 1},
        // The middle of a line, and the open ends.
        {{5, 0}, false, nullptr, -1, -1},
        {{20, 0}, false, nullptr, -1, -1},
        {{30, 10}, false, nullptr, -1, -1},
        {{30, 0}, true, open, 0, 1},
    };
    for (const Case& c : cases) {
        vcFilletTool::Corner corner;
        EXPECT_EQ(tool.FindCorner(&view, c.at, corner), c.found) << c.at.x << "," << c.at.y;
        if (!c.found)
            continue;
        EXPECT_EQ(corner.object, c.object);
        EXPECT_EQ(SpanIndex(*corner.object, corner.first), c.first);
        EXPECT_EQ(SpanIndex(*corner.object, corner.second), c.second);
    }
}

TEST_F(FilletFixture, CornersWithACurveAreRefused)
{
    auto contour = OpenContour({{0, 0}, {10, 0}});
    std::unique_ptr<vdSpan> arc = std::make_unique<vdArcSpan>(gePoint3{10, 0, 0}, gePoint3{10, 10, 0}, 0.5);
    contour->AppendSpan(std::move(arc));
    Add(std::move(contour));
    vcFilletTool::Corner corner;
    EXPECT_FALSE(tool.FindCorner(&view, {10, 0}, corner));
}

TEST(FilletGeometry, WhatFitsAndWhereTheArcGoes)
{
    // Both quarter turns open by a right angle: the tangent length is the
    // radius. The turn to the left arrives from above and leaves to the
    // right; the turn to the right arrives from below.
    struct Case {
        const char* name;
        gePoint2 from;
        gePoint2 to;
        double radius;
        bool fits;
        bool firstLine;
        bool secondLine;
        double tangent;
    };
    const Case cases[] = {
        {"left quarter turn", {0, 10}, {10, 0}, 2.0, true, true, true, 2.0},
        {"right quarter turn", {0, -10}, {10, 0}, 2.0, true, true, true, 2.0},
        {"tangent takes the first line whole", {0, 2}, {10, 0}, 2.0, true, false, true, 2.0},
        {"tangent takes the second line whole", {0, 10}, {2, 0}, 2.0, true, true, false, 2.0},
        {"slightly too large", {0, 2}, {10, 0}, 2.01, false, false, false, 0.0},
        {"zero radius", {0, 10}, {10, 0}, 0.0, false, false, false, 0.0},
        {"negative radius", {0, 10}, {10, 0}, -1.0, false, false, false, 0.0},
        {"straight on", {-10, 0}, {10, 0}, 1.0, false, false, false, 0.0},
        {"folding back", {10, 0}, {10, 0}, 1.0, false, false, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [first, second] = Corner(c.from, c.to);
        vcFilletTool::Fillet fillet;
        EXPECT_EQ(vcFilletTool::ComputeFillet(c.radius, first, second, nullptr), c.fits);
        ASSERT_EQ(vcFilletTool::ComputeFillet(c.radius, first, second, &fillet), c.fits);
        if (!c.fits) {
            EXPECT_FALSE(fillet.arc || fillet.firstLine || fillet.secondLine);
            continue;
        }
        EXPECT_EQ(fillet.firstLine != nullptr, c.firstLine);
        EXPECT_EQ(fillet.secondLine != nullptr, c.secondLine);
        ASSERT_TRUE(fillet.arc);
        EXPECT_NEAR(Distance(fillet.arc->Start(), {0, 0}), c.tangent, 1e-9);
        EXPECT_NEAR(Distance(fillet.arc->End(), {0, 0}), c.tangent, 1e-9);
        // Without a first line the arc starts exactly at the line's far node.
        if (!c.firstLine) {
            EXPECT_EQ(fillet.arc->Start(), first.Start());
        } else {
            EXPECT_EQ(fillet.firstLine->End(), fillet.arc->Start());
        }
        if (!c.secondLine) {
            EXPECT_EQ(fillet.arc->End(), second.End());
        }
        // The arc's radius is the fillet's.
        gePoint3 centre;
        const double r = static_cast<const vdArcSpan&>(*fillet.arc).RadiusAndCentre(centre);
        EXPECT_NEAR(r, c.radius, 1e-9);
    }
}

TEST_F(FilletFixture, RoundingTheFirstNodeOfAClosedContourIsOneStepThatKeepsItsDirection)
{
    vcCadContour* square = Add(SquareContour(0, 0, 10));
    const bool clockwise = square->GetContour()->IsCW();
    UndoChecker check(doc, doc.undo);
    form.radius = 2.0;
    tool.OnLButtonDown(&view, MK_LBUTTON, view.WorldToPixel({0, 0}), {0, 0});
    const vdContour& rounded = *square->GetContour();
    EXPECT_EQ(rounded.GetSpanCount(), 5);
    EXPECT_TRUE(rounded.IsClosed());
    EXPECT_EQ(rounded.IsCW(), clockwise);
    // The start stays at the old last line's start; the arc follows it.
    EXPECT_EQ(rounded.StartPoint2D(), gePoint2(0, 10));
    EXPECT_TRUE(rounded.GetSpanAt(1)->IsArcType());
    EXPECT_NEAR(Distance(rounded.GetSpanAt(1)->Start(), {0, 2}), 0.0, 1e-9);
    EXPECT_NEAR(Distance(rounded.GetSpanAt(1)->End(), {2, 0}), 0.0, 1e-9);
    EXPECT_NEAR(rounded.Area(), 100.0 - (4.0 - M_PI), 0.01);
    ASSERT_FALSE(doc.undo.GetUndoStates().empty());
    EXPECT_EQ(doc.undo.GetUndoStates().front()->GetDescriptionId(), vcFilletTool::kFilletText);
    EXPECT_TRUE(check.OneStep());
}

TEST_F(FilletFixture, NothingHappensWithoutTheFormOrOffACorner)
{
    Add(SquareContour(0, 0, 10));
    UndoChecker check(doc, doc.undo);
    tool.OnLButtonDown(&view, MK_LBUTTON, view.WorldToPixel({5, 0}), {5, 0});
    form.radius = 10.5;  // more than a side holds
    tool.OnLButtonDown(&view, MK_LBUTTON, view.WorldToPixel({0, 0}), {0, 0});
    form.radius = 1.0;
    doc.form = nullptr;
    tool.OnLButtonDown(&view, MK_LBUTTON, view.WorldToPixel({0, 0}), {0, 0});
    EXPECT_TRUE(check.Unchanged());
}

TEST_F(FilletFixture, TheCursorTellsWhetherTheCornerFitsAndTheRightButtonLeaves)
{
    Add(SquareContour(0, 0, 10));
    tool.OnMouseMove(&view, 0, view.WorldToPixel({10, 10}), {10, 10});
    EXPECT_EQ(view.cursor, vcFilletTool::kCanFilletCursor);
    tool.OnMouseMove(&view, 0, view.WorldToPixel({5, 10}), {5, 10});
    EXPECT_EQ(view.cursor, vcFilletTool::kNormalCursor);
    form.radius = 20.0;
    tool.OnMouseMove(&view, 0, view.WorldToPixel({10, 10}), {10, 10});
    EXPECT_EQ(view.cursor, vcFilletTool::kNormalCursor);
    tool.OnRButtonUp(&view, 0, view.WorldToPixel({0, 0}), {0, 0});
    EXPECT_EQ(doc.formCloses, 1);
    EXPECT_EQ(doc.selectModes, std::vector<int>{0});
}
