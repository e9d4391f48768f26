#pragma once
// The cleaning of imported input in one pass, before the diagram is built.
//
// Drawings that users bring carry vertices a hair apart, points that lie on
// another outline's edge, and outlines drawn twice. Left to the insertion
// checks, each such place costs a restart of the whole computation, and a
// gap just above the coincidence tolerance can slip through them and leave
// a diagram whose empty circles are broken. Here all of them are repaired at
// once, in the engine's frame (after NormaliseInput), at kInputTolerance:
// - points closer than that become one point (the cluster's centre);
// - a segment with a point that close to its inside is split there, so
//   that overlapping collinear pieces become equal segments;
// - segments that end up with both ends in one point vanish (the sorting
//   pass that follows removes them).
//
// CONTRACT
// - Runs on the prepared sites of a run: points 0, 1 and the last two are
//   the corner slots, everything between them is input.
// - Raises restartRequested when it changed a site, so that the sorting pass
//   merges the points it made equal; the computation itself does not start
//   over for it.

namespace vd::engine {

// How many points were merged into another one (exact copies included)
// and how many segments were split; and whether features finer than
// kFineFeature stay in the input (points that near each other, or a point
// that near a segment, but apart).
struct vdCleaningCounts {
    int pointsMerged = 0;
    int segmentsSplit = 0;
    bool fineFeatures = false;
};

vdCleaningCounts CleanInput();

// Segments with the same two end points (either direction) after the
// cleaning: an outline drawn twice, or pieces of two outlines that overlap.
// The diagram of such input has no inside to offset; the computation ends
// at once through VoronoiAbort with a diagnostic line. Returns normally
// when there are none.
void RefuseDuplicateSegments();

} // namespace vd::engine
