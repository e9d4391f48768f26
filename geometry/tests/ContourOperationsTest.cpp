// Transforms, conversions, direction and start, splits, merges and heights.

#include "geometry/geBezier.h"
#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdLineSpan.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace dz::geometry;

namespace {

std::unique_ptr<vdContour> Square(double side = 10)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine({0, 0, 0}, {side, 0, 0}, 1);
    c->LineTo(gePoint3{side, side, 0});
    c->LineTo(gePoint3{0, side, 0});
    c->LineTo(gePoint3{0, 0, 0});
    return c;
}

// A closed shape of a line and arcs with assorted bulges.
std::unique_ptr<vdContour> Slot()
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine({0, 0, 0}, {10, 0, 0}, 1);
    c->ArcTo(gePoint3{10, 4, 0}, 1.0);
    c->ArcTo(gePoint3{3, 4, 0}, -0.3);
    c->ArcTo(gePoint3{0, 0, 0}, 0.7);
    return c;
}

std::vector<double> Bulges(const vdContour& c)
{
    std::vector<double> bulges;
    for (const auto& span : c.Spans())
        if (span->IsArcType())
            bulges.push_back(static_cast<const vdArcSpan&>(*span).Bulge());
    return bulges;
}

// Whether a transform kept the arcs: same count, and every bulge the same or
// negated.
void ExpectArcsKept(const geMatrix3& m, bool mirrored)
{
    auto c = Slot();
    const std::vector<double> before = Bulges(*c);
    ASSERT_TRUE(c->Transform(m));
    EXPECT_FALSE(c->ContainsBeziers());
    const std::vector<double> after = Bulges(*c);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], mirrored ? -before[i] : before[i]);
    EXPECT_TRUE(c->IsClosed());
}

TEST(ContourTransform, SimilaritiesKeepArcs)
{
    ExpectArcsKept(ScalingMatrix2D({2, 2}), false);
    ExpectArcsKept(ScalingMatrix2D({-1, 1}), true);
}

// The similarity test compared squared sides with an absolute 1e-9: the
// inch-millimetre conversion itself turned every arc into a Bezier.
TEST(ContourTransform, UnitConversionsKeepArcs)
{
    ExpectArcsKept(ScalingMatrix2D({25.4, 25.4}), false);
    ExpectArcsKept(ScalingMatrix2D({1 / 25.4, 1 / 25.4}), false);
    for (double degrees = 0; degrees < 360; degrees += 7.5) {
        SCOPED_TRACE(degrees);
        ExpectArcsKept(RotationMatrix2D({3, -2}, degrees) * ScalingMatrix2D({25.4, 25.4}), false);
        ExpectArcsKept(ScalingMatrix2D({1 / 25.4, -1 / 25.4}) * RotationMatrix2D({0, 0}, degrees), true);
    }
}

TEST(ContourTransform, UnevenScaleTurnsArcsIntoBeziers)
{
    auto c = Slot();
    const double areaBefore = c->Area();
    ASSERT_TRUE(c->Transform(ScalingMatrix2D({2, 1})));
    EXPECT_FALSE(c->ContainsArcs());
    EXPECT_TRUE(c->ContainsBeziers());
    EXPECT_NEAR(c->Area(), 2 * areaBefore, 0.01 * areaBefore);
    EXPECT_TRUE(c->IsClosed());
}

TEST(ContourConversions, ArcToBezier)
{
    const vdArcSpan quarter({1, 0, 0}, {0, 1, 0}, std::tan(std::numbers::pi / 8));
    auto bezier = vdContour::ArcToBezier(quarter);
    const gePoint2 m = bezier->PointAtParameter(0.5);
    EXPECT_NEAR(m.x, 0.70710678, 1e-8);
    EXPECT_NEAR(m.y, 0.70710678, 1e-8);
    EXPECT_EQ(bezier->Type(), 6);

    const vdArcSpan flat({0, 0, 0}, {10, 0, 0}, 0.0000005);
    auto straight = vdContour::ArcToBezier(flat);
    EXPECT_EQ(straight->Control1(), gePoint2(3, 0));
    EXPECT_EQ(straight->Control2(), gePoint2(6, 0));
}

TEST(ContourConversions, SpanKindsInPlace)
{
    vdContour c(-1, 0.001);
    c.AddLine({0, 0, 0}, {2, 0, 0}, 8);
    c.LineTo(gePoint3{4, 0, 0});
    ASSERT_TRUE(c.ConvertSpanToArc(c.GetSpanAt(0)));
    const auto& arc = static_cast<const vdArcSpan&>(*c.GetSpanAt(0));
    EXPECT_EQ(arc.Bulge(), 1);
    EXPECT_EQ(arc.ArcMidPoint().XY(), gePoint2(1, -1));
    EXPECT_FALSE(c.ConvertSpanToArc(c.GetSpanAt(0)));
    vdSpan* bezier = c.ConvertSpanToBezier(c.GetSpanAt(1));
    ASSERT_TRUE(bezier);
    EXPECT_EQ(static_cast<vdBezierSpan*>(bezier)->Control2(), gePoint2(3.4, 0));
    EXPECT_TRUE(c.ConvertSpanToLine(bezier));
    EXPECT_FALSE(c.ConvertSpanToLine(c.GetSpanAt(1)));  // already a NormalLine
}

TEST(ContourStart, ReverseAndReorder)
{
    auto square = Square();
    const double area = square->GetSignedArea();
    const geBox2 box = square->BoundingBox2D();
    ASSERT_TRUE(square->Reverse());
    EXPECT_TRUE(square->IsCW());
    EXPECT_EQ(square->GetSignedArea(), -area);
    EXPECT_EQ(square->BoundingBox2D(), box);
    square->Reverse();

    ASSERT_TRUE(square->ReorderStartPoint(gePoint2{9, 9}));
    EXPECT_EQ(square->StartPoint2D(), gePoint2(10, 10));
    EXPECT_TRUE(square->IsClosed());

    vdContour open(-1, 0.001);
    open.AddLine({0, 0, 0}, {1, 0, 0}, 1);
    open.LineTo(gePoint3{1, 1, 0});
    EXPECT_FALSE(open.ReorderStartPoint(gePoint2{1, 1}));
}

TEST(ContourStart, SplitSpanAtMakesTheStart)
{
    auto square = Square();
    vdSpan* first = nullptr;
    vdSpan* second = nullptr;
    ASSERT_TRUE(square->SplitSpanAt(square->GetSpanAt(1), 0.5, true, &first, &second));
    EXPECT_EQ(square->GetSpanCount(), 5);
    EXPECT_EQ(square->GetFirstSpan(), second);
    EXPECT_EQ(square->StartPoint2D(), gePoint2(10, 5));

    auto other = Square();
    const vdSpan* next = other->GetSpanAt(2);
    EXPECT_TRUE(other->SplitSpanAt(other->GetSpanAt(1), 1.0, true, nullptr, nullptr));
    EXPECT_EQ(other->GetFirstSpan(), next);
    EXPECT_FALSE(other->SplitSpanAt(other->GetFirstSpan(), 0.0, true, nullptr, nullptr));
}

TEST(ContourMerge, ReplacementTable)
{
    // Two lines: one line.
    vdContour lines(-1, 0.001);
    lines.AddLine({0, 0, 0}, {1, 0, 0}, 1);
    lines.LineTo(gePoint3{2, 1, 0});
    ASSERT_TRUE(lines.MergeSpans(lines.GetSpanAt(0), lines.GetSpanAt(1)));
    ASSERT_EQ(lines.GetSpanCount(), 1);
    EXPECT_EQ(lines.GetFirstSpan()->Type(), 1);
    EXPECT_EQ(lines.EndPoint2D(), gePoint2(2, 1));

    // A line then an arc: an arc with the arc's bulge.
    vdContour lineArc(-1, 0.001);
    lineArc.AddLine({0, 0, 0}, {1, 0, 0}, 1);
    lineArc.ArcTo(gePoint3{3, 0, 0}, 0.4);
    ASSERT_TRUE(lineArc.MergeSpans(lineArc.GetSpanAt(0), lineArc.GetSpanAt(1)));
    ASSERT_TRUE(lineArc.GetFirstSpan()->IsArcType());
    EXPECT_EQ(static_cast<const vdArcSpan&>(*lineArc.GetFirstSpan()).Bulge(), 0.4);

    // An arc then a Bezier: a Bezier with the Bezier's second control point.
    vdContour arcBezier(-1, 0.001);
    arcBezier.AddArc({0, 0, 0}, {2, 0, 0}, 0.5, 0);
    arcBezier.BezierTo(gePoint3{4, 0, 0}, {2.5, 1}, {3.5, 1});
    ASSERT_TRUE(arcBezier.MergeSpans(arcBezier.GetSpanAt(0), arcBezier.GetSpanAt(1)));
    ASSERT_TRUE(arcBezier.GetFirstSpan()->IsBezierType());
    EXPECT_EQ(static_cast<const vdBezierSpan&>(*arcBezier.GetFirstSpan()).Control2(), gePoint2(3.5, 1));

    // Not consecutive.
    auto square = Square();
    EXPECT_FALSE(square->MergeSpans(square->GetSpanAt(0), square->GetSpanAt(2)));
    // Last and first of a closed contour are consecutive.
    EXPECT_TRUE(square->MergeSpans(square->GetSpanAt(3), square->GetSpanAt(0)));
    EXPECT_EQ(square->GetSpanCount(), 3);
}

TEST(ContourMerge, LoopIsRemovedAndBridged)
{
    vdContour c(-1, 0.001);
    c.AddLine({0, 0, 0}, {5, 0, 0}, 1);
    c.LineTo(gePoint3{6, 1, 0});   // loop out...
    c.LineTo(gePoint3{5, 0, 0});   // ...and back
    c.LineTo(gePoint3{10, 0, 0});
    ASSERT_TRUE(c.MergeSpans(c.GetSpanAt(1), c.GetSpanAt(2)));
    ASSERT_EQ(c.GetSpanCount(), 2);
    EXPECT_EQ(c.GetSpanAt(0)->End(), c.GetSpanAt(1)->Start());
}

TEST(ContourHeights, SetZHeightKeepsAClosedContourClosed)
{
    auto circle = vdContour::CreateCircle(0, 0, 2, 0.001, 5);
    circle->SetZHeight(-1);
    EXPECT_TRUE(circle->IsClosed());
    for (const auto& span : circle->Spans()) {
        EXPECT_EQ(span->Start().z, -1);
        EXPECT_EQ(span->End().z, -1);
    }
    circle->OffsetInZ(0.5);
    EXPECT_EQ(circle->EndPoint3D().z, -0.5);
}

TEST(ContourStraighten, SmashAndLinkIsland)
{
    auto circle = vdContour::CreateCircle(0, 0, 2, 0.01, 0);
    ASSERT_TRUE(circle->Smash(0.01, false));
    EXPECT_FALSE(circle->ContainsArcs());
    EXPECT_TRUE(circle->IsClosed());
    EXPECT_GT(circle->GetSpanCount(), 20);

    auto outer = Square(10);
    auto island = vdContour::CreateCircle(5, 5, 1, 0.001, 0);
    const int spans = outer->GetSpanCount() + island->GetSpanCount() + 2;
    ASSERT_TRUE(outer->LinkIsland(std::move(island), 0.0, true));
    EXPECT_EQ(outer->GetSpanCount(), spans);
    EXPECT_TRUE(outer->IsClosed());
    EXPECT_EQ(outer->GetFirstSpan()->End().XY(), gePoint2(4, 5));  // the first of the nearest pairs
}

// Smashing flattened a Bezier span piece by piece until each piece's
// control points lay near the line through its ends: a piece that runs out
// along that line and turns back at a cusp passed, and its chord fell short
// of the turning point (0.068 mm in a drawing exported to DXF). Every piece
// now keeps within the tolerance both ways.
TEST(ContourStraighten, SmashingKeepsCuspsWithinTheTolerance)
{
    constexpr double kTolerance = 0.005;
    const geBezierPolygon cusps[] = {
        // Out to x = 31.4 along the axis and back to 10.
        {gePoint2(0, 0), gePoint2(40, 0), gePoint2(40, 0), gePoint2(10, 0)},
        // The same a hair off the axis.
        {gePoint2(0, 0), gePoint2(40, 0.001), gePoint2(40, -0.001), gePoint2(10, 0)},
        // A cusp in the middle of a curve.
        {gePoint2(0, 0), gePoint2(10, 10), gePoint2(0, 10), gePoint2(10, 0)},
        // A small loop.
        {gePoint2(0, 0), gePoint2(12, 3), gePoint2(-2, 3), gePoint2(10, 0)},
    };
    for (const geBezierPolygon& c : cusps) {
        SCOPED_TRACE(c[1].x + c[2].y);
        vdContour original(-1, 0.001);
        ASSERT_TRUE(original.AddBezier2D(c[0], c[3], c[1], c[2]));
        vdContour smashed(-1, 0.001);
        smashed.AddBezier2D(c[0], c[3], c[1], c[2]);
        ASSERT_TRUE(smashed.Smash(kTolerance, true));
        EXPECT_FALSE(smashed.ContainsBeziers());
        double worst = 0.0;
        // Every point of the curve near the lines, and every point of the
        // lines near the curve.
        for (int i = 0; i <= 20000; ++i) {
            const gePoint2 p = EvaluateCubicBezier(c, i / 20000.0);
            worst = std::max(worst, (p - smashed.FindClosestPoint(p, nullptr, nullptr)).Length());
        }
        for (const auto& span : smashed.Spans())
            for (int i = 0; i <= 20; ++i) {
                const gePoint2 p = span->PointAtParameter(i / 20.0);
                worst = std::max(worst, (p - original.FindClosestPoint(p, nullptr, nullptr)).Length());
            }
        EXPECT_LE(worst, kTolerance);
        ::testing::Test::RecordProperty("worst" + std::to_string(static_cast<int>(c[1].x + c[2].y)),
                                        std::to_string(worst));
    }
}

TEST(ContourSplit, SplitOffReplaceRunAndDeleteRange)
{
    auto square = Square();
    square->SetGuid(GUID{7, 1, 2, {}});
    auto tail = square->SplitOff(square->GetSpanAt(2), false);
    ASSERT_TRUE(tail);
    EXPECT_EQ(square->GetSpanCount(), 2);
    EXPECT_EQ(tail->GetSpanCount(), 2);
    EXPECT_EQ(tail->Guid().Data1, 7u);

    auto c = Square();
    auto replacement = std::make_unique<vdContour>(-1, 0.001);
    replacement->AddArc({10, 0, 0}, {0, 10, 0}, -0.5, 0);
    ASSERT_TRUE(c->ReplaceRun(c->GetSpanAt(1), c->GetSpanAt(2), std::move(replacement)));
    EXPECT_EQ(c->GetSpanCount(), 3);
    EXPECT_TRUE(c->GetSpanAt(1)->IsArcType());
    EXPECT_TRUE(c->IsClosed());

    auto d = Square();
    d->DeleteSpanRange(d->GetSpanAt(1), d->GetSpanAt(2));
    EXPECT_EQ(d->GetSpanCount(), 2);
}

// In a closed contour the run wraps: the spans after B go on at the head,
// so a run at the tail is replaced before the first span and the
// replacement becomes the start.
TEST(ContourSplit, ReplaceRunAtTheTailOfAClosedContourMakesTheReplacementTheStart)
{
    auto c = Square();
    const vdSpan* first = c->GetSpanAt(0);
    auto arc = std::make_unique<vdContour>(-1, 0.001);
    arc->AddArc({0, 10, 0}, {0, 0, 0}, 0.5, 0);
    ASSERT_TRUE(c->ReplaceRun(c->GetLastSpan(), c->GetLastSpan(), std::move(arc)));
    ASSERT_EQ(c->GetSpanCount(), 4);
    EXPECT_TRUE(c->GetFirstSpan()->IsArcType());
    EXPECT_EQ(c->StartPoint2D(), gePoint2(0, 10));
    EXPECT_EQ(c->GetSpanAt(1), first);
    EXPECT_EQ(c->GetLastSpan()->End().XY(), gePoint2(0, 10));
    EXPECT_TRUE(c->IsClosed());

    // A run from the last span over the first.
    auto d = Square();
    const vdSpan* second = d->GetSpanAt(1);
    auto diagonal = std::make_unique<vdContour>(-1, 0.001);
    diagonal->AddLine({0, 10, 0}, {10, 0, 0}, 1);
    ASSERT_TRUE(d->ReplaceRun(d->GetLastSpan(), d->GetFirstSpan(), std::move(diagonal)));
    ASSERT_EQ(d->GetSpanCount(), 3);
    EXPECT_EQ(d->StartPoint2D(), gePoint2(0, 10));
    EXPECT_EQ(d->GetSpanAt(1), second);
    EXPECT_TRUE(d->IsClosed());

    // In an open contour nothing wraps: the run at the tail stays there.
    auto open = Square();
    open->DeleteLastSpan();
    const vdSpan* head = open->GetFirstSpan();
    auto tail = std::make_unique<vdContour>(-1, 0.001);
    tail->AddArc({10, 10, 0}, {0, 10, 0}, 0.5, 0);
    ASSERT_TRUE(open->ReplaceRun(open->GetLastSpan(), open->GetLastSpan(), std::move(tail)));
    EXPECT_EQ(open->GetFirstSpan(), head);
    EXPECT_TRUE(open->GetLastSpan()->IsArcType());
}

TEST(ContourSmoothing, BezierJointsBecomeTangent)
{
    vdContour c(-1, 0.001);
    c.AddBezier({0, 0, 0}, {2, 0, 0}, {0.5, 1}, {1.5, -1});
    c.BezierTo(gePoint3{4, 0, 0}, {2.5, 2}, {3.5, 1});
    c.SmoothBezierJoints();
    const auto& a = static_cast<const vdBezierSpan&>(*c.GetSpanAt(0));
    const auto& b = static_cast<const vdBezierSpan&>(*c.GetSpanAt(1));
    const geVector2 in = a.EndVector(true), out = b.StartVector(true);
    EXPECT_NEAR(CrossProduct(in, out), 0, 1e-12);
    EXPECT_GT(DotProduct(in, out), 0);
}

} // namespace
