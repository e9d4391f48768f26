#pragma once
// The routines of the computation phases that live in other parts of the
// engine (site preparation and checks, segment insertion, edge data). Each
// part registers its routines here when the library is loaded; a slot left
// empty means that part is not present: the phases skip the optional ones
// and abandon a computation that needs a missing one.
//
// The table is not computation state: it survives ResetEngineContext.

struct vdPhaseHooks {
    // Site preparation: segment data (zero-length segments removed), arc
    // data with large arcs split, the box grown by the arcs, and the
    // consistency repair of arcs before they are replaced by polylines.
    void (*prepareSegments)() = nullptr;
    void (*prepareArcs)() = nullptr;
    void (*extendBoxByArcs)() = nullptr;
    void (*repairArcs)() = nullptr;
    // Looks for a site that touches or crosses the given one (kind 0
    // segment, 1 arc, 2 point); repairs the input and answers true.
    bool (*checkSiteIntersections)(int site, int kind, int unused) = nullptr;
    // Moves two nearly coincident points to their midpoint and requests a
    // restart (the site edit); empty: the phases do it themselves.
    void (*mergePoints)(int i, int j) = nullptr;
    // Segment insertion and the finishing zero-clearance nodes.
    void (*insertSegment)(int segment) = nullptr;
    void (*addSegmentEndNodes)() = nullptr;
    // The segment insertion's scratch lists: emptied at a restart,
    // released with the engine.
    void (*clearSegmentInsertionLists)() = nullptr;
    void (*freeSegmentInsertionLists)() = nullptr;
    // The edge data derived from a finished diagram.
    void (*freeEdgeData)() = nullptr;
};

vdPhaseHooks& PhaseHooks();

// The site check through its hook; false when no checker is
// registered.
bool CheckSiteIntersectionsIfPresent(int site, int kind, int unused = 0);
