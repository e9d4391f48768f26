#pragma once
// Engine state: point grid and point insertion scratch.

struct vdPointGridState {
};
