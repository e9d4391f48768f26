#pragma once
// Replacing arcs by polylines before the insertion, and turning the whole
// input into a point cloud. New points widen the data's bounding box.

namespace vd::engine {

// Circumscribed polylines whose pieces touch the arc, by a tolerance (or,
// with a positive ratio, by a half-angle limit). Points and segments made
// here remember their arc; the arc count becomes 0 and is saved.
void ApproximateArcsByPolylines(double tolerance, double ratio);
// Inscribed polylines with about `count` pieces per full circle of the
// drawing's size, at least three per arc.
void SplitArcsByCount(int count);
// Segments and arcs sampled as points; only point sites remain.
void SampleSitesAsPoints(int density);

} // namespace vd::engine
