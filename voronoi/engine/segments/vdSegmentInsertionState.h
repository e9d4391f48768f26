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

// The first and last new edge and node of one branch of the tree once its
// hole is closed (vdBoundaryNodes.h).
struct BranchEnds {
    int firstEdge = -1;
    int lastEdge = -1;
    int firstNode = -1;
    int lastNode = -1;
};

// A removed node on the way down the closing walk: the edge that reached
// it, its two further edges (g2 -1 at a degree-two node), how many of them
// are done, and the ends of their branches.
struct ClosingFrame {
    int edge;
    int node;
    int g1;
    int g2;
    int stage;
    BranchEnds first;
    BranchEnds second;
};

// A branching node on the way of the cycle search: the edge it was reached
// by, the path length before it, and how many of its two branches were
// searched.
struct CycleFrame {
    int in;
    int node;
    int savedLength;
    int tried;
};

// An edge of the new cell whose other site is a point.
struct PointNeighbour {
    int edge;
    int point;
};

// The number of upcoming insertions the memory hints of the segment
// insertion look at (PrefetchSegmentQueries).
inline constexpr int kSegmentQueryLookahead = 8;

// What the memory hints learnt of an upcoming segment, handed on to the
// hint's next stage one insertion later.
struct SegmentQueryHint {
    int segment = -1;
    int start = -1;
    int end = -1;
    int startEdge = -1;
    int endEdge = -1;
    // The node each end point's cell walk reached `startEdge` or `endEdge`
    // from; kRingStartHint while the edge is the cell's first.
    int startFrom = -1;
    int endFrom = -1;
};
inline constexpr int kRingStartHint = -2;

struct vdSegmentInsertionState {
    // The tolerance of the current step: a node goes when its distance from
    // the segment minus its clearance is at most this value.
    double insertTolerance = 0.0;

    // Point sites whose cells the tree may swallow; entries may repeat.
    vdArray<CandidateSite> candidates;

    // The growth of the tree met a node already in it by a second way (or
    // began at one): only then can the tree hold a cycle.
    bool treeMayCycle = false;
    // No cycle search ran over the tree: its nodes still carry the growth's
    // mark, and the closing walk takes them as the search would have left
    // them.
    bool treeUnsearched = false;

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

    // The walks' own stacks, kept here so that no insertion allocates.
    vdArray<ClosingFrame> closingFrames;
    vdArray<CycleFrame> cycleFrames;
    // The new cell's point neighbours, listed before any split.
    vdArray<PointNeighbour> pointNeighbours;
    // The segments the pass after the last insertion walks to put nodes at
    // their end points (AddSegmentEndNodes); an entry may repeat.
    vdArray<int> endCrossings;

    // The memory hints' knowledge of the next insertions, next first.
    SegmentQueryHint queryHints[kSegmentQueryLookahead];
};

} // namespace vd::engine
