#pragma once
// Engine state: the nearest-point search tree and its search queue.

#include "voronoi/engine/vdArray.h"

namespace vd::engine {

struct NearestTreeNode {
    int point = -1;
    // Quadrants of a point P around this node's point Q: 0 left-below,
    // 1 left-above-or-level, 2 right-or-on-below, 3 right-or-on-above.
    int child[4] = {-1, -1, -1, -1};
};

struct NearestQueueEntry {
    double key = 0.0;
    int node = -1;
};

struct vdNearestTreeState {
    vdArray<NearestTreeNode> nodes;
    int root = -1;
    vdArray<NearestQueueEntry> queue;
    bool popPending = false;
};

} // namespace vd::engine
