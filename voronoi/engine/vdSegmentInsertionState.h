#pragma once
// Engine state: the scratch of one segment insertion. Emptied at the start
// of every insertion and at a restart, released with the engine.

#include "voronoi/engine/vdArray.h"

// A site whose cell the conflict tree of the new segment may swallow.
struct CandidateSite {
    int site = -1;
    int kind = 0;
};

struct vdSegmentInsertionState {
    // The tolerance of the current step: a node goes when its distance from
    // the segment minus its clearance is at most this value.
    double insertTolerance = 0.0;

    // Point sites whose cells the tree may swallow; entries may repeat.
    vdArray<CandidateSite> candidates{1024};

    // The edges of the cycle search in search order, and where the found
    // cycle starts in it.
    vdArray<int> cyclePath{1};
    int cycleStart = 0;
};
