// The stored form of a contour, byte for byte.

#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdTabLineSpan.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "platform/OutOfReachException.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SampleGuid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

ByteBuilder& Base(ByteBuilder& b, std::int32_t type, const gePoint3& s, const gePoint3& e)
{
    return b.i32(2).i32(type).f64(s.x).f64(s.y).f64(s.z).f64(e.x).f64(e.y).f64(e.z);
}

// A version 2 contour record of two line spans, a to b and c to d, with a
// nil GUID.
QByteArray TwoLines(double tolerance, bool areaValid, double area, const gePoint3& a, const gePoint3& b,
                    const gePoint3& c, const gePoint3& d)
{
    ByteBuilder record;
    record.newClass("vdContour").i32(2).i32(-1).f64(tolerance).u8(areaValid).f64(area).u8(0).i32(2);
    Base(record.newClass("vdLineSpan"), 1, a, b).i32(1);
    Base(record.u16(0x8003), 1, c, d).i32(1);
    return record.raw(QByteArray(16, '\0'));
}

std::unique_ptr<vdContour> Mixed()
{
    auto c = std::make_unique<vdContour>(4, 0.01);
    c->AddLine({0, 0, 0}, {2, 0, 0}, 1);
    c->ArcTo(gePoint3{4, 0, 0}, 0.5);
    c->BezierTo(gePoint3{6, 0, 0}, {4.5, 1}, {5.5, 1});
    auto tab = std::make_unique<vdTabLineSpan>(gePoint3{6, 0, 0}, gePoint3{8, 0, 0}, 0.25);
    tab->SetZParameters(0.5, 1);
    c->AppendSpan(std::move(tab));
    c->SetGuid(SampleGuid());
    c->SetOpenFlag(true);
    return c;
}

TEST(ContourArchive, BytesMatchTheHandBuiltRecord)
{
    auto c = Mixed();
    ByteBuilder b;
    b.newClass("vdContour").i32(2).i32(4).f64(0.01).u8(0).f64(0).u8(1).i32(4);
    Base(b.newClass("vdLineSpan"), 1, {0, 0, 0}, {2, 0, 0}).i32(1);
    Base(b.newClass("vdArcSpan"), 0, {2, 0, 0}, {4, 0, 0}).i32(1).f64(0.5);
    Base(b.newClass("vdBezierSpan"), 6, {4, 0, 0}, {6, 0, 0}).i32(1).f64(4.5).f64(1).f64(5.5).f64(1);
    Base(b.newClass("vdTabLineSpan"), 7, {6, 0, 0}, {8, 0, 0}).i32(1).i32(2).f64(0.25).f64(0.5).f64(1);
    b.raw({0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77, 1, 2, 3, 4, 5, 6, 7, 8});
    const QByteArray bytes = StoreObject(*c);
    ASSERT_EQ(bytes, b.bytes()) << HexDump(bytes);

    auto loaded = LoadObject<vdContour>(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(StoreObject(*loaded), bytes);
    EXPECT_EQ(loaded->Guid(), SampleGuid());
    EXPECT_TRUE(loaded->IsOpenFlag());
    EXPECT_EQ(loaded->Id(), 4);
    EXPECT_EQ(loaded->GetSpanCount(), 4);
}

TEST(ContourArchive, CachedAreaIsStored)
{
    auto c = Mixed();
    c->SetOpenFlag(false);
    const double area = c->GetSignedArea();
    auto loaded = LoadObject<vdContour>(StoreObject(*c));
    EXPECT_EQ(loaded->GetSignedArea(), area);
}

// Coordinates near 1e200 are finite, but the area's products are not: the
// cached area was infinite, stored, and refused by the loader, so a project
// saved after asking the area no longer opened. Such coordinates lie beyond
// the drawing's reach: the writer now refuses them as the reader does, so
// the save fails before it replaces anything.
TEST(ContourArchive, HugeCoordinatesSaveAndReopenFaultRegression)
{
    const double far = 1e200;
    auto c = std::make_unique<vdContour>(3, 0.01);
    c->AddLine({-far, -far, 0}, {far, -far, 0}, 1);
    c->LineTo(gePoint2{far, far});
    c->LineTo(gePoint2{-far, far});
    c->LineTo(gePoint2{-far, -far});
    ASSERT_FALSE(std::isfinite(c->GetSignedArea()));
    EXPECT_THROW(StoreObject(*c), OutOfReachException);

    // A record whose stored area is not a number (as earlier saves wrote
    // it) opens, and the area is computed again.
    auto reopened = LoadObject<vdContour>(TwoLines(0.01, true, INFINITY, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}));
    ASSERT_TRUE(reopened);
    EXPECT_DOUBLE_EQ(reopened->GetSignedArea(), 0.5);
}

// The contour promises that consecutive spans meet within its tolerance;
// the loader took stored spans apart as they came. They are now joined as
// the building operations join them, at the midpoint of the gap, and
// joints within the tolerance are kept as stored.
TEST(ContourArchive, StoredSpansThatDoNotMeetAreJoinedAtTheirMidpointFaultRegression)
{
    ByteBuilder b;
    b.newClass("vdContour").i32(2).i32(-1).f64(0.01).u8(1).f64(42).u8(0).i32(3);
    Base(b.newClass("vdLineSpan"), 1, {0, 0, 0}, {2, 0, 0}).i32(1);
    Base(b.u16(0x8003), 1, {2, 1, 0}, {2, 3, 0}).i32(1);          // 1 apart: joined at (2, 0.5)
    Base(b.u16(0x8003), 1, {2, 3.005, 0}, {0, 3, 0}).i32(1);      // within 0.01: kept
    b.raw(QByteArray(16, '\0'));
    auto c = LoadObject<vdContour>(b);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetSpanAt(0)->End(), gePoint3(2, 0.5, 0));
    EXPECT_EQ(c->GetSpanAt(1)->Start(), gePoint3(2, 0.5, 0));
    EXPECT_EQ(c->GetSpanAt(1)->End(), gePoint3(2, 3, 0));
    EXPECT_EQ(c->GetSpanAt(2)->Start(), gePoint3(2, 3.005, 0));
    // Moved ends make the stored area stale: it is computed again.
    EXPECT_NE(c->GetSignedArea(), 42.0);

    // Huge coordinates apart (whose sum would not be finite) lie beyond
    // the drawing's reach: the record is refused before any joint.
    EXPECT_THROW(LoadObject<vdContour>(TwoLines(0.01, false, 0, {0, 0, 0}, {1.5e308, 0, 0}, {1.7e308, 0, 0}, {0, 1, 0})),
                 OutOfReachException);

    // An arc of a large bulge within the reach as stored, whose joint
    // doubles its chord, would reach beyond it: the record is refused, as
    // the writer would refuse the joined arc.
    ByteBuilder bulging;
    bulging.newClass("vdContour").i32(2).i32(-1).f64(0.01).u8(0).f64(0).u8(0).i32(2);
    Base(bulging.newClass("vdLineSpan"), 1, {-2, 0, 0}, {-1, 0, 0}).i32(1);
    Base(bulging.newClass("vdArcSpan"), 0, {1, 0, 0}, {2, 0, 0}).i32(1).f64(1.5e6);
    bulging.raw(QByteArray(16, '\0'));
    EXPECT_THROW(LoadObject<vdContour>(bulging), OutOfReachException);

    // With a tolerance of 0 no joint is within it, but ends that are equal
    // meet: the stored area stays, and the record reads back as stored.
    const QByteArray exact = TwoLines(0, true, 0.5, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0});
    auto kept = LoadObject<vdContour>(exact);
    ASSERT_TRUE(kept);
    EXPECT_EQ(StoreObject(*kept), exact);
}

TEST(ContourArchive, VersionsAndBadRecords)
{
    ByteBuilder v1;
    v1.newClass("vdContour").i32(1).i32(-1).f64(0.5).u8(0).f64(0).u8(0).i32(1);
    Base(v1.newClass("vdLineSpan"), 1, {0, 0, 0}, {1, 0, 0}).i32(1);
    auto old = LoadObject<vdContour>(v1);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->Guid(), GUID{});
    EXPECT_EQ(old->Tolerance(), 0.5);

    ByteBuilder v3;
    v3.newClass("vdContour").i32(3).i32(-1).f64(0.5).u8(0).f64(0).u8(0).i32(0);
    try {
        LoadObject<vdContour>(v3);
        ADD_FAILURE() << "a newer version loaded";
    } catch (const StringException& e) {
        EXPECT_EQ(e.text(), "vdContour::Serialize - wrong version");
    }

    ByteBuilder nanTolerance;
    nanTolerance.newClass("vdContour").i32(2).i32(-1).f64(NAN).u8(0).f64(0).u8(0).i32(0);
    EXPECT_THROW(LoadObject<vdContour>(nanTolerance), ArchiveException);

    ByteBuilder hugeCount;
    hugeCount.newClass("vdContour").i32(2).i32(-1).f64(1).u8(0).f64(0).u8(0).i32(1000000);
    EXPECT_THROW(LoadObject<vdContour>(hugeCount), ArchiveException);

    ByteBuilder notASpan;
    notASpan.newClass("vdContour").i32(2).i32(-1).f64(1).u8(0).f64(0).u8(0).i32(1);
    notASpan.newClass("vdContourCarriage").i32(1).i32(0).f64(0);
    EXPECT_THROW(LoadObject<vdContour>(notASpan), ArchiveException);
}

} // namespace
