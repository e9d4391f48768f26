#pragma once
// Engine state: nearest point search tree.

struct vdNearestTreeState {
};
