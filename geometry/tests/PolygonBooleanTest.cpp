// Boolean operations through the clipper, the clipping job, clip shapes and
// restoring curves through the span end index.

#include "geometry/ClipShape.h"
#include "geometry/ContourGroupBoolean.h"
#include "geometry/SpanEndIndex.h"
#include "geometry/gpcHeap.h"
#include "geometry/tests/ContourTestHelpers.h"
#include "geometry/vdContourGroup.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dz::geometry;

namespace {

// Exercises polygon booleans on small figures whose areas can be worked out by hand, then checks
// that curves flattened by the clipper can be recovered. Contours are gathered into groups,
// ContourGroupBoolean or a ClipShape combines them into straight-line contours, and a SpanEndIndex
// built from the source group turns runs of those lines back into arcs. The clipping calls draw on
// the current gpcHeap job, so a job has to be alive before a boolean runs or a shape is built.
// Restoring needs the same tolerance the boolean was given, because that decides where the
// flattened points lie.
std::unique_ptr<vdContourGroup> GroupOf(std::unique_ptr<vdContour> a, std::unique_ptr<vdContour> b = nullptr)
{
    auto g = std::make_unique<vdContourGroup>();
    g->AddTail(std::move(a));
    g->AddTail(std::move(b));
    return g;
}

// Sums signed areas, so a hole running against its outline is subtracted: an outline of 100 with a
// hole of 16 gives 84 in magnitude. Had both run the same way, the sum would be 116.
double TotalArea(const vdContourGroup& g)
{
    double area = 0;
    for (const vdContour* c : g)
        area += c->GetSignedArea();
    return area;
}

std::vector<gePoint2> Vertices(const vdContour& c)
{
    std::vector<gePoint2> v;
    for (const auto& span : c.Spans())
        v.push_back(span->Start().XY());
    return v;
}

// Passes only if the call throws a StringException with exactly this text. A normal return reaches
// ADD_FAILURE, and an exception of another type is not caught here, so it fails the calling test.
void ExpectNoHeap(const std::function<void()>& call, const char* text)
{
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (const StringException& e) {
        EXPECT_EQ(e.text(), QString(text));
    }
}

// The operation codes, as the expected areas show: 0 is union, 1 is the first operand minus the
// second, 2 is intersection and 3 is exclusive or.
struct BooleanCase {
    int operation;
    int contours;
    double area;
};

class OverlappingSquares : public testing::TestWithParam<BooleanCase> {};

// The squares (0, 0)-(2, 2) and (1, 1)-(3, 3).
TEST_P(OverlappingSquares, GiveStraightLineContours)
{
    const BooleanCase k = GetParam();
    // Never mentioned again, but it must outlive the boolean: constructing it makes it the current
    // job, from which the clipper allocates.
    gpcHeap job;
    auto a = GroupOf(Square(0, 0, 2));
    auto b = GroupOf(Square(1, 1, 2));
    auto result = ContourGroupBoolean(a.get(), b.get(), k.operation, 0.01);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Count(), k.contours);
    // The magnitude is compared because the direction of the result is not part of what this test
    // pins down.
    EXPECT_NEAR(std::fabs(TotalArea(*result)), k.area, 1e-12);
    for (const vdContour* c : *result) {
        EXPECT_EQ(c->Id(), -1);
        EXPECT_EQ(c->Tolerance(), 0.01);
        // Kind 1 is a line, so equal counts mean that no other kind of span is present.
        EXPECT_EQ(CountKind(*c, 1), c->GetSpanCount());
        ExpectChained(*c, true);
    }
}

// Each square has area 4 and they share the unit square (1, 1)-(2, 2). Union is 4 + 4 - 1 = 7,
// difference 4 - 1 = 3, intersection 1, and exclusive or 7 - 1 = 6, which falls into two separate
// L shapes.
INSTANTIATE_TEST_SUITE_P(Operations, OverlappingSquares,
                         testing::Values(BooleanCase{0, 1, 7}, BooleanCase{1, 1, 3}, BooleanCase{2, 1, 1},
                                         BooleanCase{3, 2, 6}));

TEST(ContourGroupBoolean, UnionOfOverlappingSquaresHasEightSides)
{
    gpcHeap job;
    auto a = GroupOf(Square(0, 0, 2));
    auto b = GroupOf(Square(1, 1, 2));
    auto result = ContourGroupBoolean(a.get(), b.get(), 0, 0.01);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->Count(), 1);
    // Each square keeps the three corners outside the other, and the outlines cross at (2, 1) and
    // (1, 2): 3 + 3 + 2 = 8. More would mean leftover collinear points or split sides.
    EXPECT_EQ(result->GetHead()->GetSpanCount(), 8);
}

TEST(ContourGroupBoolean, DifferenceOfDisjointShapesIsTheFirstShape)
{
    gpcHeap job;
    auto first = Polygon({{0.1, 0.3}, {2.7, 0.2}, {1.9, 2.3}});
    // Copied before the contour is moved into its group, since the pointer is empty afterwards.
    const std::vector<gePoint2> vertices = Vertices(*first);
    auto a = GroupOf(std::move(first));
    auto b = GroupOf(Square(10, 10, 2));
    auto result = ContourGroupBoolean(a.get(), b.get(), 1, 0.01);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->Count(), 1);
    // The same vertices, bit for bit, in some rotation.
    std::vector<gePoint2> got = Vertices(*result->GetHead());
    ASSERT_EQ(got.size(), vertices.size());
    const auto start = std::find(got.begin(), got.end(), vertices[0]);
    ASSERT_NE(start, got.end());
    // Brings the first source vertex to the front, so the exact comparison ignores where the
    // result starts but still requires the same direction and order.
    std::rotate(got.begin(), start, got.end());
    EXPECT_EQ(got, vertices);
}

TEST(ContourGroupBoolean, RefusesWhatItCannotDo)
{
    gpcHeap job;
    auto a = GroupOf(Square(0, 0, 2));
    auto b = GroupOf(Square(1, 1, 2));
    // Codes outside 0 to 3 give an empty pointer, as do a zero tolerance, a missing operand and an
    // empty group; none of these is reported by an exception.
    EXPECT_FALSE(ContourGroupBoolean(a.get(), b.get(), 4, 0.01));
    EXPECT_FALSE(ContourGroupBoolean(a.get(), b.get(), -1, 0.01));
    EXPECT_FALSE(ContourGroupBoolean(a.get(), b.get(), 0, 0));
    EXPECT_FALSE(ContourGroupBoolean(a.get(), nullptr, 0, 0.01));
    vdContourGroup empty;
    EXPECT_FALSE(ContourGroupBoolean(&empty, b.get(), 0, 0.01));
    // Disjoint intersection: nothing.
    auto far = GroupOf(Square(10, 0, 1));
    EXPECT_FALSE(ContourGroupBoolean(a.get(), far.get(), 2, 0.01));
}

// Open contours enclose nothing: they are left out of both operands. An
// open L of three points would otherwise be closed into a triangle.
TEST(ContourGroupBoolean, OpenContoursTakeNoPart)
{
    gpcHeap job;
    auto a = GroupOf(Square(0, 0, 2));
    auto open = std::make_unique<vdContour>(-1, 0.001);
    // If closed, this L would be a triangle of area 0.5 clear of both squares, making the union
    // 7.5 instead of 7. An intersection would not show the difference, so operation 2 is left out
    // of the loop below.
    open->AddLine({5, 5, 0}, {6, 5, 0}, 1);
    open->LineTo(gePoint2{6, 6});
    a->AddTail(std::move(open));
    auto b = GroupOf(Square(1, 1, 2));
    for (int operation : {0, 1, 3}) {
        auto result = ContourGroupBoolean(a.get(), b.get(), operation, 0.01);
        ASSERT_TRUE(result) << operation;
        EXPECT_NEAR(std::fabs(TotalArea(*result)), operation == 0 ? 7 : operation == 1 ? 3 : 6, 1e-12) << operation;
    }
    // A group of open contours only gives nothing to clip.
    auto onlyOpen = std::make_unique<vdContourGroup>();
    auto line = std::make_unique<vdContour>(-1, 0.001);
    // Closed, these points would form a triangle covering half of the square (1, 1)-(3, 3), so an
    // empty intersection shows that the contour really was left out.
    line->AddLine({0, 0, 0}, {3, 0, 0}, 1);
    line->LineTo(gePoint2{3, 3});
    onlyOpen->AddTail(std::move(line));
    EXPECT_FALSE(ContourGroupBoolean(onlyOpen.get(), b.get(), 2, 0.01));
}

// Filling is even-odd: a contour inside another is a hole whatever its
// direction, so a nested square running the same way as its outline stays
// a hole through the operation.
TEST(ContourGroupBoolean, NestedContourOfTheSameDirectionStaysAHole)
{
    gpcHeap job;
    for (bool cw : {false, true}) {
        auto subject = GroupOf(Square(0, 0, 10, cw), Square(3, 3, 4, cw));
        auto far = GroupOf(Square(20, 20, 1));
        auto result = ContourGroupBoolean(subject.get(), far.get(), 1, 0.01);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->Count(), 2);
        // The results may come in either order, so a threshold of 50 tells the outline (100) from
        // the hole (16).
        double outer = 0, inner = 0;
        for (const vdContour* c : *result)
            (c->Area() > 50 ? outer : inner) = c->GetSignedArea();
        EXPECT_NEAR(std::fabs(outer), 100, 1e-9);
        EXPECT_NEAR(std::fabs(inner), 16, 1e-9);
        // Outline and hole run opposite ways, and together enclose 84.
        EXPECT_LT(outer * inner, 0.0);
        EXPECT_NEAR(std::fabs(TotalArea(*result)), 84, 1e-9);
    }
}

TEST(ClippingJob, WithoutAJobClippingFailsWithTheNoHeapTexts)
{
    // The rest depends on no job being active; one left current by another test would make the
    // calls below succeed.
    ASSERT_EQ(gpcHeap::Current(), nullptr);
    auto a = GroupOf(Square(0, 0, 2));
    auto b = GroupOf(Square(1, 1, 2));
    ExpectNoHeap([&] { ContourGroupBoolean(a.get(), b.get(), 0, 0.01); }, "gpcHeap::Malloc - no heap");
    ExpectNoHeap([] { gpcHeap::Malloc(40); }, "gpcHeap::Malloc - no heap");
    int local = 0;
    ExpectNoHeap([&] { gpcHeap::Free(&local); }, "gpcHeap::Free - no heap");
    // Freeing null and allocating zero bytes do no work on a heap, so they are allowed without a
    // job.
    EXPECT_NO_THROW(gpcHeap::Free(nullptr));
    EXPECT_EQ(gpcHeap::Malloc(0), nullptr);

    // A shape built without a job does not throw but stays empty, and the job started afterwards
    // does not fill it in: every clip through it gives nothing.
    ClipShape shape(b.get(), 0.01);
    EXPECT_TRUE(shape.IsEmpty());
    gpcHeap job;
    EXPECT_FALSE(shape.ClipGroup(a.get(), 2));
    EXPECT_FALSE(shape.ClipContour(a->GetHead(), 2));
    EXPECT_FALSE(shape.ClipSegment({-1, 1}, {5, 1}, 2));
}

TEST(ClippingJob, BlocksGoBackToTheirJobOrWithIt)
{
    gpcHeap job;
    void* a = gpcHeap::Malloc(40);
    void* b = gpcHeap::Malloc(41);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(job.BlockCount(), 2u);
    gpcHeap::Free(a);
    EXPECT_EQ(job.BlockCount(), 1u);
    // b is released with the job (the leak checker would see it otherwise).
}

// A shape and a block belong to the job that was current when they were made, not to the one
// current when they are used. The test uses and releases outer objects while an inner job is
// active, then checks that the outer job still works after the inner one ends.
TEST(ClippingJob, NestedJobsEachKeepTheirOwnStateFaultRegression)
{
    gpcHeap outer;
    auto region = GroupOf(Square(0, 0, 2));
    auto subject = GroupOf(Square(1, 1, 2));
    ClipShape outerShape(region.get(), 0.01);
    void* outerBlock = gpcHeap::Malloc(16);
    ASSERT_FALSE(outerShape.IsEmpty());
    {
        gpcHeap inner;
        EXPECT_EQ(gpcHeap::Current(), &inner);
        ClipShape innerShape(region.get(), 0.01);
        EXPECT_TRUE(ContourGroupBoolean(region.get(), subject.get(), 0, 0.01));
        EXPECT_TRUE(outerShape.ClipGroup(subject.get(), 2));
        EXPECT_TRUE(innerShape.ClipGroup(subject.get(), 2));
        gpcHeap::Free(outerBlock);  // goes back to the outer job
        EXPECT_EQ(outer.BlockCount(), 0u);
        innerShape.Clear();
        EXPECT_TRUE(innerShape.IsEmpty());
        // innerShape has just been cleared, so the count of 1 is this shape alone. It also shows
        // that the boolean above left no region behind and that the outer shape's region is not
        // counted here.
        ClipShape leftBehind(region.get(), 0.01);
        EXPECT_EQ(inner.RegionCount(), 1u);
    }
    // The inner job went; the outer one is current again with its region.
    EXPECT_EQ(gpcHeap::Current(), &outer);
    EXPECT_EQ(outer.RegionCount(), 1u);
    auto clipped = outerShape.ClipGroup(subject.get(), 2);
    ASSERT_TRUE(clipped);
    // Signed on purpose, unlike the other area checks: the overlap (1, 1)-(2, 2) must come back
    // with positive area 1.
    EXPECT_NEAR(TotalArea(*clipped), 1, 1e-12);
    EXPECT_TRUE(ContourGroupBoolean(region.get(), subject.get(), 0, 0.01));
}

TEST(ClipShape, ShapeOutlivingItsJobIsEmpty)
{
    auto region = GroupOf(Square(0, 0, 2));
    std::unique_ptr<ClipShape> shape;
    {
        gpcHeap job;
        shape = std::make_unique<ClipShape>(region.get(), 0.01);
        EXPECT_FALSE(shape->IsEmpty());
    }
    EXPECT_TRUE(shape->IsEmpty());
    // Clearing must be harmless once the job has gone, and a later job must not bring the old
    // region back.
    shape->Clear();
    gpcHeap later;
    EXPECT_FALSE(shape->ClipGroup(region.get(), 0));
}

TEST(ClipShape, SegmentCrossingTheRegionKeepsThePartInside)
{
    gpcHeap job;
    auto region = GroupOf(Square(0, 0, 2));
    ClipShape shape(region.get(), 0.001);
    // The segment runs from x = -1 to 5 and the region covers 0 to 2. Operation 2 keeps 0 to 2,
    // while operation 1 keeps the two pieces -1 to 0 and 2 to 5.
    auto inside = shape.ClipSegment({-1, 1}, {5, 1}, 2);
    ASSERT_TRUE(inside);
    ASSERT_EQ(inside->Count(), 1);
    const vdSpan* line = inside->GetHead()->GetFirstSpan();
    EXPECT_NEAR(line->Start().x, 0, 1e-12);
    EXPECT_NEAR(line->End().x, 2, 1e-12);
    EXPECT_NEAR(line->Start().y, 1, 1e-12);
    auto outside = shape.ClipSegment({-1, 1}, {5, 1}, 1);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->Count(), 2);
    EXPECT_FALSE(shape.ClipSegment({1, 1}, {1, 1}, 2));
    EXPECT_FALSE(shape.ClipSegment({-1, 1}, gePoint2{}, 2));
    auto open = std::make_unique<vdContour>(-1, 0.001);
    open->AddLine({0, 0, 0}, {1, 1, 0}, 1);
    // The line lies inside the region, so only its being open can make ClipContour give nothing;
    // open lines go through ClipSegment.
    EXPECT_FALSE(shape.ClipContour(open.get(), 2));
}

// ---------------------------------------------------------------- restoring curves

TEST(SpanEndIndex, CircleComesBackAsItsFourArcsAtTheSameTolerance)
{
    gpcHeap job;
    const double t = 0.01;
    auto sources = GroupOf(vdContour::CreateCircle(0, 0, 10, t, 0), Square(30, 0, 5));
    auto other = GroupOf(Square(50, 0, 5));
    auto result = ContourGroupBoolean(sources.get(), other.get(), 0, t);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->Count(), 3);
    const SpanEndIndex index(*sources);
    // Two records per span, one for each end: four arcs and four lines make 16.
    EXPECT_EQ(index.RecordCount(), 16);
    int arcs = 0, lines = 0;
    for (const vdContour* c : *result) {
        auto restored = index.RestoreSpans(c, t);
        ASSERT_TRUE(restored);
        ExpectChained(*restored, true);
        arcs += CountKind(*restored, 0);
        lines += CountKind(*restored, 1);
        if (CountKind(*restored, 0) > 0) {
            ASSERT_EQ(restored->GetSpanCount(), 4);
            EXPECT_NEAR(restored->Area(), sources->GetHead()->Area(), 1e-9);
            // A bulge is the tangent of a quarter of the arc's angle, so a quarter circle has
            // tan(π / 8), about 0.414.
            for (const auto& span : restored->Spans())
                EXPECT_NEAR(static_cast<const vdArcSpan&>(*span).Bulge(), std::tan(std::acos(-1.0) / 8), 1e-12);
        }
        // At another tolerance the lines stay lines.
        auto other = index.RestoreSpans(c, 2 * t);
        ASSERT_TRUE(other);
        EXPECT_EQ(CountKind(*other, 0), 0);
    }
    EXPECT_EQ(arcs, 4);
    // Four lines come from the indexed square and four from the one at x = 50, which is not in the
    // index and so passes through as lines.
    EXPECT_EQ(lines, 8);
}

TEST(SpanEndIndex, ClockwiseSourceIsRestoredFromTheOtherSide)
{
    gpcHeap job;
    const double t = 0.01;
    auto sources = GroupOf(vdContour::CreateCircle(0, 0, 10, t, 0));
    // Reversing the source lets its direction differ from that of the clipped contour, so arcs
    // have to be matched when walked from their far end.
    sources->GetHead()->Reverse();
    auto other = GroupOf(Square(50, 0, 5));
    auto result = ContourGroupBoolean(sources.get(), other.get(), 0, t);
    ASSERT_TRUE(result);
    const SpanEndIndex index(*sources);
    int arcs = 0;
    for (const vdContour* c : *result)
        if (auto restored = index.RestoreSpans(c, t))
            arcs += CountKind(*restored, 0);
    EXPECT_EQ(arcs, 4);
}

TEST(SpanEndIndex, ArcCutBetweenFlattenedPointsEndsExactlyAtTheCut)
{
    // The bar overlaps the circle's right side: the union leaves the circle
    // at y = ±3, inside chords of its flattening.
    gpcHeap job;
    const double t = 0.01;
    auto circle = GroupOf(vdContour::CreateCircle(0, 0, 10, t, 0));
    auto bar = GroupOf(Polygon({{5, -3}, {20, -3}, {20, 3}, {5, 3}}));
    auto result = ContourGroupBoolean(circle.get(), bar.get(), 0, t);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->Count(), 1);
    const SpanEndIndex index(*circle);
    auto restored = index.RestoreSpans(result->GetHead(), t);
    ASSERT_TRUE(restored);
    ExpectChained(*restored, true);
    // The cuts shorten arcs without dividing one in two, so the count stays at four.
    EXPECT_EQ(CountKind(*restored, 0), 4);
    for (const auto& span : restored->Spans()) {
        if (!span->IsArcType())
            continue;
        for (const gePoint3& end : {span->Start(), span->End()}) {
            // A cut lies on a chord, slightly inside the true circle, so its radius is only good
            // to the flattening tolerance. Its height comes from the bar's edge and is held much
            // tighter below.
            EXPECT_NEAR(std::hypot(end.x, end.y), 10, t);
            if (std::fabs(end.y) > 2 && std::fabs(end.y) < 4) {
                EXPECT_NEAR(std::fabs(end.y), 3, 1e-9);  // the cut itself
            }
        }
    }
    // Circle plus bar minus their overlap. The strip of the circle between y = -3 and 3, right of
    // x = 0, has area 100 asin(0.3) + 3 √91, about 59.09; taking off the 5 by 6 part left of the
    // bar leaves 29.09. The union is then about 314.16 + 90 - 29.09 = 375.07.
    const double union_ = std::acos(-1.0) * 100 + 15 * 6 -
                          (2 * (100 * std::asin(0.3) + 3 * std::sqrt(91.0)) / 2 - 5 * 6);
    // Areas are measured over the flattened arcs: within the flattening's
    // loss along the circle.
    EXPECT_NEAR(restored->Area(), union_, 0.5);
}

TEST(SpanEndIndex, NothingToRestoreFrom)
{
    vdContourGroup empty;
    const SpanEndIndex index(empty);
    EXPECT_EQ(index.RecordCount(), 0);
    auto square = Square(0, 0, 1);
    EXPECT_FALSE(index.RestoreSpans(square.get(), 0.01));
    auto owned = std::make_unique<vdContourGroup>();
    owned->AddTail(Square(0, 0, 1));
    // This form takes the group over, so the index keeps its sources alive by itself; the one
    // above only refers to a group that must outlive it.
    SpanEndIndex owning(std::move(owned));
    EXPECT_EQ(owning.RecordCount(), 8);
    EXPECT_FALSE(owning.RestoreSpans(nullptr, 0.01));
    EXPECT_FALSE(owning.RestoreSpans(square.get(), 0));
    // No source span lies near this line, and the miss is reported through a null span in the
    // returned value.
    EXPECT_FALSE(owning.FindSourceSpan(vdLineSpan({5, 5, 0}, {6, 6, 0}), 0.01).span);
    owning.Clear();
    EXPECT_EQ(owning.RecordCount(), 0);
}

} // namespace
