#pragma once
// Whether a change to what the 3D view shows redraws it at once, or leaves
// the redraw to the caller (one redraw after several changes).
enum class k3dRedraw { none, now };
