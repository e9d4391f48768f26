/*
 * Reports the input counts and the processor time per phase, then empties the engine. The report
 * has to come first: without saved counts it reads the sizes of the very arrays that are released
 * afterwards. The total is summed here from the single phases and is not a measurement of its own.
 */
#include "voronoi/engine/diagnostics/vdFreeEngine.h"

#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/edgedata/vdEdgeData.h"
#include "voronoi/engine/points/vdNearestTree.h"
#include "voronoi/engine/points/vdPointGrid.h"
#include "voronoi/engine/sites/vdSortMerge.h"
#include "voronoi/engine/vdDiagram.h"
#include "voronoi/engine/vdEngine.h"
#include "voronoi/engine/vdPhases.h"

namespace vd::engine {

namespace {

// The text is itself the format and must hold exactly one floating-point conversion. The formats
// passed here begin with a line break and end without one, so the note for a zero time lands on
// the same line as its figure.
void PrintTime(const char* text, double milliseconds)
{
    vdPrintOut(text, milliseconds);
    if (!(milliseconds > 0))
        vdPrintOut("  (< 10 MS)");
}

} // namespace

void FreeEngine()
{
    vdEngineContext& engine = Engine();
    // Saved counts replace the array sizes as soon as at least one arc was saved; saved points or
    // segments alone do not switch the report over.
    if (engine.savedNumArcs >= 1) {
        vdPrintOut("\n#(Input Points):                  %8d\n", engine.savedNumPoints);
        vdPrintOut("#(Input Segments):                %8d\n", engine.savedNumSegments);
        vdPrintOut("#(Input Arcs):                    %8d\n", engine.savedNumArcs);
    } else {
        // Four points of the array are not input, two at either end, so 104 stored points are
        // reported as 100.
        vdPrintOut("\n#(Input Points):                  %8d\n", engine.points.Count() - 4);
        vdPrintOut("#(Input Segments):                %8d\n", engine.segments.Count());
        vdPrintOut("#(Input Arcs):                    %8d\n", engine.arcs.Count());
    }
    const vdCpuTimes& t = engine.cpuTimes;
    PrintTime("\nCPU-time Preprocessing (MS):       %9.1f", t.preprocessing);
    PrintTime("\nCPU-time Point VD (MS):            %9.1f", t.pointVD);
    PrintTime("\nCPU-time Segment VD (MS):          %9.1f", t.segmentVD);
    PrintTime("\nCPU-time Arc VD (MS):              %9.1f", t.arcVD);
    PrintTime("\nCPU-time Offsetting (MS):          %9.1f", t.offsetting);
    PrintTime("\nCPU-time WMAT Computation (MS):    %9.1f", t.wmat);
    PrintTime("\nCPU-time MIC Computation (MS):     %9.1f", t.mic);
    const double total = t.preprocessing + t.pointVD + t.segmentVD + t.arcVD + t.offsetting + t.wmat + t.mic;
    PrintTime("\n\nTotal CPU-time Consumption (MS):   %9.1f", total);
    vdPrintOut("\n");

    engine.points.Release();
    engine.segments.Release();
    engine.arcs.Release();
    engine.insertionOrder.Release();
    // Both counters go back to zero together with the insertion order, so that no count outlives
    // the released array.
    engine.insertionRemaining = 0;
    engine.insertionSpatial = 0;
    FreeDiagram();
    FreeInsertionLists();
    FreeEdgeData();
    ReleasePointGrid();
    FreeNearestPointTree();
    FreeEndpointReferences();
    vdPrintOut("************************************************************\n");
}

} // namespace vd::engine
