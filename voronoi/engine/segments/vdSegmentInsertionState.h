#pragma once
// Engine state: the scratch of one segment insertion. Emptied at the start
// of every insertion and at a restart, released with the engine.

#include "voronoi/engine/vdArray.h"
#include "voronoi/engine/vdRecords.h"

namespace vd::engine {

// A site whose cell the conflict tree of the new segment may swallow.
struct CandidateSite {
    int site = -1;
    SiteKind kind = SiteKind::Segment;
};

// A branch a tree walk has still to follow: the edge, left from the node.
struct TreeStep {
    int edge = -1;
    int from = -1;
};

struct vdSegmentInsertionState {
    // The tolerance of the current step: a node goes when its distance from
    // the segment minus its clearance is at most this value.
    double insertTolerance = 0.0;

    // Point sites whose cells the tree may swallow; entries may repeat.
    vdArray<CandidateSite> candidates;

    // The edges of the cycle search in search order, and where the found
    // cycle starts in it.
    vdArray<int> cyclePath;
    int cycleStart = 0;

    // The pending branches of the walk over the conflict tree that runs now;
    // the walks never run inside one another, and each starts it afresh.
    vdArray<TreeStep> treeSteps;

    // The edges around the cell a ray node is sought on, listed before any
    // split changes the ring.
    vdArray<int> cellEdges;
};

} // namespace vd::engine
