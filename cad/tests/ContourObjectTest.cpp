// Contour objects: drawing on a canvas, hit tests, tabs, joining, closing,
// splitting, polylines and node editing through the handle service.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/RecordingCanvas.h"
#include "cad/vCursorHitRequest.h"
#include "cad/vcCadContourHitInfo.h"
#include "cad/vcCadPolyline.h"
#include "cad/vcHandle.h"
#include "cad/vcHandleList.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdSpan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Kind = RecordingCanvas::Kind;

// The display switches are program-wide: each test that sets them puts
// them back.
class ShowSwitches {
public:
    ShowSwitches(bool tabs, bool starts)
    {
        vcCadContour::s_showTabs = tabs;
        vcCadContour::s_showStartPoints = starts;
    }
    // Writes false instead of the values found on entry, so two of these must not be nested: the
    // inner one would switch the outer one's display off.
    ~ShowSwitches()
    {
        vcCadContour::s_showTabs = false;
        vcCadContour::s_showStartPoints = false;
    }
};

// Distance along a 25 x 25 square from its start (0, 0), counter-clockwise.
double AlongSquare(const gePoint2& p)
{
    // The sides are tested in walking order, which settles the corners: (25, 0) gives 25, (25, 25)
    // gives 50 and the start gives 0, not 100. Whatever matches no earlier side is taken to be on
    // the left one, so the point must lie on the outline; (0, 10) gives 75 + 15 = 90.
    if (std::fabs(p.y) < 1e-9)
        return p.x;
    if (std::fabs(p.x - 25) < 1e-9)
        return 25 + p.y;
    if (std::fabs(p.y - 25) < 1e-9)
        return 50 + (25 - p.x);
    return 75 + (25 - p.y);
}

TEST(ContourDraw, FlattensAtAQuarterOfThePickDistance)
{
    vcCadContour circle(vdContour::CreateCircle(0, 0, 5, 0.001, 0));
    vcCadLayer layer("L");
    std::vector<std::size_t> counts;
    // Two scales are needed because the pick distance depends on the scale; the final comparison
    // would fail if the flattening tolerance were a fixed world length.
    for (const double scale : {1.0, 100.0}) {
        RecordingCanvas canvas(scale);
        circle.Draw(&canvas, &layer, nullptr);
        const auto lines = canvas.CallsOf(Kind::polyline);
        ASSERT_EQ(lines.size(), 1u);
        std::vector<gePoint2> expected;
        circle.GetContour()->Flatten(expected, canvas.PickDistance() / 4);
        EXPECT_EQ(lines[0].points, expected) << scale;
        EXPECT_FALSE(lines[0].xorMode);
        counts.push_back(lines[0].points.size());
    }
    EXPECT_LT(counts[0], counts[1]);
}

TEST(ContourDraw, SelectedContourShowsItsTabsFilledWithTheirMarks)
{
    const ShowSwitches show(true, false);
    auto square = SquareObject(0, 0, 25);
    // The perimeter is 100, so a spacing of 50 gives two tabs, which fall on the corners (0, 0)
    // and (25, 25).
    ASSERT_TRUE(square->CreateTabs(50, 0, 0, true));  // at 0 and 50
    vcCadLayer layer("L");

    // With the switch on, an unselected contour still draws no markers; both the switch and the
    // selection are needed.
    RecordingCanvas unselected;
    square->Draw(&unselected, &layer, nullptr);
    EXPECT_TRUE(unselected.CallsOf(Kind::marker).empty());

    square->SetFlag(vcFlagSelected, true);
    RecordingCanvas canvas;
    square->Draw(&canvas, &layer, nullptr);
    const auto markers = canvas.CallsOf(Kind::marker);
    const auto marks = canvas.CallsOf(Kind::pixelPolyline);
    ASSERT_EQ(markers.size(), 2u);
    ASSERT_EQ(marks.size(), 2u);
    const gePoint2 positions[] = {{0, 0}, {25, 25}};
    for (int i = 0; i < 2; ++i) {
        const vcPixel p = canvas.WorldToPixel(positions[i]);
        EXPECT_EQ(markers[i].pixels[0], p);
        EXPECT_EQ(markers[i].half, 4);
        EXPECT_TRUE(markers[i].fill);
        EXPECT_EQ(markers[i].fillColour, MakeColourRef(240, 240, 0));
        EXPECT_EQ(markers[i].colour, 0u);
        EXPECT_FALSE(markers[i].xorMode);
        // One unbroken stroke of four points: the stem runs from y + 2 to y - 2, then the pen goes
        // left to x - 2 and back across to x + 3. The bar is therefore one pixel longer on the
        // right.
        const std::vector<vcPixel> mark{{p.x, p.y + 2}, {p.x, p.y - 2}, {p.x - 2, p.y - 2}, {p.x + 3, p.y - 2}};
        EXPECT_EQ(marks[i].pixels, mark);
        EXPECT_EQ(marks[i].colour, 0u);
        EXPECT_FALSE(marks[i].dotted);
    }

    // The transformed preview draws in XOR mode, where drawing the same thing twice restores the
    // background. Its markers are hollow, and the outline uses the same mode.
    RecordingCanvas preview;
    square->DrawTransformed(&preview, dz::geometry::IdentityMatrix2D(), 7);
    const auto hollow = preview.CallsOf(Kind::marker);
    ASSERT_EQ(hollow.size(), 2u);
    EXPECT_TRUE(hollow[0].xorMode);
    EXPECT_FALSE(hollow[0].fill);
    EXPECT_TRUE(preview.CallsOf(Kind::polyline)[0].xorMode);
}

TEST(ContourDraw, SelectedContourMarksItsStart)
{
    const ShowSwitches show(false, true);
    auto square = SquareObject(2, 3, 5);
    square->SetFlag(vcFlagSelected, true);
    vcCadLayer layer("L");
    RecordingCanvas canvas;
    square->Draw(&canvas, &layer, nullptr);
    const auto markers = canvas.CallsOf(Kind::marker);
    // Tabs are switched off here, so the single marker can only be the start mark, which is
    // smaller than a tab marker (half size 3 against 4).
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].pixels[0], canvas.WorldToPixel({2, 3}));
    EXPECT_EQ(markers[0].half, 3);
    EXPECT_EQ(markers[0].fillColour, MakeColourRef(0, 220, 0));
}

TEST(ContourHit, NodesAndCurves)
{
    auto closed = SquareObject(0, 0, 10);
    // The last span is 0.3 long, shorter than the 0.5 tolerance used below, so both of its nodes
    // are within reach of a cursor at (10, 0.2). The end is 0.1 away and the start 0.2, and the
    // nearer one has to win.
    vcCadContour shortEnd(OpenContour({{0, 0}, {10, 0}, {10, 0.3}}));
    struct Case {
        const char* what;
        vcCadContour* object;
        gePoint2 point;
        int mask;
        int kind;  // 0: no hit
        int spanIndex;
        double value;
        gePoint2 hit;
    };
    // A node is reported as a span and a value on it: 0 for the span's start, and 1 for the end of
    // an open contour's last span, which has no following span to start there. In the row called
    // "outside" the cursor is in the middle of the square, 5 from each side: the enclosed area is
    // not a hit.
    const Case cases[] = {
        {"closed start node", closed.get(), {0.1, 0.1}, kHitPoints, 1, 0, 0.0, {0, 0}},
        {"later node", closed.get(), {10.2, 9.9}, kHitPoints, 1, 2, 0.0, {10, 10}},
        {"short last span reports its end", &shortEnd, {10, 0.2}, kHitPoints, 1, 1, 1.0, {10, 0.3}},
        {"curve", closed.get(), {5, 0.2}, kHitCurves, 2, 0, 0.5, {5, 0}},
        {"points and curves falls back to the curve", closed.get(), {5, 0.2}, kHitPoints | kHitCurves, 2, 0, 0.5, {5, 0}},
        {"no node near", closed.get(), {5, 0.2}, kHitPoints, 0, 0, 0, {}},
        {"outside", closed.get(), {5, 5}, kHitPoints | kHitCurves, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        // These hit tests run without a canvas, since the tolerance is given in world units.
        vCursorHitRequest request(nullptr, c.point, 0.5, c.mask);
        const bool hit = c.object->HitTest(request);
        EXPECT_EQ(hit, c.kind != 0) << c.what;
        if (!hit) {
            EXPECT_EQ(request.result, nullptr) << c.what;
            continue;
        }
        // The cast on the next line is unchecked, so the runtime class has to be confirmed first.
        ASSERT_TRUE(request.result->IsKindOf(RUNTIME_CLASS(vcCadContourHitInfo))) << c.what;
        const auto& info = static_cast<const vcCadContourHitInfo&>(*request.result);
        EXPECT_EQ(info.Kind(), c.kind) << c.what;
        EXPECT_EQ(info.Object(), c.object) << c.what;
        EXPECT_EQ(c.object->GetContour()->IndexOf(info.Span()), c.spanIndex) << c.what;
        EXPECT_NEAR(info.Value(), c.value, 1e-9) << c.what;
        EXPECT_NEAR(info.HitPoint().x, c.hit.x, 1e-9) << c.what;
        EXPECT_NEAR(info.HitPoint().y, c.hit.y, 1e-9) << c.what;
    }
}

TEST(ContourTabs, CountsAndPositions)
{
    struct Case {
        double spacing;
        int minimum, maximum;
        bool firstAtStart;
        std::vector<double> along;
    };
    // On a perimeter of 100 a spacing of 30 gives three tabs, spread evenly at 33.3 instead of 30
    // apart. Without a tab at the start the first one sits half a step in, at 16.7. A maximum of 2
    // cuts the three to two, and a spacing of 200 is raised to the minimum of 2. A maximum of 0
    // sets no limit, and a spacing of 0 leaves the count to the minimum.
    const Case cases[] = {
        {30, 2, 0, false, {100.0 / 6, 50, 500.0 / 6}},
        {30, 2, 0, true, {0, 100.0 / 3, 200.0 / 3}},
        {30, 2, 2, false, {25, 75}},
        {200, 2, 0, true, {0, 50}},
        {0, 0, 0, false, {}},
        {0, 4, 0, true, {0, 25, 50, 75}},
    };
    for (const Case& c : cases) {
        auto square = SquareObject(0, 0, 25);
        ASSERT_TRUE(square->CreateTabs(c.spacing, c.minimum, c.maximum, c.firstAtStart)) << c.spacing;
        // Has to stop the test on a mismatch, because the loop below indexes the expected
        // positions by tab.
        ASSERT_EQ(square->GetTabCount(), static_cast<int>(c.along.size())) << c.spacing;
        int i = 0;
        for (const auto& tab : square->GetTabs())
            EXPECT_NEAR(AlongSquare(tab->Position(square->GetContour())), c.along[i++], 1e-6) << c.spacing;
    }

    vcCadContour open(OpenContour({{0, 0}, {10, 0}}));
    open.AddTabAt({5, 0});
    // The same arguments succeed on the closed square above, where they give no tabs. An open
    // contour is refused, and it ends up with no tabs even though one was added by hand just
    // before.
    EXPECT_FALSE(open.CreateTabs(0, 0, 0, false));
    EXPECT_EQ(open.GetTabCount(), 0);
}

// A tiny or NaN spacing used to ask for an unbounded number of tabs.
TEST(ContourTabs, CreateTabsRefusesCountsAboveTheLimit)
{
    auto square = SquareObject(0, 0, 25);
    // 1e-9 would mean 1e11 tabs on this perimeter. NaN compares false with everything, so a plain
    // "count is above the limit" check would let it through.
    for (const double spacing : {1e-9, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(square->CreateTabs(spacing, 0, 0, false)) << spacing;
        EXPECT_EQ(square->GetTabCount(), 0);
    }
    // The limit also holds for a requested minimum, even when the spacing alone would give only
    // ten tabs.
    EXPECT_FALSE(square->CreateTabs(10, vcCadContour::kMaxTabs + 1, 0, false));
    // The spacing is chosen to give exactly kMaxTabs, showing that the limit itself is still
    // allowed.
    EXPECT_TRUE(square->CreateTabs(100.0 / vcCadContour::kMaxTabs, 0, 0, true));
    EXPECT_EQ(square->GetTabCount(), vcCadContour::kMaxTabs);
}

TEST(ContourTabs, FindRemoveAndStartCarriage)
{
    auto square = SquareObject(0, 0, 10);
    // Neither point is on the outline; the tab goes to the nearest place on the contour, here (5,
    // 0), which is why the search from (5.2, 0) finds it within 1.
    vcToolpathTab* a = square->AddTabAt({5, -1});
    vcToolpathTab* b = square->AddTabAt({10.5, 5});
    ASSERT_TRUE(a && b);
    // A default point is refused and adds nothing, which the final count confirms: two tabs added
    // and one removed leave one.
    EXPECT_EQ(square->AddTabAt(gePoint2{}), nullptr);
    EXPECT_EQ(square->FindTabNear({5.2, 0}, 1), a);
    EXPECT_EQ(square->FindTabNear({5.2, 0}, 0), nullptr);
    EXPECT_EQ(square->FindTabNear({9, 9}, 1), nullptr);
    EXPECT_TRUE(square->RemoveTab(a));
    // The pointer is no longer among the contour's tabs, so a repeated removal reports false and
    // changes nothing.
    EXPECT_FALSE(square->RemoveTab(a));
    EXPECT_EQ(square->GetTabCount(), 1);

    gePoint2 start;
    // Deliberately wrong starting values, so that the checks for 0 prove both outputs were
    // written.
    int span = 7;
    double t = 3;
    square->GetStartCarriage(start, &span, &t);
    EXPECT_EQ(start, gePoint2(0, 0));
    EXPECT_EQ(span, 0);
    EXPECT_EQ(t, 0.0);
    vcCadContour none;
    none.GetStartCarriage(start, &span, &t);
    // Without a contour the outputs are still set, to an invalid point and span -1, so callers can
    // test either one.
    EXPECT_TRUE(start.IsInvalid());
    EXPECT_EQ(span, -1);
}

int TabSpanCount(const vdContour& c)
{
    int n = 0;
    for (const auto& span : c.Spans())
        n += span->Type() == static_cast<int>(vdSpanType::TabLine) ? 1 : 0;
    return n;
}

TEST(ContourTabs, ApplyWithoutToolSizeSearchesATenthOfTheHeight)
{
    auto square = SquareObject(0, 0, 20);
    square->AddTabAt({10, 0});
    struct Case {
        double offset;
        bool applied;
    };
    // With a tool size of 0 the search reaches a tenth of the height, 0.2 here. The target's lower
    // side runs at -offset, so the tab at (10, 0) is 0.15 or 0.3 away from it: the first is
    // applied and the second is not. The call returns true both times, so the result does not tell
    // whether a tab was placed.
    for (const Case c : {Case{0.15, true}, Case{0.3, false}}) {
        auto target = SquareContour(0, -c.offset, 20);
        EXPECT_TRUE(square->ApplyTabsToContour(target.get(), 0.0, 2.0, 2.0, false));
        EXPECT_EQ(TabSpanCount(*target) > 0, c.applied) << c.offset;
    }
    auto target = SquareContour(0, 0, 20);
    EXPECT_FALSE(square->ApplyTabsToContour(target.get(), 1, 0, 2, false));
    EXPECT_FALSE(square->ApplyTabsToContour(nullptr, 1, 2, 2, false));
    vcCadContour noTabs(SquareContour(0, 0, 1));
    // With no tabs there is nothing to apply, and that counts as success even for a null target,
    // which the line above refuses when there is a tab.
    EXPECT_TRUE(noTabs.ApplyTabsToContour(nullptr, 1, 2, 2, false));
}

TEST(ContourJoin, GapKinds)
{
    vcCadContour a(OpenContour({{0, 0}, {10, 0}}));
    vcCadContour touching(OpenContour({{10, 0}, {10, 10}}));
    vcCadContour apart(OpenContour({{12, 0}, {12, 10}}));
    const QByteArray aBefore = StoredBytes(a);

    // The ends already meet at (10, 0), so the gap kind makes no difference, and even kind 3
    // joins.
    for (int gap : {0, 1, 2, 3}) {
        auto joined = a.JoinWith(&touching, {}, gap);
        ASSERT_TRUE(joined) << gap;
        EXPECT_EQ(joined->GetSpanCount(), 2) << gap;
    }
    struct Case {
        int gap;
        int spans;
        int beziers;
    };
    // From (10, 0) to (12, 0) there is a gap of 2. Kind 0 bridges it with a line and kind 1 with a
    // Bezier, each adding a third span. Kind 2 adds none and brings the ends together, so two
    // spans remain. Kind 3, below, refuses a gap.
    for (const Case c : {Case{0, 3, 0}, Case{1, 3, 1}, Case{2, 2, 0}}) {
        auto joined = a.JoinWith(&apart, {}, c.gap);
        ASSERT_TRUE(joined) << c.gap;
        EXPECT_EQ(joined->GetSpanCount(), c.spans) << c.gap;
        int beziers = 0;
        for (const auto& span : joined->GetContour()->Spans())
            beziers += span->IsBezierType() ? 1 : 0;
        EXPECT_EQ(beziers, c.beziers) << c.gap;
        EXPECT_EQ(joined->GetEndPoint(), gePoint2(12, 10)) << c.gap;
    }
    EXPECT_EQ(a.JoinWith(&apart, {}, 3), nullptr);
    // JoinWith builds a new object; comparing the stored bytes shows that even the refused join
    // left the source as it was.
    EXPECT_EQ(StoredBytes(a), aBefore);

    // Reversing the other makes its far end the joint.
    auto reversed = a.JoinWith(&touching, {.reverseOther = true}, 0);
    ASSERT_TRUE(reversed);
    // Reversed, the other contour starts at (10, 10), so the ends no longer touch and a bridging
    // line becomes the third span.
    EXPECT_EQ(reversed->GetSpanCount(), 3);
    // A closed contour has no free end to join.
    EXPECT_EQ(a.JoinWith(SquareObject(0, 0, 1).get(), {}, 0), nullptr);
}

TEST(ContourJoin, ClosedCopies)
{
    vcCadContour single(OpenContour({{0, 0}, {10, 0}}));
    // Closing a single line would only run back over itself, so null is returned.
    EXPECT_EQ(single.CreateClosedCopy(0), nullptr);
    vcCadContour vee(OpenContour({{0, 0}, {10, 0}, {10, 10}}));
    auto line = vee.CreateClosedCopy(0);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->IsClosed());
    EXPECT_EQ(line->GetSpanCount(), 3);
    auto moved = vee.CreateClosedCopy(2);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(moved->IsClosed());
    EXPECT_EQ(moved->GetSpanCount(), 2);
    // Kind 2 moves both ends to their midpoint: (0, 0) and (10, 10) meet at (5, 5), and no span is
    // added.
    EXPECT_EQ(moved->GetStartPoint(), gePoint2(5, 5));
    EXPECT_EQ(vee.CreateClosedCopy(7), nullptr);
    EXPECT_FALSE(vee.IsClosed());
}

TEST(ContourSplit, AtASpanOntoTheObjectsLayer)
{
    vcCadLayerManager layers;
    layers.AddLayer(std::make_unique<vcCadLayer>("A"), -1);
    vcCadLayer* b = layers.GetLayerWithName("B");
    // The active layer is not the object's own, so finding the piece on B shows that a split
    // follows the object and not the active layer.
    layers.SetActiveLayer(layers.GetUserLayerAt(0));
    auto owned = std::make_unique<vcCadContour>(OpenContour({{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    // The layer takes ownership below, so the plain pointer is kept to go on working with the
    // object.
    vcCadContour* object = owned.get();
    b->AddObject(std::move(owned));

    const vdSpan* third = object->GetContour()->GetSpanAt(2);
    // Without removal the given span begins the new piece: the third span moves over and the
    // object keeps the first two.
    vcCadContour* piece = object->SplitAtSpan(third, false, &layers);
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->GetLayerId(), b->GetId());
    EXPECT_EQ(b->Count(), 2);
    EXPECT_EQ(piece->GetSpanCount(), 1);
    EXPECT_EQ(object->GetSpanCount(), 2);

    vcCadContour* dropped = object->SplitAtSpan(object->GetContour()->GetSpanAt(1), true, &layers);
    EXPECT_EQ(dropped, nullptr);  // nothing after the removed span
    EXPECT_EQ(object->GetSpanCount(), 1);

    // Null does not mean that nothing happened. Removing the only span leaves no piece to return
    // but empties the object, so callers must look at the object itself, not just at the result.
    EXPECT_EQ(object->SplitAtSpan(object->GetContour()->GetFirstSpan(), true, &layers), nullptr);
    EXPECT_TRUE(object->IsEmpty());
    EXPECT_EQ(object->SplitAtSpan(third, false, &layers), nullptr);

    // A closed contour is opened at the span.
    auto square = SquareObject(0, 0, 10);
    const vdSpan* top = square->GetContour()->GetSpanAt(2);
    EXPECT_EQ(square->SplitAtSpan(top, true, &layers), nullptr);
    EXPECT_EQ(square->GetSpanCount(), 3);
    // The removed top side ran from (10, 10) to (0, 10). The opened contour starts where that side
    // ended and walks the other three round to (10, 10), so no second piece arises.
    EXPECT_EQ(square->GetStartPoint(), gePoint2(0, 10));
    EXPECT_FALSE(square->IsClosed());
}

TEST(ContourEdit, NodeConversionsNeedOwnSpans)
{
    auto square = SquareObject(0, 0, 10);
    auto other = SquareObject(0, 0, 10);
    // Same shape and position as the square's own first span, but part of another contour; spans
    // are told apart by identity, not by geometry.
    const vdSpan* foreign = other->GetContour()->GetFirstSpan();
    EXPECT_FALSE(square->ConvertSpanToArc(foreign));
    EXPECT_FALSE(square->ConvertSpanToLine(nullptr));
    ASSERT_TRUE(square->ConvertSpanToBezier(square->GetContour()->GetFirstSpan()));
    EXPECT_TRUE(square->GetContour()->GetFirstSpan()->IsBezierType());
    // The first span is fetched again for each call, since a pointer taken before a conversion
    // must not be relied on afterwards.
    EXPECT_TRUE(square->ConvertSpanToArc(square->GetContour()->GetFirstSpan()));
    EXPECT_TRUE(square->ConvertSpanToLine(square->GetContour()->GetFirstSpan()));
    // The span is already a line, so there is nothing to convert and the answer is false.
    EXPECT_FALSE(square->ConvertSpanToLine(square->GetContour()->GetFirstSpan()));
}

TEST(Polyline, GrowsPointByPoint)
{
    vcCadPolyline polyline;
    // The first point has nothing to connect to, so it only sets the start and adds no span.
    ASSERT_TRUE(polyline.LineTo({0, 0}));
    EXPECT_TRUE(polyline.IsPoint());
    ASSERT_TRUE(polyline.LineTo({10, 0}));
    EXPECT_EQ(polyline.GetSpanCount(), 1);
    EXPECT_EQ(polyline.GetContour()->GetFirstSpan()->Type(), 1);
    ASSERT_TRUE(polyline.BezierTo({10, 9}));
    const auto* bezier = dynamic_cast<const vdBezierSpan*>(polyline.GetContour()->GetLastSpan());
    ASSERT_TRUE(bezier);
    // The controls sit at 0.333 and 0.666 of the way, 2.997 and 5.994 here. The tolerance is tight
    // enough that exact thirds, 3 and 6, would fail.
    EXPECT_NEAR(bezier->GetControlPointPosition(0).y, 0.333 * 9, 1e-12);
    EXPECT_NEAR(bezier->GetControlPointPosition(1).y, 0.666 * 9, 1e-12);
    ASSERT_TRUE(polyline.ArcTo({0, 9}, 0.5));
    EXPECT_EQ(polyline.GetSpanCount(), 3);
    polyline.RemoveLastSpan();
    EXPECT_EQ(polyline.GetSpanCount(), 2);

    polyline.AddTabAt({5, 0});
    auto clone = polyline.Clone();
    ASSERT_TRUE(clone);
    EXPECT_TRUE(clone->IsKindOf(RUNTIME_CLASS(vcCadPolyline)));
    // A polyline's copy leaves its tabs behind, whereas the copy of a plain contour object in the
    // next test keeps them.
    EXPECT_EQ(static_cast<vcCadPolyline&>(*clone).GetTabCount(), 0);
}

TEST(ContourObject, CloneTransformBoxesAndSnaps)
{
    auto square = SquareObject(0, 0, 10);
    square->SetLayerId(FixedGuid(3));
    square->AddTabAt({5, 0});
    auto clone = square->Clone();
    ASSERT_TRUE(clone);
    // A copy is an object of its own with a new id, but it stays on the same layer.
    EXPECT_FALSE(clone->GetId() == square->GetId());
    EXPECT_EQ(clone->GetLayerId(), FixedGuid(3));
    EXPECT_EQ(static_cast<vcCadContour&>(*clone).GetTabCount(), 1);
    EXPECT_EQ(vcCadContour().Clone(), nullptr);

    EXPECT_EQ(square->GetBoundingBox(), geBox2(0, 0, 10, 10));
    square->Transform(dz::geometry::TranslationMatrix2D({5, 1}));
    EXPECT_EQ(square->GetModificationCount(), 1);
    // The box was already read before the move, so this also shows that Transform does not leave
    // an old box in place.
    EXPECT_EQ(square->GetBoundingBox(), geBox2(5, 1, 15, 11));

    // The cursor is about 0.14 from the corner (15, 11), well within 0.5. The point (12, 6) below
    // is inside the square but far from any node.
    const auto snap = square->GetSnapPoint({15.1, 11.1}, 0.5, {.nodes = true});
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->position, gePoint2(15, 11));
    EXPECT_FALSE(square->GetSnapPoint({12, 6}, 0.5, {.nodes = true}));
    EXPECT_FALSE(vcCadContour().GetSnapPoint(
        {0, 0}, 1, {.nodes = true, .midPoints = true, .arcCentres = true, .objectCentre = true}));
}

TEST(ContourObject, BoxTests)
{
    auto square = SquareObject(0, 0, 10);
    RecordingCanvas canvas;
    EXPECT_TRUE(square->IsInBox({-1, -1, 11, 11}, false, &canvas));
    // With false the object must lie wholly inside the box; with true, as below, it is enough that
    // the outline crosses it.
    EXPECT_FALSE(square->IsInBox({-1, -1, 5, 11}, false, &canvas));
    EXPECT_TRUE(square->IsInBox({-1, -1, 5, 11}, true, &canvas));
    // The box lies entirely within the square and touches no side. Only the outline counts, so
    // even the crossing test fails.
    EXPECT_FALSE(square->IsInBox({2, 2, 8, 8}, true, &canvas));
}

// The contour object previews a handle drag in the list's working copy and
// writes it into its own contour only when the edit is applied; another
// object's list, or a list of another kind, is refused.
TEST(ContourHandles, PreviewInTheCopyApplyToTheContour)
{
    auto square = SquareObject(0, 0, 10);
    std::unique_ptr<vcHandleList> handles = square->CreateHandleList();
    ASSERT_TRUE(handles);
    handles->GetAt(0)->SetSelected(true, handles.get(), vcHandle::Arms::unchanged);
    // Moves the start node from (0, 0) to (-1, -1), in the list's working copy only.
    handles->MoveSelected(-1, -1);

    RecordingCanvas canvas;
    square->DrawHandleEdit(&canvas, handles.get(), 5);
    const auto lines = canvas.CallsOf(Kind::polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].xorMode);
    EXPECT_EQ(lines[0].colour, 5u);
    EXPECT_EQ(lines[0].points.front(), gePoint2(-1, -1));
    EXPECT_EQ(square->GetStartPoint(), gePoint2(0, 0));

    // Made for the right object but as a plain vcHandleList, not the kind that CreateHandleList
    // returns.
    vcHandleList other(square.get());
    EXPECT_FALSE(square->ApplyHandleEdit(&other));
    auto another = SquareObject(0, 0, 10);
    // The right kind of list, but created by a different object; having the same shape does not
    // help.
    EXPECT_FALSE(another->ApplyHandleEdit(handles.get()));
    EXPECT_TRUE(square->ApplyHandleEdit(handles.get()));
    EXPECT_EQ(square->GetStartPoint(), gePoint2(-1, -1));
    // The square is closed, so its end has to follow the moved start or the contour would come
    // open.
    EXPECT_EQ(square->GetEndPoint(), gePoint2(-1, -1));
    // Exactly one change is counted: neither the preview nor the refused list touched the counter.
    EXPECT_EQ(square->GetModificationCount(), 1);
    EXPECT_EQ(square->GetBoundingBox().minX, -1);
}

} // namespace
