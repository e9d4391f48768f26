#pragma once
// The Voronoi engine's state. The engine works in a plain procedural style
// on one diagram at a time; all of its state lives in this one context so
// that a computation can be reset completely and tests can start clean.
// Every engine routine reaches it through Engine().

#include "voronoi/engine/vdArray.h"
#include "voronoi/engine/vdEdgeDataState.h"
#include "voronoi/engine/vdNearestTreeState.h"
#include "voronoi/engine/vdPhaseState.h"
#include "voronoi/engine/vdPointGridState.h"
#include "voronoi/engine/vdProgressHookState.h"
#include "voronoi/engine/vdRecords.h"
#include "voronoi/engine/vdSegmentInsertionState.h"
#include "voronoi/engine/vdSortState.h"
#include "util/CRunTimeRandom.h"

#include <cstdint>

struct vdEngineContext {
    // Sites.
    vdArray<PointSite> points{32768};
    vdArray<SegmentSite> segments{32768};
    vdArray<ArcSite> arcs{32768};
    int savedNumPoints = 0;
    int savedNumSegments = 0;
    int savedNumArcs = 0;

    // The diagram.
    vdArray<VDNode> nodes{65536};
    vdArray<VDEdge> edges{65536};
    vdArray<int> freeNodes{1024};
    vdArray<int> freeEdges{1024};
    vdArray<PendingSplit> pendingSplits{16};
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

    // Random insertion order: the site indices still to insert.
    vdArray<int> insertionOrder{32768};
    int insertionRemaining = 0;
    // The C run-time sequence, private to the engine; seeded with 0 at
    // every new computation.
    CRunTimeRandom random{0};

    // CPU milliseconds of the phases, printed by FreeEngine.
    vdCpuTimes cpuTimes;

    vdProgressHookState progressHook;

    vdPointGridState pointGrid;
    vdSortState sorting;
    vdNearestTreeState nearestTree;
    vdPhaseState phases;
    vdSegmentInsertionState segmentInsertion;
    vdEdgeDataState edgeData;
};

// The one engine context of the process. Inline: the insertion loops reach
// the context on every record access.
extern vdEngineContext* gVdEngineContext;
inline vdEngineContext& Engine()
{
    return *gVdEngineContext;
}

// Replaces the context by a fresh one: every array released, every flag and
// counter back to its start value. For a clean start after a failure and
// between tests.
void ResetEngineContext();
