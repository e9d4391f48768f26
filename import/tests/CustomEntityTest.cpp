// The custom entity prototypes and their registry: registration, data
// loading with its size check, and the geometric operations of the contour
// and rectangle prototypes.

#include "import/CadDrawing.h"
#include "import/veContour.h"
#include "import/veCustomEntityRegistry.h"
#include "import/veCustomRectangle.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Only the fields set here differ from a default entity. The type matters most, since LoadData
// refuses an entity that is not Custom, even when its block is good.
CadEntity Custom(int type, const QByteArray& data)
{
    CadEntity entity;
    entity.type = CadEntityType::Custom;
    entity.customType = type;
    entity.customData = data;
    return entity;
}

// Needs at least two points, because CreateFromPoints returns null for one and the result is used
// unchecked. The block takes 216 bytes plus 56 per segment, so lists with equally many points give
// blocks of equal size.
QByteArray ContourBlock(const std::vector<gePoint2>& points)
{
    return veContourData::CreateFromPoints(points)->StoredBytes();
}

TEST(CustomEntityRegistry, RegistersTheFivePrototypesOnceAndFindsThemByType)
{
    veCustomEntityRegistry registry;
    dz::import::RegisterCustomEntityPrototypes(registry);
    // The second call has to leave the registry as it was; if it added the prototypes again, the
    // count below would be 10.
    dz::import::RegisterCustomEntityPrototypes(registry);
    EXPECT_EQ(registry.Count(), 5);
    ASSERT_TRUE(registry.FindEntity(11005));
    EXPECT_EQ(registry.FindEntity(11005)->GetName(), QStringLiteral("LinearContour"));
    EXPECT_EQ(registry.FindEntity(11005)->ShortName(), QStringLiteral("linear_ctr"));
    EXPECT_EQ(registry.FindEntity(11002)->CursorId(), 256);
    EXPECT_FALSE(registry.FindEntity(11006));
    // The newest registration is met first.
    registry.RegisterEntity(std::make_unique<veContour>(11002, QStringLiteral("Newer"), QString(), 0));
    // Two prototypes now answer to 11002, so the name shows which of them the lookup reaches
    // first.
    EXPECT_EQ(registry.FindEntity(11002)->GetName(), QStringLiteral("Newer"));
    // Prototype data: the empty record, the header alone, the rectangle.
    EXPECT_EQ(registry.FindEntity(11005)->PrototypeData().size(), 160);
    EXPECT_EQ(registry.FindEntity(11003)->PrototypeData().size(), 24);
    EXPECT_EQ(registry.FindEntity(11004)->PrototypeData().size(), 24);
    EXPECT_EQ(registry.FindEntity(11001)->PrototypeData().size(), 72);
}

TEST(CustomEntity, LoadingReusesABlockOfTheSameSizeAndRefusesBadBlocks)
{
    CadDrawing drawing;
    veContour prototype(11002, QStringLiteral("Contour"), QStringLiteral("ctr"), 256);
    // Three points make two segments, 216 + 2 * 56 = 328 bytes, for both a and b. With its single
    // segment c takes 272, so loading it cannot keep the block size.
    CadEntity a = Custom(11002, ContourBlock({{0, 0}, {1, 0}, {1, 1}}));
    CadEntity b = Custom(11002, ContourBlock({{5, 5}, {6, 5}, {6, 6}}));
    CadEntity c = Custom(11002, ContourBlock({{0, 0}, {1, 0}}));
    ASSERT_TRUE(prototype.LoadData(drawing, a));
    const char* held = prototype.Data().constData();
    ASSERT_TRUE(prototype.LoadData(drawing, b));
    // The same address after the second load shows that the block was overwritten in place. The
    // vertex check that follows is needed too, as an unchanged address alone would also fit a load
    // that did nothing.
    EXPECT_EQ(prototype.Data().constData(), held);
    EXPECT_EQ(prototype.Record()->VertexPoint(0), gePoint2(5, 5));
    ASSERT_TRUE(prototype.LoadData(drawing, c));
    EXPECT_EQ(prototype.Data().size(), c.customData.size());

    QByteArray lying = a.customData;
    // The first four bytes of a record hold its own size. Here they say 336 for a block of 328.
    // Writing through data() detaches the array, so a.customData stays good for the last case
    // below.
    const std::int32_t wrong = lying.size() + 8;
    std::memcpy(lying.data(), &wrong, 4);
    CadEntity bad = Custom(11002, lying);
    EXPECT_FALSE(prototype.LoadData(drawing, bad));
    // A refused load also drops the record held before, here the one from c, so no grips of an
    // earlier entity remain.
    EXPECT_FALSE(prototype.HasData());
    EXPECT_EQ(prototype.NumGrips(), 0);
    // Twenty bytes cannot hold even the 24-byte header of size, version and GUID.
    CadEntity shortBlock = Custom(11002, QByteArray(20, '\0'));
    EXPECT_FALSE(prototype.LoadData(drawing, shortBlock));
    // The block is a good one and the type keeps its default, so only the type can cause the
    // refusal.
    CadEntity notCustom;
    notCustom.customData = a.customData;
    EXPECT_FALSE(prototype.LoadData(drawing, notCustom));
}

TEST(CustomEntity, TheContourPrototypeMeasuresAndMovesItsRecord)
{
    CadDrawing drawing;
    veContour prototype(11002, QStringLiteral("Contour"), QStringLiteral("ctr"), 256);
    gePoint3 lo, hi;
    // With nothing loaded the call still succeeds and gives a box of zero size at the origin.
    ASSERT_TRUE(prototype.GetExtents(lo, hi));
    EXPECT_EQ(lo, gePoint3(0, 0, 0));
    EXPECT_EQ(hi, gePoint3(0, 0, 0));
    CadEntity entity = Custom(11002, ContourBlock({{0, 0}, {10, 0}, {10, 5}}));
    ASSERT_TRUE(prototype.LoadData(drawing, entity));
    ASSERT_TRUE(prototype.GetExtents(lo, hi));
    EXPECT_EQ(lo, gePoint3(0, 0, 0));
    EXPECT_EQ(hi, gePoint3(10, 5, 0));
    EXPECT_EQ(prototype.NumGrips(), 3);
    prototype.Move(1, 2, 7);
    EXPECT_EQ(prototype.Record()->VertexPoint(2), gePoint2(11, 7));
    // The x factor scales both axes: from the base (1, 2), x becomes 1 + 10 * 2 = 21 and y becomes
    // 2 + 5 * 2 = 12. The y factor 5 would have given 27.
    prototype.Scale({1, 2, 0}, 2, 5, 1);
    EXPECT_EQ(prototype.Record()->VertexPoint(2), gePoint2(21, 12));
    // The offset (20, 10) from the base turns counterclockwise to (-10, 20), which puts the vertex
    // at (-9, 22).
    prototype.Rotate({1, 2, 0}, M_PI / 2);
    EXPECT_TRUE(prototype.Record()->VertexPoint(2).IsCoincident({-9, 22}, 1e-12));
    EXPECT_TRUE(prototype.OnMouseDown({0, 0, 0}));
    // The entity in the drawing is not changed.
    EXPECT_EQ(veContourData::FromBytes(entity.customData)->VertexPoint(2), gePoint2(10, 5));
}

TEST(CustomEntity, MirroringTwiceRestoresEveryBulge)
{
    CadDrawing drawing;
    auto record = veContourData::Create(2, 0, 0, 0);
    record->SetArc(0, 0, 0, 0.5);
    record->SetBezier(1, 10, 0, {12, 3}, {14, -3});
    record->SetEnd(16, 0, false);
    veContour prototype(11005, QStringLiteral("LinearContour"), QString(), 257);
    CadEntity entity = Custom(11005, record->StoredBytes());
    ASSERT_TRUE(prototype.LoadData(drawing, entity));
    // The axis is the line y = 1, so y becomes 2 - y: control point (12, 3) goes to (12, -1) and
    // the end (16, 0) to (16, 2). Bulges change sign because a reflection reverses the sense in
    // which an arc turns.
    prototype.Mirror({0, 1, 0}, {10, 1, 0});
    auto once = prototype.Record();
    EXPECT_EQ(once->Bulge(0), -0.5);
    EXPECT_EQ(once->Control1(1), gePoint2(12, -1));
    EXPECT_EQ(once->VertexPoint(2), gePoint2(16, 2));
    EXPECT_EQ(once->Size(), record->Size());
    prototype.Mirror({0, 1, 0}, {10, 1, 0});
    auto twice = prototype.Record();
    EXPECT_EQ(twice->Bulge(0), 0.5);
    EXPECT_TRUE(twice->IsEqual(record.get(), 1e-12));
}

TEST(CustomEntity, TheRectanglePrototypeHasWidthAndHeightOneAndFiveGrips)
{
    CadDrawing drawing;
    veCustomRectangle prototype(11001, QStringLiteral("Rectangle"), QStringLiteral("RC"), 0);
    CadEntity entity = Custom(11001, prototype.PrototypeData());
    ASSERT_TRUE(prototype.LoadData(drawing, entity));
    EXPECT_EQ(prototype.Width(), 1.0);
    EXPECT_EQ(prototype.Height(), 1.0);
    EXPECT_EQ(prototype.NumGrips(), 5);
    // Grips turn by the quarter turn 1.570796: the corner lies within a
    // millionth of (0.5, 0.5).
    EXPECT_TRUE(prototype.GetGrip(4).IsCoincident({0.5, 0.5, 0}, 1e-6));

    EXPECT_EQ(*prototype.PutProp(1, QStringLiteral("10")), QStringLiteral("10.00000"));
    // Leading blanks and a unit suffix are accepted, and the returned text is the normalised
    // value: five decimals for lengths, three for the angle.
    EXPECT_EQ(*prototype.PutProp(4, QStringLiteral(" 4.5mm")), QStringLiteral("4.50000"));
    EXPECT_EQ(*prototype.PutProp(6, QStringLiteral("90")), QStringLiteral("90.000"));
    EXPECT_EQ(*prototype.PutProp(7, QStringLiteral("1")), QStringLiteral("1"));
    EXPECT_FALSE(prototype.PutProp(9, QStringLiteral("1")));
    // Setting property 7 writes through to the loaded entity, so that entity must outlive the
    // prototype's use of it.
    EXPECT_TRUE(entity.filled);
    const std::vector<veCustomProperty> props = prototype.GetProps();
    ASSERT_EQ(props.size(), 8u);
    EXPECT_EQ(props[0], (veCustomProperty{0, QStringLiteral("Geometry"), QStringLiteral("Bezier"), 4}));
    EXPECT_EQ(props[1].value, QStringLiteral("10.00000"));
    EXPECT_EQ(props[6].value, QStringLiteral("90.000"));
    EXPECT_EQ(props[7], (veCustomProperty{7, QStringLiteral("Filled"), QStringLiteral("1"), 2}));
    prototype.PutProp(7, QStringLiteral("0"));
    EXPECT_FALSE(entity.filled);

    // Turned a quarter: grip 2 lies half the width above the centre.
    EXPECT_TRUE(prototype.GetGrip(2).IsCoincident({10, 2.25, 0}, 1e-5));
    // The grip rises from 2.25 to 3 above the centre. That is the new half width, hence 6.
    prototype.MoveGrip(2, 0, 0.75, 0);
    EXPECT_NEAR(prototype.Width(), 6.0, 1e-5);
    // The grip drops 1.5 to the height of the centre (10, 0), which takes the rotation from a
    // quarter turn to 0.
    prototype.MoveGrip(1, 1.5, -1.5, 0);  // to the right of the centre
    EXPECT_NEAR(prototype.Rotation(), 0.0, 1e-5);
    // Grip 0 carries the whole rectangle, so the centre moves by the same (1, 1).
    prototype.MoveGrip(0, 1, 1, 0);
    EXPECT_EQ(prototype.Centre(), gePoint3(11, 1, 0));
    const std::vector<gePoint3> outline = prototype.Display();
    ASSERT_EQ(outline.size(), 5u);
    EXPECT_EQ(outline.front(), outline.back());
    // Unlike the contour, the rectangle applies the y factor to its height, 1 * 3. The centre's x
    // goes from 11 to 22, which the mirroring about the y axis then makes -22.
    prototype.Scale({0, 0, 0}, 2, 3, 1);
    EXPECT_NEAR(prototype.Height(), 3.0, 1e-12);
    prototype.Mirror({0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(prototype.Centre().x, -22.0);
    // Mirroring about the vertical axis turns direction 0 into a half turn. Rotation() is in
    // radians, while property 6 takes degrees.
    EXPECT_NEAR(prototype.Rotation(), M_PI, 1e-5);
}

} // namespace
