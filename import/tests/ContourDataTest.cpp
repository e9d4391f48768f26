// The engine contour record: byte layout, creation, queries, walks,
// transforms, flattening and the refusal of malformed stored records.

#include "import/veContourData.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SampleGuid.h"
#include "util/GuidFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

using namespace dz::import;

namespace {

constexpr double kUnset = DBL_MAX;

struct Walked {
    gePoint2 point;
    int code;
    int segment;
    bool arcKept;
};

std::vector<Walked> Walk(const veContourData& data, double tolerance, bool keepArcs, bool* result = nullptr)
{
    std::vector<Walked> points;
    const bool ok = data.ForEachPoint(
        [&](const gePoint2& p, int code, int segment, bool kept) {
            points.push_back({p, code, segment, kept});
            return true;
        },
        tolerance, keepArcs);
    if (result)
        *result = ok;
    return points;
}

ByteBuilder& Header(ByteBuilder& b, std::int32_t size, std::int32_t n)
{
    b.i32(size).i32(1).raw({0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77, 1, 2, 3, 4, 5, 6, 7, 8});
    b.i32(n).i32(0).f64(0);
    for (int i = 0; i < 7; ++i)
        b.f64(kUnset);
    return b.i32(0).i32(0);
}

ByteBuilder& Vertex(ByteBuilder& b, double x, double y, std::int32_t kind)
{
    return b.f64(x).f64(y).f64(0).f64(0).f64(0).f64(0).i32(kind).i32(0);
}

ByteBuilder& ZeroVertex(ByteBuilder& b)
{
    for (int i = 0; i < 7; ++i)
        b.u64(0);
    return b;
}

class ContourData : public ::testing::Test {
protected:
    ScopedUuidGenerator guids{[] { return SampleGuid(); }};
};

TEST_F(ContourData, EmptyRecordIs160Bytes)
{
    const auto empty = veContourData::InitEmpty();
    ByteBuilder b;
    Header(b, 160, 0);
    Vertex(b, kUnset, kUnset, 3);
    ASSERT_EQ(empty->StoredBytes(), b.bytes()) << HexDump(empty->StoredBytes());
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_EQ(empty->PointCount(), 1);
    EXPECT_EQ(empty->Guid(), SampleGuid());
}

TEST_F(ContourData, TwoVertexRecordLayout)
{
    const auto data = veContourData::CreateFromPoints({{1, 2}, {3, 4}});
    ASSERT_TRUE(data);
    ByteBuilder b;
    Header(b, 272, 1);
    Vertex(b, 1, 2, 0);
    Vertex(b, 3, 4, 3);
    ZeroVertex(b);
    ASSERT_EQ(data->StoredBytes(), b.bytes()) << HexDump(data->StoredBytes());
    EXPECT_EQ(data->Size(), 216 + 56);

    const auto closed = veContourData::CreateFromPoints({{0, 0}, {1, 0}, {0, 0}});
    EXPECT_EQ(closed->Size(), 328);
    EXPECT_TRUE(closed->IsClosed());
    EXPECT_EQ(closed->PointCount(), 2);  // a closed end adds no point
    EXPECT_FALSE(veContourData::CreateFromPoints({{0, 0}}));
}

TEST_F(ContourData, CircleRecord)
{
    const auto circle = veContourData::CreateCircle(0, 0, 2, 1);
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->SegmentCount(), 4);
    EXPECT_EQ(circle->VertexPoint(0), gePoint2(1, 0));
    EXPECT_EQ(circle->VertexPoint(1), gePoint2(0, -1));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(circle->Bulge(i), -0.41421356237309515);
    EXPECT_TRUE(circle->IsClosed());
    EXPECT_EQ(circle->Z(), 2);
    EXPECT_EQ(circle->PointCount(), 8);
    const gePoint2 mid = circle->GetPoint(1);  // mid point of the first quarter
    EXPECT_NEAR(mid.x, std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(mid.y, -std::sqrt(0.5), 1e-15);
    EXPECT_TRUE(circle->GetPoint(8).IsInvalid());
    EXPECT_FALSE(veContourData::CreateCircle(0, 0, 0, 1e-8));
}

TEST_F(ContourData, QuarterArcStepCountAndEndMarkers)
{
    auto data = veContourData::Create(1, 10, 0, 0);
    data->SetArc(0, 10, 0, std::tan(std::numbers::pi / 8));
    data->SetEnd(0, 10, false);
    const auto points = Walk(*data, 0.1, false);
    ASSERT_EQ(points.size(), 9u);  // 8 steps
    EXPECT_EQ(points.front().code, 0);
    EXPECT_EQ(points[1].code, 1);
    EXPECT_EQ(points.back().code, 2);
    EXPECT_EQ(points.back().point, gePoint2(0, 10));
    const auto kept = Walk(*data, 0.1, true);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_TRUE(kept[0].arcKept);

    bool ok = true;
    Walk(*data, 0.0, false, &ok);
    EXPECT_FALSE(ok);
    // An end kind among the segments stops the walk.
    data->SetVertexKind(0, veContourData::kOpenEnd);
    EXPECT_TRUE(Walk(*data, 0.1, false, &ok).empty());
    EXPECT_FALSE(ok);
}

// Equal parameter steps do not move evenly around an arc: arcs with a bulge
// above 1 deviated from the arc by more than the tolerance.
TEST_F(ContourData, ArcChordsStayWithinTheToleranceForAnyBulge)
{
    for (double bulge : {0.2, 1.0, 2.0, 10.0, -3.0}) {
        auto data = veContourData::Create(1, 0, 0, 0);
        data->SetArc(0, 0, 0, bulge);
        data->SetEnd(2, 0, false);
        // Centre and radius of the arc from (0, 0) to (2, 0).
        const double s = bulge;
        const double r = (s * s + 1) / (2 * s);
        const gePoint2 c{1, r - bulge};
        const double radius = std::fabs(r);
        const double tolerance = 0.01;
        const auto points = Walk(*data, tolerance, false);
        ASSERT_GT(points.size(), 2u);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const gePoint2 p = points[i].point;
            EXPECT_NEAR(std::hypot(p.x - c.x, p.y - c.y), radius, 1e-9) << bulge;
            if (i == 0)
                continue;
            const gePoint2 q = points[i - 1].point;
            const gePoint2 m{(p.x + q.x) / 2, (p.y + q.y) / 2};
            EXPECT_LE(radius - std::hypot(m.x - c.x, m.y - c.y), tolerance) << "bulge " << bulge << " chord " << i;
        }
    }
}

// The step count came from acos of a value outside [-1, 1] (tolerance above
// 4R) or from a zero step (tiny tolerance) and was converted to an integer.
TEST_F(ContourData, ArcStepCountIsGuardedAtExtremeTolerances)
{
    auto data = veContourData::Create(1, 0, 0, 0);
    data->SetArc(0, 0, 0, 1.0);
    data->SetEnd(2, 0, false);
    EXPECT_EQ(Walk(*data, 100.0, false).size(), 2u);
    const auto fine = Walk(*data, 1e-300, false);
    EXPECT_GT(fine.size(), 1000u);
    EXPECT_LE(fine.size(), 65537u);
}

TEST_F(ContourData, BezierWalkFlattenAndPoints)
{
    auto data = veContourData::Create(2, 0, 0, 1.5);
    data->SetBezier(0, 0, 0, {0, 1}, {1, 1});
    data->SetArc(1, 1, 0, 0.5);
    data->SetEnd(2, 0, false);
    EXPECT_TRUE(data->HasBeziers());
    EXPECT_EQ(data->PointCount(), 3 + 2 + 1);
    EXPECT_EQ(data->GetPoint(2), gePoint2(1, 1));

    const auto walked = Walk(*data, 0.01, false);
    ASSERT_GT(walked.size(), 4u);
    int bezierEnds = 0;
    for (const auto& w : walked)
        if (w.segment == 0 && w.code == 2)
            ++bezierEnds;
    EXPECT_EQ(bezierEnds, 1);

    const auto flat = data->Flatten(false, 0.01);
    ASSERT_TRUE(flat);
    EXPECT_FALSE(flat->HasBeziers());
    EXPECT_EQ(flat->Z(), 1.5);
    const int n = flat->SegmentCount();
    EXPECT_EQ(flat->VertexKind(n - 1), veContourData::kArc);
    EXPECT_EQ(flat->Bulge(n - 1), 0.5);
    EXPECT_EQ(flat->VertexKind(0), veContourData::kLine);
    EXPECT_EQ(flat->VertexPoint(n), gePoint2(2, 0));
    EXPECT_EQ(flat->VertexKind(n), veContourData::kOpenEnd);
    const auto allLines = data->Flatten(true, 0.01);
    for (int i = 0; i < allLines->SegmentCount(); ++i)
        EXPECT_EQ(allLines->VertexKind(i), veContourData::kLine);
    EXPECT_FALSE(data->Flatten(true, 0));
    EXPECT_FALSE(veContourData::InitEmpty()->Flatten(true, 0.1));
    // A segment of no known kind (a damaged record) after the arc: the arc
    // was kept and given the record's end, a bulge over a chord it never
    // had. Nothing is made instead, as ToContour makes nothing.
    auto damaged = veContourData::Create(3, 0, 0, 0);
    damaged->SetLine(0, 0, 0);
    damaged->SetArc(1, 1, 0, 0.5);
    damaged->SetLine(2, 2, 0);
    damaged->SetEnd(40, 30, false);
    damaged->SetVertexKind(2, 12);
    EXPECT_FALSE(damaged->Flatten(false, 0.01));
    EXPECT_FALSE(damaged->Flatten(true, 0.01));

    std::vector<gePoint2> points;
    ASSERT_TRUE(data->GetPoints(points, 0.01));
    EXPECT_EQ(points.front(), gePoint2(0, 0));
    EXPECT_EQ(points.back(), gePoint2(2, 0));
    EXPECT_FALSE(data->GetPoints(points, -1));

    const auto square = veContourData::CreateFromPoints({{0, 0}, {1, 0}, {1, 1}, {0, 0}});
    ASSERT_TRUE(square->GetPoints(points, 0.1));
    EXPECT_EQ(points.size(), 3u);  // a closed path leaves its start out
}

// A Bezier segment was halved until it tested flat or 20 halvings deep.
// Far from the origin the flatness test sees only rounding and never
// passes, so a segment of size 10 gave 2^20 chords, and eight larger ones
// at 0.01 gave millions of points. A segment now gets no more halvings than
// its second differences over the tolerance need, and a walk stops at its
// point budget.
TEST_F(ContourData, BezierFlatteningIsBoundedBySizeAndBudgetFaultRegression)
{
    // At 1e12 coordinates are 1.2e-4 apart, far coarser than the
    // tolerance: no piece ever tests flat.
    const double x0 = 1e12;
    auto far = veContourData::Create(1, x0, 0, 0);
    far->SetBezier(0, x0, 0, {x0, 10}, {x0 + 10, 10});
    far->SetEnd(x0 + 10, 0, false);
    std::vector<gePoint2> points;
    ASSERT_TRUE(far->GetPoints(points, 1e-5));
    // Second differences of about 14 need ceil(log4(14 / 1e-5)) = 11
    // halvings: at most 2048 chords.
    EXPECT_LE(points.size(), 2049u);
    EXPECT_GT(points.size(), 64u);
    EXPECT_EQ(points.front(), gePoint2(x0, 0));
    EXPECT_EQ(points.back(), gePoint2(x0 + 10, 0));
    // Every point lies on the curve's hull and within reach of its chord.
    for (const gePoint2& p : points) {
        EXPECT_GE(p.x, x0);
        EXPECT_LE(p.y, 7.5 + 1e-3);
    }
    // Near the origin the same segment flattens as finely as before.
    auto near = veContourData::Create(1, 0, 0, 0);
    near->SetBezier(0, 0, 0, {0, 10}, {10, 10});
    near->SetEnd(10, 0, false);
    std::vector<gePoint2> nearPoints;
    ASSERT_TRUE(near->GetPoints(nearPoints, 1e-5));
    EXPECT_LE(nearPoints.size(), 2049u);
    EXPECT_GT(nearPoints.size(), 64u);

    // Eight segments of 1e20 at 0.01 need more than a walk may hand out:
    // the walk stops at its budget, and what needs the whole walk fails.
    const double big = 1e20;
    auto huge = veContourData::Create(8, 0, 0, 0);
    for (int i = 0; i < 8; ++i)
        huge->SetBezier(i, i * big, 0, {i * big, big}, {(i + 1) * big, -big});
    huge->SetEnd(8 * big, 0, false);
    std::int64_t handedOut = 0;
    EXPECT_FALSE(huge->ForEachPoint(
        [&](const gePoint2&, int, int, bool) {
            ++handedOut;
            return true;
        },
        0.01, false));
    EXPECT_LE(handedOut, (std::int64_t{1} << 20) + 16);
    EXPECT_FALSE(huge->GetPoints(points, 0.01));
    EXPECT_TRUE(points.empty());
    EXPECT_FALSE(huge->Flatten(true, 0.01));
}

TEST_F(ContourData, TransformsResetTheCaches)
{
    QByteArray bytes = veContourData::CreateFromPoints({{1, 1}, {2, 2}})->StoredBytes();
    const double cached = 5.0;
    std::memcpy(bytes.data() + 40, &cached, 8);
    auto data = veContourData::FromBytes(bytes);
    ASSERT_TRUE(data);
    data->Translate(1, -1);
    EXPECT_EQ(data->VertexPoint(1), gePoint2(3, 1));
    double value;
    std::memcpy(&value, data->Block().constData() + 40, 8);
    EXPECT_EQ(value, DBL_MAX);

    auto curve = veContourData::Create(1, 1, 1, 0);
    curve->SetBezier(0, 1, 1, {2, 2}, {3, 3});
    curve->SetEnd(4, 1, false);
    curve->Scale(2);
    EXPECT_EQ(curve->Control2(0), gePoint2(6, 6));
    EXPECT_EQ(curve->VertexPoint(1), gePoint2(8, 2));
}

TEST_F(ContourData, CloneIsEqualAndSetStartPoint)
{
    const auto empty = veContourData::InitEmpty();
    const auto copy = empty->Clone();
    EXPECT_EQ(copy->Block().size(), 216);
    EXPECT_EQ(copy->Size(), 160);
    EXPECT_EQ(copy->StoredBytes(), empty->StoredBytes());
    EXPECT_TRUE(copy->SetStartPoint(3, 4));
    EXPECT_FALSE(copy->SetStartPoint(5, 6));

    const auto a = veContourData::CreateCircle(0, 0, 0, 1);
    auto b = a->Clone();
    EXPECT_TRUE(a->IsEqual(b.get(), 1e-9));
    EXPECT_TRUE(a->IsEqual(a.get(), 0));
    EXPECT_FALSE(a->IsEqual(nullptr, 1));
    b->Translate(1e-5, 0);
    EXPECT_FALSE(a->IsEqual(b.get(), 1e-6));
    EXPECT_TRUE(a->IsEqual(b.get(), 1e-4));
    EXPECT_FALSE(a->IsEqual(veContourData::CreateFromPoints({{0, 0}, {1, 0}}).get(), 1));
}

// Records come from tool databases and project files: sizes, counts and
// values are checked against the bytes before anything reads them.
TEST_F(ContourData, MalformedRecordsAreRefused)
{
    const QByteArray good = veContourData::CreateFromPoints({{1, 2}, {3, 4}})->StoredBytes();
    ASSERT_TRUE(veContourData::FromBytes(good));

    auto withInt = [&](int offset, std::int32_t v) {
        QByteArray b = good;
        std::memcpy(b.data() + offset, &v, 4);
        return b;
    };
    auto withDouble = [&](int offset, double v) {
        QByteArray b = good;
        std::memcpy(b.data() + offset, &v, 8);
        return b;
    };
    const QByteArray cases[] = {
        good.left(100),                   // shorter than the header
        withInt(0, 1000),                 // size larger than the buffer
        withInt(0, 100),                  // size smaller than a record
        withInt(0, -5),
        withInt(24, -1),                  // negative count
        withInt(24, 3),                   // more segments than the size holds
        withInt(24, 0x7FFFFFFF),
        withDouble(104, NAN),             // NaN coordinate
        withDouble(160 + 8, INFINITY),    // end point
        withDouble(32, NAN),              // z
        withDouble(64, NAN),              // cached box
    };
    for (const QByteArray& bytes : cases) {
        QString error;
        EXPECT_FALSE(veContourData::FromBytes(bytes, &error)) << HexDump(bytes.left(32));
        EXPECT_FALSE(error.isEmpty());
    }
    // An arc's bulge and a Bezier's control points are values it uses.
    QByteArray arc = withInt(104 + 48, veContourData::kArc);
    double nan = NAN;
    std::memcpy(arc.data() + 104 + 16, &nan, 8);
    EXPECT_FALSE(veContourData::FromBytes(arc));
    QByteArray bezier = withInt(104 + 48, veContourData::kBezier);
    std::memcpy(bezier.data() + 104 + 40, &nan, 8);
    EXPECT_FALSE(veContourData::FromBytes(bezier));
    // A line ignores those fields.
    QByteArray line = good;
    std::memcpy(line.data() + 104 + 16, &nan, 8);
    EXPECT_TRUE(veContourData::FromBytes(line));
}

TEST_F(ContourData, ArchiveFormIsCountThenBytes)
{
    std::unique_ptr<veContourData> data = veContourData::CreateCircle(1, 2, 0, 3);
    std::unique_ptr<veContourData> none;
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        SerializeContourData(ar, data);
        SerializeContourData(ar, none);
    }
    const QByteArray expected = ByteBuilder().i32(440).raw(data->StoredBytes()).i32(0);
    ASSERT_EQ(file.Data(), expected);

    CMemFile in(file.Data());
    CArchive ar(in, CArchive::load);
    std::unique_ptr<veContourData> loaded, empty = veContourData::InitEmpty();
    SerializeContourData(ar, loaded);
    SerializeContourData(ar, empty);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->StoredBytes(), data->StoredBytes());
    EXPECT_FALSE(empty);

    // A count beyond the bytes, and a record whose own size is wrong.
    auto load = [](const QByteArray& bytes) {
        CMemFile f(bytes);
        CArchive a(f, CArchive::load);
        std::unique_ptr<veContourData> d;
        SerializeContourData(a, d);
    };
    EXPECT_THROW(load(ByteBuilder().i32(5000).raw(data->StoredBytes())), ArchiveException);
    EXPECT_THROW(load(ByteBuilder().i32(-4)), ArchiveException);
    QByteArray bad = data->StoredBytes();
    const std::int32_t tooBig = 9999;
    std::memcpy(bad.data(), &tooBig, 4);
    EXPECT_THROW(load(ByteBuilder().i32(bad.size()).raw(bad)), ArchiveException);
}

} // namespace

#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdContour.h"

namespace {

TEST_F(ContourData, ContourConvertsToARecordAndBack)
{
    vdContour contour(-1, 0.001);
    contour.AddLine({0, 0, 0}, {2, 0, 0}, 1);
    contour.ArcTo(gePoint3{4, 0, 0}, 0.5);
    contour.BezierTo(gePoint3{6, 0, 0}, {4.5, 1}, {5.5, 1});
    contour.LineTo(gePoint3{0, 0, 0});
    ASSERT_TRUE(contour.IsClosed());

    const auto data = veContourData::CreateFromContour(&contour);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->SegmentCount(), 4);
    EXPECT_EQ(data->Size(), 216 + 56 * 4);
    EXPECT_TRUE(data->IsClosed());
    EXPECT_EQ(data->VertexKind(1), veContourData::kArc);
    EXPECT_EQ(data->Bulge(1), 0.5);
    EXPECT_EQ(data->Control2(2), gePoint2(5.5, 1));

    const auto back = data->ToContour(0.001);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetSpanCount(), contour.GetSpanCount());
    auto a = contour.Spans().begin();
    for (const auto& span : back->Spans()) {
        EXPECT_EQ(span->Type(), (*a)->Type());
        EXPECT_EQ(span->Start(), (*a)->Start());
        EXPECT_EQ(span->End(), (*a)->End());
        EXPECT_EQ(span->GetRuntimeClass(), (*a)->GetRuntimeClass());
        ++a;
    }
    EXPECT_EQ(static_cast<const vdArcSpan&>(*back->GetSpanAt(1)).Bulge(), 0.5);
    EXPECT_EQ(static_cast<const vdBezierSpan&>(*back->GetSpanAt(2)).Control1(), gePoint2(4.5, 1));
    EXPECT_TRUE(back->IsClosed());
    EXPECT_EQ(back->Id(), -1);

    vdContour point(-1, 0.001);
    point.AppendPoint(gePoint2{1, 1});
    EXPECT_FALSE(veContourData::CreateFromContour(&point));
    EXPECT_FALSE(veContourData::CreateFromContour(nullptr));
    EXPECT_FALSE(data->ToContour(0));
    auto broken = data->Clone();
    broken->SetVertexKind(2, veContourData::kOpenEnd);
    EXPECT_FALSE(broken->ToContour(0.001));
}

} // namespace
