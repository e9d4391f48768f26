#pragma once
// Reference areas for group offsets: the exact area of lines and arcs, and
// the area of Clipper's offset (round joins) of the same group.

#include "geometry/vdArcSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <vector>

// Signed area with arcs counted exactly: the chord's share plus the bulge's
// circular segment.
inline double ExactSignedArea(const vdContour& c)
{
    double area = 0.0;
    // Relative to the first point: far from the origin the products of
    // coordinates would swamp the area of a small ring.
    const gePoint3 o = c.IsEmpty() ? gePoint3{0, 0, 0} : c.StartPoint3D();
    for (const auto& span : c.Spans()) {
        const gePoint2 a{span->Start().x - o.x, span->Start().y - o.y};
        const gePoint2 b{span->End().x - o.x, span->End().y - o.y};
        area += 0.5 * (a.x * b.y - b.x * a.y);
        if (const auto* arc = dynamic_cast<const vdArcSpan*>(span.get())) {
            gePoint3 centre;
            const double r = arc->RadiusAndCentre(centre);
            const double sweep = 4.0 * std::atan(std::fabs(arc->Bulge()));
            const double segment = 0.5 * r * r * (sweep - std::sin(sweep));
            area += arc->Bulge() > 0.0 ? segment : -segment;
        }
    }
    return area;
}

inline double ExactSignedArea(const vdContourGroup& group)
{
    double area = 0.0;
    for (const vdContour* c : group)
        area += ExactSignedArea(*c);
    return area;
}

// Clipper works on integers: coordinates are scaled by this.
constexpr double kClipperScale = 1e5;

inline ClipperLib::Paths ToClipperPaths(const vdContourGroup& group, double flatTolerance)
{
    ClipperLib::Paths paths;
    std::vector<gePoint2> points;
    for (const vdContour* c : group) {
        if (c->Flatten(points, flatTolerance) == 0)
            continue;
        ClipperLib::Path path;
        for (const gePoint2& p : points)
            path.push_back({static_cast<ClipperLib::cInt>(std::llround(p.x * kClipperScale)),
                            static_cast<ClipperLib::cInt>(std::llround(p.y * kClipperScale))});
        paths.push_back(std::move(path));
    }
    return paths;
}

inline ClipperLib::Paths ClipperOffsetPaths(const ClipperLib::Paths& paths, double distance, double arcTolerance)
{
    ClipperLib::ClipperOffset offset(2.0, arcTolerance * kClipperScale);
    offset.AddPaths(paths, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths solution;
    offset.Execute(solution, distance * kClipperScale);
    return solution;
}

inline double ClipperArea(const ClipperLib::Paths& paths)
{
    double area = 0.0;
    for (const ClipperLib::Path& p : paths)
        area += ClipperLib::Area(p);
    return area / (kClipperScale * kClipperScale);
}
