#pragma once
// The Voronoi engine's state. The engine works in a plain procedural style
// on one diagram at a time; all of its state lives in one context, and each
// diagram owns a context of its own (VoronoiDiagram). Every engine routine
// reaches the context it works on through Engine(): the one an
// EngineContextScope made current on this thread.
//
// The engine's folders follow the steps of a computation:
//   sites/        entering sites, normalisation, cleaning and repairs
//   points/       the point phase: point diagram, bucket grid, search tree
//   segments/     segment insertion: conflict tree and the new cell
//   nodes/        the node solvers and their shared geometry
//   edgedata/     bisector records and side selection of a finished diagram
//   diagnostics/  diagnostic text, dump files, the clock, the release report
//   (here)        the context, records, arrays, topology edits, phases
//
// The context's pieces of step state, each beside the code that owns it:
//   sorting           sites/vdSortState.h              cleaning pass, end point references
//   pointGrid         points/vdPointGridState.h        bucket grid, point insertion scratch
//   nearestTree       points/vdNearestTreeState.h      nearest-point search tree
//   phases            vdPhaseState.h                   phase progress, removal counts, clock
//   segmentInsertion  segments/vdSegmentInsertionState.h  scratch of one segment insertion
//   edgeData          edgedata/vdEdgeDataState.h       bisector records, side selection
// The progress hook is not among them: it belongs to the calling thread
// (voronoi/engine/VoronoiProgressHook.h).

#include "util/CRunTimeRandom.h"
#include "voronoi/engine/edgedata/vdEdgeDataState.h"
#include "voronoi/engine/points/vdNearestTreeState.h"
#include "voronoi/engine/points/vdPointGridState.h"
#include "voronoi/engine/segments/vdSegmentInsertionState.h"
#include "voronoi/engine/sites/vdSortState.h"
#include "voronoi/engine/vdArray.h"
#include "voronoi/engine/vdPhaseState.h"
#include "voronoi/engine/vdRecords.h"

#include <cstdint>

namespace vd::engine {

struct vdEngineContext {
    // Sites.
    vdArray<PointSite> points;
    vdArray<SegmentSite> segments;
    vdArray<ArcSite> arcs;
    int savedNumPoints = 0;
    int savedNumSegments = 0;
    int savedNumArcs = 0;

    // The diagram.
    vdArray<VDNode> nodes;
    vdArray<VDEdge> edges;
    vdArray<int> freeNodes;
    vdArray<int> freeEdges;
    vdArray<PendingSplit> pendingSplits;
    int generation = 0;
    std::uint8_t clearancesSquared = 1;
    std::uint8_t midpointNodesAdded = 0;

    // Normalisation into the unit square.
    double scale = 1.0;
    double shiftX = 0.0;
    double shiftY = 0.0;
    std::uint8_t scaled = 0;
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;

    std::uint8_t cornersPlaced = 0;
    std::uint8_t firstPointStored = 0;
    std::uint8_t restartRequested = 0;
    int restartCount = 0;
    double farDistance = 0.0;
    int segmentsRemoved = 0;
    int arcsRemoved = 0;

    // Random insertion order: the site indices still to insert. A large
    // phase draws them in a spatial order fixed at its start
    // (vdInsertionOrder.h), kept back to front: the next site is the last.
    vdArray<int> insertionOrder;
    int insertionRemaining = 0;
    std::uint8_t insertionSpatial = 0;
    // The C run-time sequence, private to the engine; seeded with 0 at
    // every new computation.
    CRunTimeRandom random{0};

    // CPU milliseconds of the phases, printed by FreeEngine.
    vdCpuTimes cpuTimes;

    vdPointGridState pointGrid;
    vdSortState sorting;
    vdNearestTreeState nearestTree;
    vdPhaseState phases;
    vdSegmentInsertionState segmentInsertion;
    vdEdgeDataState edgeData;
};

// The context the engine works on in this thread, set by an
// EngineContextScope: a VoronoiDiagram opens one while it computes, walks or
// answers a query, so two diagrams may live at once and two threads may each
// compute their own. Initial-exec: the kernel is loaded with the program,
// never opened later, so reading the pointer costs one load in the insertion
// loops, which reach the context on every record access.
extern thread_local constinit vdEngineContext* tCurrentEngineContext __attribute__((tls_model("initial-exec")));

// An engine routine ran while no context was current: a fault of the
// calling code, thrown as std::logic_error.
[[noreturn]] void NoEngineContextFault();

inline vdEngineContext& Engine()
{
    vdEngineContext* context = tCurrentEngineContext;
    if (context == nullptr) [[unlikely]]
        NoEngineContextFault();
    return *context;
}

// Makes a context current on this thread while it lives and restores the
// previous one after; scopes nest.
class EngineContextScope {
public:
    explicit EngineContextScope(vdEngineContext& context) : previous_(tCurrentEngineContext)
    {
        tCurrentEngineContext = &context;
    }
    ~EngineContextScope() { tCurrentEngineContext = previous_; }
    EngineContextScope(const EngineContextScope&) = delete;
    EngineContextScope& operator=(const EngineContextScope&) = delete;

private:
    vdEngineContext* previous_;
};

} // namespace vd::engine
