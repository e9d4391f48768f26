#pragma once
// The computation: preparation of the input, the point, segment and arc
// phases, the finishing pass, and restarts after repairs of the input.

#include <string>

namespace vd::engine {

// The options of one computation; the defaults are those of the driver.
struct vdComputeOptions {
    bool writeSites = false;       // write the cleaned sites to sitesFileName
    bool newComputation = true;    // false: continue the phases where they stopped
    bool measureTime = true;       // CPU time per phase
    int frameMargin = 1;           // margin count of the corner points
    int sampleDensity = 0;         // > 0: sample segments and arcs as points
    int arcPiecesPerCircle = 0;    // split arcs by count when no tolerance applies
    std::string sitesFileName;
    int cleaningMode = 0;          // nonzero also removes duplicate segments
    bool mergeArcPieces = true;    // remove the edges between one arc's pieces
    double arcTolerance = 0.0;
    double arcRatio = 0.0;
    bool approximateArcs = true;   // arcs always become polylines at 1e-6
    bool pointsOnly = false;       // drop segments and arcs
    bool writeDelaunay = false;    // with pointsOnly: polygons and triangles
    std::string delaunayFileName;
    // Repair close points and points on segments in one pass before the
    // diagram is built (sites/vdInputCleaning.h). Off, each such place is
    // found by the insertion checks and costs a restart; the tests of those
    // repairs switch it off to reach them.
    bool cleanInput = true;
};

// One run; `finished` is true when it ended without a pending restart.
void ComputeVD(const vdComputeOptions& options, bool& finished);
// Runs ComputeVD until no restart is pending. An abandoned computation
// (VoronoiAbortError, or std::bad_alloc when memory runs out) leaves the
// engine without a diagram and without scratch, ready for the next
// computation; the exception goes on to the caller. Any other exception is
// a fault of the code and passes unhandled.
void ComputeVoronoi(const vdComputeOptions& options);

// The insertion steps' scratch lists: emptied, or released.
void ClearInsertionLists();
void FreeInsertionLists();

} // namespace vd::engine
