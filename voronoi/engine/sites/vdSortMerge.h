#pragma once
// The duplicate cleaning pass: points sorted by x then y, points with equal
// coordinates merged, segment and arc ends rewritten, zero-length (and on
// request duplicate) segments removed; and the four far corner slots.

namespace vd::engine {

void SortAndMergeSites(int& removedPoints, int& removedSegments, int& removedArcs, bool mode);
void BuildEndpointReferences(int segmentCount, int arcCount, bool rememberIndex);
// Makes every segment and arc end at `from` use `to`; -1 when done, 0 when
// nothing was done (from = to, or the points are sorted and a restart was
// requested instead).
int RedirectPointReferences(int from, int to);
void FreeEndpointReferences();
bool ArePointsSorted();

struct PointSite;
struct SegmentSite;
int ComparePointsXY(const PointSite& a, const PointSite& b);
int CompareSegmentsByEndpoints(const SegmentSite& a, const SegmentSite& b);

} // namespace vd::engine
