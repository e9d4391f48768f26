/*
 * Turns polylines, circles, arcs and ready-made curve paths into contour data that the caller
 * owns, or null where no contour results. ReadCadArc lets ArcRecordOf judge an arc before building
 * it, and hands curves to ReadCadEntityPath. Contours built here get their size first, then each
 * segment's start by index, then the end point.
 */
#include "import/CadEntityReaders.h"

#include "import/veGeometryHelpers.h"

#include <cmath>

namespace {

// A closed polyline whose last vertex lies further than this from the
// first, in x or in y, gets a closing segment.
constexpr double kClosingGap = 0.0001;
// Arc ends this close (in x and in y) are one point.
constexpr double kSamePoint = 1e-6;

// Each axis is compared on its own and z is ignored, so points that differ only in height count as
// one.
bool Near(const gePoint3& a, const gePoint3& b)
{
    return std::fabs(a.x - b.x) < kSamePoint && std::fabs(a.y - b.y) < kSamePoint;
}

} // namespace

std::unique_ptr<veContourData> dz::import::ReadCadPolyline(const CadEntity& entity)
{
    if (entity.type != CadEntityType::Polyline || entity.fitted)
        return nullptr;
    const std::vector<CadVertex>& v = entity.vertices;
    const int n = static_cast<int>(v.size());
    if (n == 0)
        return nullptr;
    // A closed square with four corners has a gap between last and first, so it gets 4 segments;
    // with the first corner repeated as a fifth vertex the gap is 0 and 5 - 1 gives 4 again.
    int segments = n - 1;
    const bool closing = entity.closed && (std::fabs(v[static_cast<std::size_t>(n - 1)].x - v[0].x) > kClosingGap ||
                                           std::fabs(v[static_cast<std::size_t>(n - 1)].y - v[0].y) > kClosingGap);
    if (closing)
        segments = n;
    // A lone vertex ends here even when closed, since it has no gap to itself.
    if (segments < 1)
        return nullptr;
    auto data = veContourData::Create(segments, v[0].x, v[0].y, v[0].z);
    if (!data)
        return nullptr;
    for (int k = 0; k < segments; ++k) {
        const CadVertex& vertex = v[static_cast<std::size_t>(k)];
        if (vertex.bulge == 0.0)
            data->SetLine(k, vertex.x, vertex.y);
        else
            data->SetArc(k, vertex.x, vertex.y, vertex.bulge);
    }
    // Without a closing segment the last vertex only ends the contour, and its bulge is not read.
    // The closed flag is passed on either way.
    const CadVertex& last = closing ? v[0] : v[static_cast<std::size_t>(n - 1)];
    data->SetEnd(last.x, last.y, entity.closed);
    return data;
}

namespace {

// An arc that ends where it starts is the circle through its middle.
gePoint3 CentreOfEndsAndMiddle(const CadEntity& entity)
{
    // Start and middle are opposite ends of a diameter: (0,0) and (10,0) give centre (5,0) and
    // radius 5.
    const gePoint3& s = entity.start;
    const gePoint3& m = entity.middle;
    return {(s.x + m.x) / 2, (s.y + m.y) / 2, (s.z + m.z) / 2};
}

double RadiusOfEndsAndMiddle(const CadEntity& entity)
{
    const gePoint3& s = entity.start;
    const gePoint3 centre = CentreOfEndsAndMiddle(entity);
    return std::sqrt((s.x - centre.x) * (s.x - centre.x) + (s.y - centre.y) * (s.y - centre.y) +
                     (s.z - centre.z) * (s.z - centre.z));
}

} // namespace

dz::import::CadArcRecord dz::import::ArcRecordOf(const CadEntity& entity)
{
    switch (entity.arcKind) {
    case CadArcKind::Circle:
        return entity.radius >= veContourData::kMinCircleRadius ? CadArcRecord::made : CadArcRecord::tooSmall;
    case CadArcKind::Arc:
        if (!Near(entity.start, entity.end))
            return CadArcRecord::made;
        if (Near(entity.start, entity.middle))
            // On a circle whose every two points are one, no sweep helps.
            return 2 * std::fabs(entity.radius) < kSamePoint ? CadArcRecord::tooSmall : CadArcRecord::noSweep;
        return RadiusOfEndsAndMiddle(entity) >= veContourData::kMinCircleRadius ? CadArcRecord::made
                                                                                : CadArcRecord::tooSmall;
    case CadArcKind::Curve:
        break;
    }
    // A curve's paths are not looked at here, so ReadCadArc can still return null for one.
    return CadArcRecord::made;
}

std::unique_ptr<veContourData> dz::import::ReadCadArc(const CadEntity& entity)
{
    if (entity.type != CadEntityType::Arc)
        return nullptr;
    switch (entity.arcKind) {
    case CadArcKind::Circle:
        return veContourData::CreateCircle(entity.centre.x, entity.centre.y, entity.centre.z, entity.radius);
    case CadArcKind::Arc: {
        const gePoint3& s = entity.start;
        const gePoint3& m = entity.middle;
        const gePoint3& e = entity.end;
        if (ArcRecordOf(entity) != CadArcRecord::made)
            return nullptr;
        if (Near(s, e)) {
            const gePoint3 centre = CentreOfEndsAndMiddle(entity);
            return veContourData::CreateCircle(centre.x, centre.y, centre.z, RadiusOfEndsAndMiddle(entity));
        }
        auto data = veContourData::Create(1, s.x, s.y, s.z);
        if (!data)
            return nullptr;
        // The ends differ here; coincident ends leave no chord for a bulge to describe, so the
        // full circle is handled above.
        data->SetArc(0, s.x, s.y, dz::geometry::BulgeFromMidPoint(s.XY(), e.XY(), m.XY()));
        data->SetEnd(e.x, e.y, false);
        return data;
    }
    case CadArcKind::Curve:
        return dz::import::ReadCadEntityPath(entity, 0, nullptr, nullptr);
    }
    return nullptr;
}

std::unique_ptr<veContourData> dz::import::ReadCadEntityPath(const CadEntity& entity, int pathIndex, int* pathCount,
                                                 int* vertexOffset, const veContourData::WorkCheck& goOn)
{
    const int count = static_cast<int>(entity.paths.size());
    // Written before any refusal, so the caller learns the count even when null comes back.
    if (pathCount != nullptr)
        *pathCount = count;
    if (count == 0)
        return nullptr;
    // With 3 paths, index 7 reads path 2 and -1 reads path 0. The next check sees the clamped
    // index, so an entity with a single path never needs an offset.
    pathIndex = std::min(std::max(pathIndex, 0), count - 1);
    if (pathIndex > 0 && vertexOffset == nullptr)
        return nullptr;
    const vdContour* path = entity.paths[static_cast<std::size_t>(pathIndex)].get();
    if (path == nullptr || path->GetSpanCount() < 1)
        return nullptr;
    auto data = veContourData::CreateFromContour(path, goOn);
    if (data == nullptr)
        return nullptr;
    // Moves on only after success: a path of 4 spans has 5 vertices, taking an offset of 10 to 15.
    if (vertexOffset != nullptr)
        *vertexOffset += path->GetSpanCount() + 1;
    return data;
}
