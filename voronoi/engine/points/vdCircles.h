#pragma once
// Circles through three point sites: the nodes of the point diagram.

namespace vd::engine {

// The circle through three point sites (by index); the centre and the
// squared radius. False when it is not well defined (the fallback circle
// is returned then).
bool NodeOfThreePoints(int i, int j, int k, double& centreX, double& centreY, double& squaredRadius);
bool CircleThroughThreePoints(double ax, double ay, double bx, double by, double cx, double cy, double& centreX,
                              double& centreY, double& squaredRadius);

} // namespace vd::engine
