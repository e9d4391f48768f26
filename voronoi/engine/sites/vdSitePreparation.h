#pragma once
// Derived geometry of the segment and arc sites before the diagram is
// built, with the repairs of degenerate sites: zero-length segments and
// arcs go, arcs get a centre consistent with both end points, and arcs of
// more than a quarter turn or so are split so that every arc site is small.
// All values are in engine coordinates.

namespace vd::engine {

// Fills a, b, c and length of every segment; removes zero-length segments
// (merging their end points when they differ).
void PrepareSegments();

// Puts every arc's centre on the perpendicular bisector of its chord and
// stores a radius that fits both end points; an arc without a chord is
// removed, one without a radius becomes a segment.
void RepairArcs();

// RepairArcs, then splits arcs near or beyond a half circle, then fills the
// end directions and the chord line of every arc.
void PrepareArcs();

// Grows the engine's bounding box by the extreme points the arcs pass
// through, and by the coincidence tolerance on every side.
void ExtendBoxByArcs();

// The bulge (tangent of a quarter of the included angle, signed by the
// direction) of the arc from start to end around the centre, running
// counter-clockwise for orientation +1 and clockwise for -1. 0 for any other
// orientation and for a chord within the coincidence tolerance.
double ArcBulge(double startX, double startY, double endX, double endY, double centreX, double centreY,
                double radius, int orientation);

} // namespace vd::engine
