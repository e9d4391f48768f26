#pragma once
// Engine state: edge data visit flags edge list search stack.

struct vdEdgeDataState {
};
