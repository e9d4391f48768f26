#include "voronoi/engine/vdPhases.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/VoronoiProgressHook.h"
#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/diagnostics/vdDumps.h"
#include "voronoi/engine/diagnostics/vdEngineClock.h"
#include "voronoi/engine/points/vdNearestTree.h"
#include "voronoi/engine/points/vdPointDiagram.h"
#include "voronoi/engine/points/vdPointGrid.h"
#include "voronoi/engine/segments/vdBoundaryNodes.h"
#include "voronoi/engine/segments/vdConflictTree.h"
#include "voronoi/engine/segments/vdSegmentInsertion.h"
#include "voronoi/engine/segments/vdSegmentPrefetch.h"
#include "voronoi/engine/sites/vdDiscretise.h"
#include "voronoi/engine/sites/vdInputCleaning.h"
#include "voronoi/engine/sites/vdInsertionOrder.h"
#include "voronoi/engine/sites/vdIntersectionChecks.h"
#include "voronoi/engine/sites/vdSitePreparation.h"
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/sites/vdSortMerge.h"
#include "voronoi/engine/vdAbort.h"
#include "voronoi/engine/vdDiagram.h"
#include "voronoi/engine/vdDiagramAudit.h"
#include "voronoi/engine/vdEngine.h"

#include <new>

namespace vd::engine {

namespace {

constexpr int kRestartLimit = 200;

// After every insertion: the progress callback every `interval` steps; a
// stop answer turns into a restart that cannot be granted.
void ProgressStep()
{
    if (!dz::voronoi::VoronoiProgressTick()) {
        vdEngineContext& engine = Engine();
        engine.restartRequested = 1;
        engine.restartCount = kVoronoiCancelledRestartCount;
    }
}

void ResetPhaseFlags()
{
    vdPhaseState& phases = Engine().phases;
    phases.pointsStarted = phases.pointsInserted = false;
    phases.segmentsStarted = phases.segmentsInserted = false;
    phases.arcsStarted = phases.arcsInserted = false;
}

// Scratch of a computation that must not survive into the next one.
void ReleaseComputationScratch()
{
    ReleasePointGrid();
    FreeNearestPointTree();
    FreeEndpointReferences();
    FreeInsertionLists();
}

void PrepareAndClean(const vdComputeOptions& options, int sampleDensity, int cleaningMode)
{
    vdEngineContext& engine = Engine();
    vdPhaseState& phases = engine.phases;

    if (!engine.cornersPlaced) {
        ComputeBoundingBox();
        NormaliseInput();
    }

    if (sampleDensity > 0 && (engine.segments.Count() > 0 || engine.arcs.Count() > 0))
        SampleSitesAsPoints(sampleDensity);
    if (engine.arcs.Count() > 0) {
        if (options.approximateArcs)
            ApproximateArcsByPolylines(engine.scaled ? kArcApproximation / engine.scale : kArcApproximation, 0.0);
        else if (options.arcTolerance > 0 || options.arcRatio > 0)
            ApproximateArcsByPolylines(options.arcTolerance, options.arcRatio);
        else if (options.arcPiecesPerCircle > 0)
            SplitArcsByCount(options.arcPiecesPerCircle);
    }

    if (options.pointsOnly) {
        engine.segments.SetCount(0);
        engine.arcs.SetCount(0);
    }

    SortAndMergeSites(phases.newDuplicatePoints, phases.newSegmentsRemoved, phases.newArcsRemoved,
                      cleaningMode != 0);
    // Close points, points on segments: repaired here at once instead of by
    // one restart each; the sorting below merges what became equal.
    // Points alone are left to the point insertion, which merges near
    // duplicates itself: no drawing the program offsets is one, and a
    // million of them would pay a tenth of a second for the sorting.
    const bool clean = options.cleanInput && (engine.segments.Count() > 0 || engine.arcs.Count() > 0);
    const vdCleaningCounts cleaned = clean ? CleanInput() : vdCleaningCounts{};

    if (engine.arcs.Count() > 0) {
        PrepareArcs();
        ExtendBoxByArcs();
    }
    if (engine.segments.Count() > 0)
        PrepareSegments();

    if (engine.restartRequested) {
        SortAndMergeSites(phases.newDuplicatePoints2, phases.newSegmentsRemoved2, phases.newArcsRemoved2, false);
        engine.restartRequested = 0;
    }
    if (cleaned.pointsMerged > 0 || cleaned.segmentsSplit > 0)
        vdPrintOut("ComputeVD() - %d close vertices merged, %d segments split at vertices on them\n",
                   cleaned.pointsMerged, cleaned.segmentsSplit);
    phases.fineInput = phases.fineInput || cleaned.fineFeatures || cleaned.pointsMerged > 0 ||
                       cleaned.segmentsSplit > 0;
    if (clean)
        RefuseDuplicateSegments();
    phases.arcsInserted = engine.arcs.Count() == 0;
    phases.segmentsInserted = engine.segments.Count() == 0;

    if (!engine.cornersPlaced)
        AddCornerPoints(options.frameMargin);
    BuildPointGrid();

    phases.totalDuplicatePoints += phases.newDuplicatePoints + phases.newDuplicatePoints2;
    phases.totalSegmentsRemoved += phases.newSegmentsRemoved + phases.newSegmentsRemoved2;
    phases.totalArcsRemoved += phases.newArcsRemoved + phases.newArcsRemoved2;
    if (phases.newDuplicatePoints + phases.newDuplicatePoints2 > 0)
        vdPrintOut("ComputeVD() - %d duplicate vertices newly removed!\n",
                   phases.newDuplicatePoints + phases.newDuplicatePoints2);
    if (phases.newSegmentsRemoved > 0)
        vdPrintOut("ComputeVD() - %d zero-length/duplicate segs newly removed!\n", phases.newSegmentsRemoved);
    if (phases.newArcsRemoved > 0)
        vdPrintOut("ComputeVD() - %d zero-length/duplicate arcs newly removed!\n", phases.newArcsRemoved);
}

// False when the run stopped for a restart.
bool RunPointPhase(bool measureTime)
{
    vdEngineContext& engine = Engine();
    vdPhaseState& phases = engine.phases;
    if (phases.pointsInserted)
        return true;
    if (!phases.pointsStarted) {
        if (measureTime)
            EngineClock();
        BuildInitialDiagram();
        StartInsertionOrder(SiteKind::Point);
        phases.pointPosition = 3;
        phases.pointEnd = engine.points.Count() - 2;
        phases.pointsStarted = true;
    }
    // A large diagram's insertions mostly wait for memory, and the points
    // inserted next are known: their records are asked for ahead. A small
    // one stays in the caches, where the hints would only cost time.
    const bool hints = engine.points.Count() >= kPointQueryHintsFrom;
    engine.pointGrid.walkHints = engine.points.Count() >= kPointWalkHintsFrom;
    while (phases.pointPosition < phases.pointEnd) {
        const int site = NextInsertionSite();
        if (hints) {
            int upcoming[kPointQueryLookahead];
            PrefetchPointQueries(upcoming, PeekInsertionSites(upcoming, kPointQueryLookahead));
        }
        InsertPoint(site);
        ProgressStep();
        if (engine.restartRequested)
            return false;
        ++phases.pointPosition;
    }
    ReleasePointGrid();
    FreeNearestPointTree();
    FreeEndpointReferences();
    if (engine.segments.Count() > 0 || engine.arcs.Count() > 0) {
        TakeClearanceRoots();
        AddMidpointNodes();
    }
    phases.pointsInserted = true;
    if (measureTime)
        engine.cpuTimes.pointVD += EngineClock();
    return true;
}

bool RunSegmentPhase(bool measureTime)
{
    vdEngineContext& engine = Engine();
    vdPhaseState& phases = engine.phases;
    if (phases.segmentsInserted)
        return true;
    if (!phases.segmentsStarted) {
        if (measureTime)
            EngineClock();
        StartInsertionOrder(SiteKind::Segment);
        ResetSegmentQueryHints();
        phases.segmentPosition = 0;
        phases.segmentEnd = engine.segments.Count();
        phases.segmentsStarted = true;
    }
    const bool hints = engine.segments.Count() >= kSegmentQueryHintsFrom;
    while (phases.segmentPosition < phases.segmentEnd) {
        const int site = NextInsertionSite();
        if (hints) {
            int upcoming[kSegmentQueryLookahead];
            PrefetchSegmentQueries(upcoming, PeekInsertionSites(upcoming, kSegmentQueryLookahead));
        }
        InsertSegment(site);
        ProgressStep();
        if (engine.restartRequested)
            return false;
        ++phases.segmentPosition;
    }
    // A crossing that made no insertion step fail leaves segments inside
    // node circles; it is repaired here and the diagram rebuilt.
    if (CheckSegmentCrossings())
        return false;
    phases.segmentsInserted = true;
    if (measureTime)
        engine.cpuTimes.segmentVD += EngineClock();
    return true;
}

void RunArcPhase(bool measureTime)
{
    vdEngineContext& engine = Engine();
    vdPhaseState& phases = engine.phases;
    if (!phases.segmentsInserted || phases.arcsInserted)
        return;
    if (!phases.arcsStarted) {
        if (measureTime)
            EngineClock();
        ClearInsertionLists();
        StartInsertionOrder(SiteKind::Arc);
        phases.arcsStarted = true;
    }
    // Arcs are never inserted as such; they must have become polylines.
    if (engine.arcs.Count() > 0) {
        vdPrintErr("ComputeVD() - arcs left for the arc phase\n");
        VoronoiAbort(kVoronoiAbortCode);
    }
    phases.arcsInserted = true;
}

void Finish(const vdComputeOptions& options, bool measureTime)
{
    vdEngineContext& engine = Engine();
    vdPhaseState& phases = engine.phases;
    if (engine.segments.Count() > 0)
        AddSegmentEndNodes();
    if (options.pointsOnly || !options.mergeArcPieces)
        ClearSourceArcs();
    else
        RemoveArcArtefactEdges();
    if (measureTime)
        engine.cpuTimes.arcVD += EngineClock();

    vdPrintOut("\n");
    const int duplicates = phases.totalDuplicatePoints + phases.insertionDuplicates;
    if (duplicates > 0)
        vdPrintOut("ComputeVD() - %d duplicate vertices removed in total!\n", duplicates);
    if (phases.totalSegmentsRemoved > 0)
        vdPrintOut("ComputeVD() - %d zero-length/duplicate segs removed in total!\n", phases.totalSegmentsRemoved);
    if (phases.totalArcsRemoved > 0)
        vdPrintOut("ComputeVD() - %d zero-length/duplicate arcs removed in total!\n", phases.totalArcsRemoved);
    if (engine.restartCount > 0)
        vdPrintOut("\nComputeVD() - Overlaps and (self-)intersections caused %d restart(s)!", engine.restartCount);
    if (!phases.outputWritten) {
        if (options.writeSites)
            WriteSites(options.sitesFileName);
        if (options.pointsOnly && options.writeDelaunay)
            WriteVoronoiPolygonsAndDelaunay(options.delaunayFileName);
        phases.outputWritten = true;
    }
    vdPrintOut("\n");
}

// A diagram that broke its rules ends the computation: built again in
// another insertion order, the inputs that break it broke it every time.
// The faults were seen only near input at the engine's resolution: nodes
// off their sites by a gap of a quarter of the input tolerance and circles
// swallowing neighbours, with no insertion step noticing. So the audit
// reads the diagram around the points the cleaning marked (within ten
// input tolerances of another site, or merged or split at), and the whole
// diagram when the input was not cleaned or needed a restart's repair:
// read whole, in the random order of insertion, it costs about a tenth of
// the computation. Diagrams of points alone come from the point insertion,
// which the checker finds sound on grids, circles, clusters and 10^5
// random points; the program builds none.
void AuditFinishedDiagram(bool whole)
{
    const vdAuditResult audit = whole ? AuditDiagram() : AuditAroundFinePoints();
    if (audit.Sound())
        return;
    vdPrintOut("ComputeVD() - the diagram fails its audit (%s)!\n", audit.first.c_str());
    VoronoiAbort(kVoronoiAbortCode);
}

} // namespace

void ClearInsertionLists()
{
    vdEngineContext& engine = Engine();
    engine.pointGrid.collectedSites.Clear();
    engine.pointGrid.touchedNodes.Clear();
    ClearSegmentInsertionLists();
}

void FreeInsertionLists()
{
    vdEngineContext& engine = Engine();
    engine.pointGrid.collectedMarks.Release();
    engine.pointGrid.collectedSites.Release();
    engine.pointGrid.touchedNodes.Release();
    FreeSegmentInsertionLists();
}

void ComputeVD(const vdComputeOptions& options, bool& finished)
{
    vdEngineContext& engine = Engine();
    vdPhaseState& phases = engine.phases;
    if (engine.points.Empty()) {
        finished = true;
        return;
    }
    finished = false;
    // The phase times go only to the statistics report; the process clock
    // is a system call, which small diagrams feel, so nobody listening
    // means nothing measured.
    const bool measureTime = options.measureTime && VoronoiDiagnosticsHeard();

    int sampleDensity = options.sampleDensity;
    int cleaningMode = options.cleaningMode;
    bool prepare = true;
    if (engine.restartRequested) {
        ++engine.restartCount;
        if (engine.restartCount > kRestartLimit)
            VoronoiAbort(kVoronoiAbortCode);
        vdPrintOut("warning in ComputeVD() - restart # %d of VD computation!\n", engine.restartCount);
        ClearDiagram();
        ClearInsertionLists();
        ResetSiteLinks();
        sampleDensity = 0;
        cleaningMode = 0;
    } else if (!options.newComputation) {
        prepare = false;
    } else {
        phases.totalDuplicatePoints = phases.totalSegmentsRemoved = phases.totalArcsRemoved = 0;
        phases.fineInput = false;
        engine.restartCount = 0;
        engine.cornersPlaced = 0;
        SeedInsertionOrder(0);
        ReleaseComputationScratch();
    }

    if (prepare) {
        if (measureTime)
            EngineClock();
        engine.cpuTimes.preprocessing = engine.cpuTimes.pointVD = 0.0;
        engine.cpuTimes.segmentVD = engine.cpuTimes.arcVD = 0.0;
        phases.newDuplicatePoints = phases.newDuplicatePoints2 = 0;
        phases.newSegmentsRemoved = phases.newSegmentsRemoved2 = 0;
        phases.newArcsRemoved = phases.newArcsRemoved2 = 0;
        phases.insertionDuplicates = 0;
        engine.restartRequested = 0;
        phases.outputWritten = false;
        ResetPhaseFlags();
        PrepareAndClean(options, sampleDensity, cleaningMode);
        if (measureTime)
            engine.cpuTimes.preprocessing += EngineClock();
    }

    if (!RunPointPhase(measureTime))
        return;
    if (!RunSegmentPhase(measureTime))
        return;
    RunArcPhase(measureTime);
    if (phases.pointsInserted && phases.segmentsInserted && phases.arcsInserted) {
        Finish(options, measureTime);
        if (engine.segments.Count() > 0) {
            const bool whole = !options.cleanInput || engine.restartCount > 0;
            if (whole || phases.fineInput)
                AuditFinishedDiagram(whole);
        }
    }
    finished = true;
}

void ComputeVoronoi(const vdComputeOptions& options)
{
    // Nothing of an abandoned diagram may be walked or reused.
    auto abandon = [] {
        vdEngineContext& engine = Engine();
        ClearDiagram();
        ResetSiteLinks();
        ReleaseComputationScratch();
        ResetPhaseFlags();
        engine.restartRequested = 0;
    };
    try {
        bool finished = false;
        do {
            ComputeVD(options, finished);
        } while (Engine().restartRequested);
    } catch (const VoronoiAbortError&) {
        abandon();
        throw;
    } catch (const std::bad_alloc&) {
        abandon();
        throw;
    }
}

} // namespace vd::engine
