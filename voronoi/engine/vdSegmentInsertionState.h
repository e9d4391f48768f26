#pragma once
// Engine state: segment insertion scratch lists.

struct vdSegmentInsertionState {
};
