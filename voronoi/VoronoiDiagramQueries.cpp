#include "voronoi/VoronoiDiagram.h"

#include "voronoi/engine/vdEdgeData.h"
#include "voronoi/engine/vdEngine.h"

#include <algorithm>

VoronoiDiagram::VoronoiDiagram(bool isMetric, std::uint8_t onSide) : failed(false), metric(isMetric), side(onSide)
{
}

double VoronoiDiagram::MaxClearance() const
{
    if (failed)
        return 0.0;
    const auto& engine = Engine();
    const auto& list = engine.edgeData.edgeList;
    double largest = 0.0;
    for (int i = 0; i < list.Count(); ++i) {
        const VDEdge& e = engine.edges[list[i]];
        if (e.deleted || e.leftSite < 0 || e.rightSite < 0)
            continue;
        largest = std::max({largest, engine.nodes[e.startNode].clearance, engine.nodes[e.endNode].clearance});
    }
    return largest / engine.scale;
}

gePoint2 VoronoiDiagram::EngineToWorld(const gePoint2& point) const
{
    const auto& engine = Engine();
    return {point.x / engine.scale + engine.shiftX, point.y / engine.scale + engine.shiftY};
}

gePoint3 VoronoiDiagram::EngineToWorld3(const gePoint3& point) const
{
    const auto& engine = Engine();
    return {point.x / engine.scale + engine.shiftX, point.y / engine.scale + engine.shiftY, point.z / engine.scale};
}

bool VoronoiDiagram::IsMarked(int edge) const
{
    return edgeFlags && edgeFlags->IsMarked(edge);
}
