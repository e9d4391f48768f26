#pragma once
// Diagnostic text files of a computation: the cleaned sites, and for a
// points-only diagram the Voronoi polygons with the Delaunay triangles.
// Off unless a caller asks for them.

#include <cstdio>
#include <string>

namespace vd::engine {

// Opens a file for writing; a file that cannot be opened abandons the
// computation.
std::FILE* OpenOutputFile(const std::string& name);
void WriteSites(const std::string& name);
void WriteVoronoiPolygonsAndDelaunay(const std::string& name);
void WritePointLine(std::FILE* file, double x, double y);

} // namespace vd::engine
