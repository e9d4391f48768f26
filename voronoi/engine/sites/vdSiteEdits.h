#pragma once
// Edits of the site arrays that repair the input during a computation. Each
// one changes the sites under the diagram being built, so each raises the
// restart request: the computation starts over from the repaired sites.

namespace vd::engine {

// Splits segment s at point p: s keeps start..p, a new segment runs from p
// to s's old end. p, s and the new segment no longer belong to an arc's
// polyline. Returns the new segment.
int SplitSegment(int segment, int point);

// Splits arc a at point p: a keeps start..p, a new arc with a's centre,
// radius and direction byte runs from p to a's old end. Returns the new arc.
int SplitArc(int arc, int point);

// Moves both points to their midpoint.
void MergePoints(int i, int j);

// Remove a site: the last record moves into its slot and the count drops by
// one. Counted as a zero-length or duplicate site.
void RemoveSegment(int segment);
void RemoveArc(int arc);

} // namespace vd::engine
