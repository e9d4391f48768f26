#pragma once
// Engine state: the bucket grid of the point insertion and the insertion's
// scratch lists.

#include "voronoi/engine/vdArray.h"

#include <cstdint>
#include <vector>

namespace vd::engine {

// The point's coordinates travel with the entry: a cell scan then reads
// only the entry list, not the point records spread over the site array.
struct PointGridEntry {
    double x = 0.0;
    double y = 0.0;
    int point = -1;
    int next = -1;
};

// One pending step of the conflict-tree walk of a point insertion.
struct PointConflictFrame {
    int parent;
    int edge;
    int node;
    int farSite;
    int firstBranch;
    int secondBranch;
    int stage;
    int firstOfFirst;
    int lastOfFirst;
};

// The number of upcoming insertions the memory hints of the point
// insertion look at (PrefetchPointQueries).
inline constexpr int kPointQueryLookahead = 6;
// The fewest points for which the hints are given: below, the diagram's
// records stay in the processor's caches (tens of bytes a point).
inline constexpr int kPointQueryHintsFrom = 20000;
// The fewest points for which the point insertion's walks ask for the
// records they are about to read: a smaller diagram's records are in the
// nearest caches already, where the hints are only work.
inline constexpr int kPointWalkHintsFrom = 1024;

// What the memory hints of the point insertion learnt of an upcoming point,
// handed on to the hint's next stage one insertion later.
struct PointQueryHint {
    int site = -1;
    // Its grid cell, for the grid of nx by ny cells.
    int column = -1;
    int row = -1;
    int nx = 0;
    int ny = 0;
    // The likely nearest point and the edge its record refers to.
    int nearest = -1;
    int edge = -1;
};

struct vdPointGridState {
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    double top = 0.0;
    double aspect = 1.0;
    double inverseAspect = 1.0;
    int nx = 1;
    int ny = 1;
    double columnWidth = 1.0;
    double rowHeight = 1.0;
    std::vector<double> columnBorders;
    std::vector<double> rowBorders;
    std::vector<int> cellHeads;
    vdArray<PointGridEntry> entries;
    int sampleSize = -1;
    std::vector<int> sample;
    int sampleCounter = 0;
    bool active = false;
    // The cell of the point the last nearest-point query was for, in the
    // grid as it stands.
    int queryPoint = -1;
    int queryColumn = 0;
    int queryRow = 0;

    // Scratch of one point insertion. The marks of the collected sites
    // live apart from the point records, one byte per point: the conflict
    // walk tests a site before it needs anything else of it, and a byte
    // array stays in the nearer caches where the point records do not.
    vdArray<std::uint8_t> collectedMarks;
    vdArray<int> collectedSites;
    vdArray<int> touchedNodes;
    std::vector<PointConflictFrame> conflictStack;
    // The walks' memory hints are given (kPointWalkHintsFrom); set for each
    // computation before its points go in.
    bool walkHints = true;
    // The nodes of the conflict tree while it is short (InConflictTree in
    // the point diagram); `conflictListFull` once it outgrew the list.
    static constexpr int kConflictListSize = 32;
    int conflictNodes[kConflictListSize];
    int conflictCount = 0;
    bool conflictListFull = false;
    // The hints' pipeline, the point inserted next first.
    PointQueryHint queryHints[kPointQueryLookahead];
};

} // namespace vd::engine
