#pragma once
// Entering sites into the engine and preparing them for the computation:
// the site arrays, normalisation into the unit square, the four corner
// points, and the bookkeeping of restarts.

namespace vd::engine {

// Empties the site arrays and the insertion order (memory kept) and
// clears the normalisation and the corner flags.
void ResetEngine();

int AddPoint(double x, double y);
void ReservePoints(int n);
int AddSegment(int start, int end);
int AddArcSite(int start, int end, double centreX, double centreY, bool ccw);

// Adds a point and a segment (or arc) from `previous` to it; the new point
// becomes `previous`. An arc with direction 1 runs counter-clockwise from
// the previous point, any other direction clockwise.
int AddChainedSegment(int& previous, double x, double y);
int AddChainedArc(int& previous, double x, double y, double centreX, double centreY, int direction);
int AddClosingSegment(int a, int b);
int AddClosingArc(int a, int b, double centreX, double centreY, int direction);

void ComputeBoundingBox();
// Moves and scales the sites into the unit square by a power of two.
// Non-finite coordinates cannot be normalised: the computation is
// abandoned through VoronoiAbort.
void NormaliseInput();
void AddCornerPoints(int marginCount);

void ResetSiteLinks();
void ClearSourceArcs();

void SavePointCount();
void SaveSegmentCount();
void SaveArcCount();
int SavedPointCount();
int SavedSegmentCount();
int SavedArcCount();

void SetFarDistance();
void ClearRestart();
void SetRestartCount(int n);

// A point index strictly between the two leading and the two trailing
// corner slots.
bool IsInputPoint(int point);

} // namespace vd::engine
