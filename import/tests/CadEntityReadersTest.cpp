// The drawing's entities as engine contour records: the edge cases of the
// polyline, arc and path readers.

#include "import/CadEntityReaders.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace dz::import;

namespace {

// A vertex is given as x, y, z and bulge. The list is taken by value and moved into the entity.
CadEntity Polyline(std::vector<CadVertex> vertices, bool closed)
{
    CadEntity entity;
    entity.type = CadEntityType::Polyline;
    entity.vertices = std::move(vertices);
    entity.closed = closed;
    return entity;
}

TEST(CadEntityReaders, APolylineClosedWithinTheGapGetsNoExtraSegmentButAClosedEnd)
{
    // The last vertex lies 0.00005 from the first, so it counts as the closing point: four
    // vertices give three segments, and no fourth, tiny one is added.
    const auto near = ReadCadPolyline(Polyline({{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0.00005, 0, 0, 0}}, true));
    ASSERT_TRUE(near);
    EXPECT_EQ(near->SegmentCount(), 3);
    EXPECT_TRUE(near->IsClosed());
    // Beyond the gap, the closing segment takes the last vertex's bulge.
    const auto far = ReadCadPolyline(Polyline({{0, 0, 2, 0}, {10, 0, 0, 0}, {10, 10, 0, 0.5}}, true));
    ASSERT_TRUE(far);
    EXPECT_EQ(far->SegmentCount(), 3);
    EXPECT_EQ(far->VertexKind(2), veContourData::kArc);
    EXPECT_EQ(far->Bulge(2), 0.5);
    EXPECT_EQ(far->VertexPoint(3), gePoint2(0, 0));
    EXPECT_EQ(far->Z(), 2.0);
    // Open: the last vertex ends it; a lone vertex and a fitted polyline
    // give none.
    const auto open = ReadCadPolyline(Polyline({{0, 0, 0, 0}, {10, 0, 0, 0}}, false));
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->IsClosed());
    EXPECT_FALSE(ReadCadPolyline(Polyline({{0, 0, 0, 0}}, false)));
    CadEntity fitted = Polyline({{0, 0, 0, 0}, {10, 0, 0, 0}}, false);
    // The vertices are those of the open polyline that was read above, so the flag alone causes
    // the refusal.
    fitted.fitted = true;
    EXPECT_FALSE(ReadCadPolyline(fitted));
}

TEST(CadEntityReaders, ArcsCirclesAndArcsThatEndWhereTheyStart)
{
    CadEntity circle;
    circle.type = CadEntityType::Arc;
    circle.arcKind = CadArcKind::Circle;
    circle.centre = {1, 2, 0};
    circle.radius = 3;
    const auto record = ReadCadArc(circle);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->SegmentCount(), 4);
    // The circle is cut into four arcs, starting at the centre plus the radius along x: 1 + 3 = 4,
    // at y 2.
    EXPECT_EQ(record->VertexPoint(0), gePoint2(4, 2));
    circle.radius = 1e-8;
    EXPECT_FALSE(ReadCadArc(circle));

    CadEntity arc;
    arc.type = CadEntityType::Arc;
    arc.arcKind = CadArcKind::Arc;
    arc.start = {1, 0, 0};
    arc.middle = {0, 1, 0};
    arc.end = {-1, 0, 0};
    const auto half = ReadCadArc(arc);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->SegmentCount(), 1);
    // A bulge is the tangent of a quarter of the arc's angle, positive when counter-clockwise. The
    // half circle from 1,0 over 0,1 to -1,0 gives tan(45°) = 1.
    EXPECT_EQ(half->Bulge(0), 1.0);
    // Ending where it starts: the circle through the middle.
    arc.end = {1, 0, 0};
    // With start and end at 1,0, the middle is taken as the opposite point, which puts the centre
    // at 0,0 with radius 1. Of the four arcs, vertex 0 is the start and vertex 2, half way round,
    // the middle.
    arc.middle = {-1, 0, 0};
    const auto whole = ReadCadArc(arc);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->SegmentCount(), 4);
    EXPECT_EQ(whole->VertexPoint(0), gePoint2(1, 0));
    EXPECT_EQ(whole->VertexPoint(2), gePoint2(-1, 0));
    // All three points now coincide, so there is no circle to find.
    arc.middle = {1, 0, 0};
    EXPECT_FALSE(ReadCadArc(arc));
}

TEST(CadEntityReaders, PathsAreReadOneAfterAnotherWithTheVertexOffset)
{
    CadEntity entity;
    for (int i = 0; i < 2; ++i) {
        auto path = std::make_unique<vdContour>(-1, 0.001);
        // Each path has two segments and so three vertices; the second path is the first shifted
        // by 1 in x, which tells them apart by their starting point.
        path->AddLine2D({0.0 + i, 0}, {1.0 + i, 0}, 1);
        path->LineTo(1.0 + i, 1);
        entity.paths.push_back(std::move(path));
    }
    int count = 0, offset = 0;
    const auto first = ReadCadEntityPath(entity, 0, &count, &offset);
    ASSERT_TRUE(first);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(offset, 3);
    // Without an offset to go on from, index 1 gives no record.
    EXPECT_FALSE(ReadCadEntityPath(entity, 1, nullptr, nullptr));
    // The offset of 3, past the first path's vertices, selects the second path, although the index
    // 7 names none. The read then moves the offset on by three more, to 6.
    const auto second = ReadCadEntityPath(entity, 7, nullptr, &offset);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->VertexPoint(0), gePoint2(1, 0));
    EXPECT_EQ(offset, 6);
    CadEntity none;
    // The count still holds 2 from the first read, so an entity without paths must set it to 0 and
    // not just fail.
    EXPECT_FALSE(ReadCadEntityPath(none, 0, &count, nullptr));
    EXPECT_EQ(count, 0);
    // A curve arc reads its first path.
    entity.type = CadEntityType::Arc;
    entity.arcKind = CadArcKind::Curve;
    const auto curve = ReadCadArc(entity);
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->VertexPoint(0), gePoint2(0, 0));
}

} // namespace
