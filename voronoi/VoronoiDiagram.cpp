#include "voronoi/VoronoiDiagram.h"

#include "voronoi/engine/vdFreeEngine.h"

VoronoiDiagram::~VoronoiDiagram()
{
    FreeEngine();
}
