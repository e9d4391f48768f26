// Nearest point, toleranced copies, leading-length copies and the path
// builder side.

#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdLineSpan.h"
#include "geometry/vdTabLineSpan.h"
#include "tests/support/ArchiveRoundTrip.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

std::unique_ptr<vdContour> Polyline(const std::vector<gePoint3>& points, double tolerance = 0.001)
{
    auto c = std::make_unique<vdContour>(-1, tolerance);
    for (std::size_t i = 1; i < points.size(); ++i)
        c->AddLine(points[i - 1], points[i], 1);
    return c;
}

TEST(ContourCopies, FindClosestPoint)
{
    vdContour empty(-1, 0.001);
    int index = 42;
    double t = 42;
    EXPECT_TRUE(empty.FindClosestPoint({1, 1}, &index, &t).IsInvalid());
    EXPECT_EQ(index, 42);
    EXPECT_EQ(t, 42);

    auto c = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    EXPECT_EQ(c->FindClosestPoint({12, 4}, &index, &t), gePoint2(10, 4));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(t, 0.4);
    EXPECT_TRUE(c->FindClosestPoint({DBL_MAX, 0}, &index, &t).IsInvalid());
}

TEST(ContourCopies, TolerancedCopySimplifiesStraightRuns)
{
    auto nearlyStraight = Polyline({{0, 0, 0}, {2, 0.04, 0}, {4, -0.03, 0}, {6, 0.02, 0}, {8, 0, 0}});
    auto one = nearlyStraight->CreateTolerancedCopy(0.1);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->GetSpanCount(), 1);
    EXPECT_EQ(one->EndPoint2D(), gePoint2(8, 0));

    auto corner = Polyline({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 5, 0}, {10, 10, 0}});
    auto kept = corner->CreateTolerancedCopy(0.1);
    ASSERT_EQ(kept->GetSpanCount(), 2);
    EXPECT_EQ(kept->GetSpanAt(0)->End().XY(), gePoint2(10, 0));

    vdContour arc(-1, 0.001);
    arc.AddArc({0, 0, 0}, {2, 0, 0}, 0.5, 0);
    auto arcCopy = arc.CreateTolerancedCopy(0.1);
    ASSERT_TRUE(arcCopy->GetFirstSpan()->IsArcType());

    auto collapsing = Polyline({{0, 0, 0}, {0.00001, 0, 0}, {0, 0, 0}});
    auto point = collapsing->CreateTolerancedCopy(0.1);
    ASSERT_TRUE(point);
    EXPECT_TRUE(point->IsSinglePoint());
    EXPECT_FALSE(collapsing->CreateTolerancedCopy(0));
}

// A lone Bezier became a line span carrying the Bezier kind, and a Bezier
// inside a straight run was merged into a chord checked at its ends only.
TEST(ContourCopies, TolerancedCopyKeepsBeziers)
{
    vdContour c(-1, 0.001);
    c.AddLine({0, 0, 0}, {2, 0, 0}, 1);
    c.BezierTo(gePoint3{4, 0, 0}, {2.5, 3}, {3.5, -3});  // bulges far off the chord
    c.LineTo(gePoint3{6, 0, 0});
    auto copy = c.CreateTolerancedCopy(0.1);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->GetSpanCount(), 3);
    const vdSpan* middle = copy->GetSpanAt(1);
    ASSERT_TRUE(middle->IsBezierType());
    ASSERT_NE(dynamic_cast<const vdBezierSpan*>(middle), nullptr);
    EXPECT_EQ(static_cast<const vdBezierSpan*>(middle)->Control1(), gePoint2(2.5, 3));

    vdContour lone(-1, 0.001);
    lone.AddBezier({0, 0, 0}, {4, 0, 0}, {1, 2}, {3, 2});
    lone.LineTo(gePoint3{5, 0, 0});
    auto loneCopy = lone.CreateTolerancedCopy(0.1);
    ASSERT_NE(dynamic_cast<const vdBezierSpan*>(loneCopy->GetFirstSpan()), nullptr);
}

TEST(ContourCopies, CopyLeadingLength)
{
    auto c = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    auto fifteen = c->CopyLeadingLength(15, 0.01, false);
    ASSERT_TRUE(fifteen);
    ASSERT_EQ(fifteen->GetSpanCount(), 2);
    EXPECT_EQ(fifteen->EndPoint2D(), gePoint2(10, 5));
    auto ten = c->CopyLeadingLength(10.0005, 0.01, false);
    ASSERT_EQ(ten->GetSpanCount(), 1);
    auto beyond = c->CopyLeadingLength(100, 0.01, false);
    EXPECT_EQ(beyond->GetSpanCount(), 2);
    EXPECT_FALSE(c->CopyLeadingLength(0, 0.01, false));

    auto circle = vdContour::CreateCircle(0, 0, 1, 0.001, 0);
    auto lap = circle->CopyLeadingLength(10, 0.01, true);  // more than once round
    ASSERT_TRUE(lap);
    EXPECT_GT(lap->Length(), 9.9);
}

// A closed contour of length 0 was walked again and again.
TEST(ContourCopies, CopyLeadingLengthOfAZeroLengthLoopEnds)
{
    vdContour loop(-1, 0.001);
    loop.AddLine({1, 1, 0}, {1, 1.0000001, 0}, 1);
    loop.LineTo(gePoint3{1, 1, 0});
    // Too short for the contour's own measures, but closed by its rule.
    ASSERT_EQ(loop.GetSpanCount(), 2);
    for (auto& span : const_cast<vdContour::SpanList&>(loop.Spans())) {
        span->SetStartPoint3D({1, 1, 0});
        span->SetEndPoint3D({1, 1, 0});
    }
    loop.InvalidateBoundingBox();
    ASSERT_TRUE(loop.IsClosed());
    auto copy = loop.CopyLeadingLength(5, 0.01, true);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetSpanCount(), 2);
}

// A loop of a few microns asked for a long copy went round millions of times.
TEST(ContourCopies, CopyLeadingLengthOfATinyLoopStopsAfterOneLap)
{
    auto tiny = vdContour::CreateCircle(0, 0, 0.5e-6, 1e-9, 0);
    ASSERT_TRUE(tiny && tiny->IsClosed());
    auto copy = tiny->CopyLeadingLength(100, 0.01, true);
    ASSERT_TRUE(copy);
    EXPECT_LE(copy->GetSpanCount(), 64);

    // A real loop still wraps, but only a bounded number of laps.
    auto ring = vdContour::CreateCircle(0, 0, 1, 0.01, 0);
    auto laps = ring->CopyLeadingLength(1e9, 0.01, true);
    ASSERT_TRUE(laps);
    EXPECT_NEAR(laps->Length(), 1000 * ring->Length(), 1e-3 * ring->Length());
}

TEST(ContourCopies, PathBuilderSide)
{
    vdContour c(-1, 0.01);
    vdVoronoiPathBuilder& builder = c;
    EXPECT_FALSE(builder.IsConnectedTo({DBL_MAX, 0, 0}));
    EXPECT_TRUE(builder.IsConnectedTo({5, 5, 0}));
    ASSERT_TRUE(builder.AddLine({0, 0, 0}, {1, 0, 0}));
    ASSERT_TRUE(builder.AddArc({1, 0, 0}, {3, 0, 0}, 0.5, 123.0));
    EXPECT_EQ(c.GetSpanAt(1)->Type(), 0);
    EXPECT_TRUE(builder.IsConnectedTo({3.005, 0, 0}));
    EXPECT_FALSE(builder.IsConnectedTo({3.02, 0, 0}));
}

} // namespace

// A moved copy made in one walk is the copy Clone makes, put through
// Transform: every kind, through every sort of matrix, to the last bit.
TEST(ContourCopies, TransformedCloneIsCloneThenTransform)
{
    const geMatrix3 shear(geVector3{1.0, 0.35, 0.5}, geVector3{0.0, 1.0, -2.0}, geVector3{0.0, 0.0, 1.0});
    const geMatrix3 matrices[] = {dz::geometry::RotationMatrix2D(gePoint2{1.0, 2.0}, 33.0),
                                  dz::geometry::ScalingMatrix2D(geVector2{-1.0, 1.0}), shear};
    std::vector<std::unique_ptr<vdSpan>> spans;
    spans.push_back(std::make_unique<vdLineSpan>(gePoint3{0.1, 0.2, 0.3}, gePoint3{5.0, -1.0, 0.4},
                                                 ToTypeWord(vdSpanType::LeadInLine)));
    spans.push_back(std::make_unique<vdTabLineSpan>(gePoint3{0, 0, 1}, gePoint3{3, 4, 1}, 0.5));
    spans.push_back(std::make_unique<vdBezierSpan>(gePoint3{0, 0, 0}, gePoint3{4, 1, 2}, gePoint2{1, 3},
                                                   gePoint2{3, -2}));
    // A control point on its end, the ends 1e-9 apart: normalising moves it
    // again on every copy, so the copy must normalise before it moves.
    spans.push_back(std::make_unique<vdBezierSpan>(gePoint3{0, 0, 0}, gePoint3{1e-9, 0, 0}, gePoint2{0, 0},
                                                   gePoint2{1e-9, 0}));
    spans.push_back(std::make_unique<vdArcSpan>(gePoint3{0, 0, 0}, gePoint3{2, 0, 0}, 0.7));
    for (const geMatrix3& m : matrices) {
        for (const auto& span : spans) {
            SCOPED_TRACE(span->GetRuntimeClass()->className);
            std::unique_ptr<vdSpan> expected = span->Clone();
            ASSERT_TRUE(expected && expected->Transform(m));
            const std::unique_ptr<vdSpan> moved = span->TransformedClone(m);
            ASSERT_TRUE(moved);
            EXPECT_EQ(typeid(*moved), typeid(*expected));
            EXPECT_EQ(StoreObject(*moved), StoreObject(*expected));
        }
    }

    // Contours: one of lines and cubics, one with an arc (a shear turns it
    // into a cubic, a mirror reverses its bulge); flags and GUID come along,
    // the caches do not.
    auto curves = std::make_unique<vdContour>(7, 0.001);
    curves->AddLine({0, 0, 0}, {4, 0, 0}, 1);
    curves->BezierTo(gePoint2{4, 4}, gePoint2{5, 1}, gePoint2{5, 3});
    curves->LineTo(gePoint2{0, 0});
    auto arcs = std::make_unique<vdContour>(8, 0.001);
    arcs->AddLine({0, 0, 0}, {4, 0, 0}, 1);
    arcs->ArcTo(gePoint2{0, 0}, 0.8);
    for (vdContour* contour : {curves.get(), arcs.get()}) {
        contour->SetLinked(true);
        contour->SetGuid(GUID{0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}});
        contour->GetSignedArea();
        for (const geMatrix3& m : matrices) {
            std::unique_ptr<vdContour> expected = contour->Clone();
            ASSERT_TRUE(expected->Transform(m));
            const std::unique_ptr<vdContour> moved = contour->TransformedClone(m);
            ASSERT_TRUE(moved);
            EXPECT_EQ(StoreObject(*moved), StoreObject(*expected));
            EXPECT_EQ(moved->IsLinked(), expected->IsLinked());
            EXPECT_EQ(moved->GetSignedArea(), expected->GetSignedArea());
        }
    }
}
