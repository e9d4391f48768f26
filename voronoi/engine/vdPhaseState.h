#pragma once
// Engine state: computation phases statistics clock.

struct vdPhaseState {
};
