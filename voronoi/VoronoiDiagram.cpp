#include "voronoi/VoronoiDiagram.h"

#include "voronoi/engine/vdEdgeData.h"

VoronoiDiagram::~VoronoiDiagram()
{
    FreeEdgeData();
}
