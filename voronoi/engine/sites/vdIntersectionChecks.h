#pragma once
// Pairwise checks that a new site touches or crosses another one. They run
// when an insertion meets a configuration clean input cannot produce. A
// check that finds a conflict repairs the input at once (merge, split or
// removal), which raises the restart request, writes a warning to the
// diagnostics and answers true.

#include "voronoi/engine/vdRecords.h"

namespace vd::engine {

bool CheckPointPoint(int i, int j);
bool CheckSegmentPoint(int segment, int point);
bool CheckArcPoint(int arc, int point);
bool CheckSegmentSegment(int i, int j);

// Checks one site (SiteKind::Segment, SiteKind::Arc or SiteKind::Point) against every other
// site that can conflict with it; true at the first conflict found and
// repaired.
bool CheckSiteIntersections(int site, SiteKind kind);

// Checks all pairs of segments whose bounding boxes overlap, found through a
// grid over the boxes, for crossings and duplicates that no insertion step
// tripped over. Repairs what it finds (raising the restart request); true
// when anything was repaired.
bool CheckSegmentCrossings();

} // namespace vd::engine
