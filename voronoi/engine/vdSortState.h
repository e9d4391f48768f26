#pragma once
// Engine state: point sorting end point references far corners.

struct vdSortState {
};
