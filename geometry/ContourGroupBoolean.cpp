/*
 * Converts contour groups to clip polygons and back, and builds the boolean of two groups from
 * those conversions. Closed contours are flattened to vertex lists, the clipper combines them, and
 * the result becomes closed chains of straight lines. The conversions are also the ones ClipShape
 * uses for its region and subjects.
 */
#include "geometry/ContourGroupBoolean.h"

#include "geometry/gpcHeap.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"

using namespace dz::geometry;

// The point array is working space that callers pass again for the next contour. The whole array
// is copied into the list, so this relies on Flatten replacing its contents. A square flattened to
// five points is stored as four vertices. On false the polygon is unchanged.
bool dz::geometry::AddContourToClipPolygon(ClipPolygon& polygon, double tolerance, const vdContour& contour,
                             std::vector<gePoint2>& points)
{
    if (contour.Flatten(points, tolerance) == 0)
        return false;
    ClipVertexList list;
    list.vertices = points;
    // The closing point repeats the first.
    if (list.vertices.size() > 1 && list.vertices.back() == list.vertices.front())
        list.vertices.pop_back();
    polygon.contours.push_back(std::move(list));
    return true;
}

// A group holding only open contours gives a polygon with no contours, not null, so callers that
// care must test for both. One contour that fails to flatten discards the whole polygon.
std::unique_ptr<ClipPolygon> dz::geometry::ContourGroupToClipPolygon(const vdContourGroup* group, double tolerance)
{
    if (!group || group->IsEmpty())
        return nullptr;
    gpcHeap::RequireCurrent();
    auto polygon = std::make_unique<ClipPolygon>();
    std::vector<gePoint2> points;
    for (const vdContour* c : *group) {
        // Open contours and lone points enclose nothing.
        if (!c->IsClosed() || c->IsSinglePoint())
            continue;
        if (!AddContourToClipPolygon(*polygon, tolerance, *c, points))
            return nullptr;
    }
    return polygon;
}

// The hole flags are not carried into the group.
std::unique_ptr<vdContourGroup> dz::geometry::ClipPolygonToContourGroup(const ClipPolygon& polygon, double tolerance)
{
    auto group = std::make_unique<vdContourGroup>();
    const int line = ToTypeWord(vdSpanType::NormalLine);
    for (const ClipVertexList& list : polygon.contours) {
        auto contour = std::make_unique<vdContour>(-1, tolerance);
        const std::vector<gePoint2>& v = list.vertices;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const gePoint2& a = v[i];
            // The index wraps round, so four vertices give four lines, the last from v[3] to v[0].
            const gePoint2& b = v[(i + 1) % v.size()];
            if (!contour->AddLine({a.x, a.y, 0.0}, {b.x, b.y, 0.0}, line))
                return nullptr;
        }
        group->AddTail(std::move(contour));
    }
    if (group->IsEmpty())
        return nullptr;
    return group;
}

std::unique_ptr<vdContourGroup> dz::geometry::ContourGroupBoolean(const vdContourGroup* a, const vdContourGroup* b, int operation,
                                                    double tolerance)
{
    gpcOperation op;
    if (!a || !b || a->IsEmpty() || b->IsEmpty() || !(tolerance > 0.0) || !ToClipOperation(operation, op))
        return nullptr;
    // Closed contours are not required here: if one group has none, its empty polygon still goes
    // to the clipper, and a union then gives the other group's area.
    const std::unique_ptr<ClipPolygon> subject = ContourGroupToClipPolygon(a, tolerance);
    if (!subject)
        return nullptr;
    const std::unique_ptr<ClipPolygon> clip = ContourGroupToClipPolygon(b, tolerance);
    if (!clip)
        return nullptr;
    const std::unique_ptr<ClipPolygon> result = ClipPolygons(*subject, *clip, op);
    if (!result || result->contours.empty())
        return nullptr;
    return ClipPolygonToContourGroup(*result, tolerance);
}
