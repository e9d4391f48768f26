#pragma once
// Drawing objects as the polygon clipper sees them, and the clipper's
// results as drawing objects again: the boolean operations of the document
// flatten their operands into clip polygons and turn the clipped polygon
// back into contour objects, putting the operands' own spans (arcs and
// curves) back where the result's lines retrace them.
//
// CONTRACT
// - Polygons are made inside a clipping job (gpcHeap); without one the
//   flattening throws the job's "no heap" exception.
// - Only contour objects and groups of them make polygons; any other kind
//   (a bitmap, a text) fails the whole polygon, without a message.
// - Running out of memory shows string 101 and fails.

#include "platform/Export.h"

#include <memory>
#include <vector>

class SpanEndIndex;
class utProgressBar;
class vcCadObject;
class vcCadObjectList;
struct ClipPolygon;
struct gePoint2;

namespace dz::project {

// The outlines of the objects, each a contour that is no hole; null when
// one object cannot be made into a polygon.
DZ_EXPORT std::unique_ptr<ClipPolygon> MakeClipPolygon(double tolerance, const std::vector<vcCadObject*>& objects);
// The object's outline flattened into the polygon (a group adds each
// member, recursively); false for any other kind and at the first member
// that fails.
DZ_EXPORT bool AddObjectToClipPolygon(const vcCadObject& object, ClipPolygon& polygon, std::vector<gePoint2>& points,
                                      double tolerance);
// One closed contour object per contour of the polygon, appended to the
// list: lines through its vertices, rebuilt from the index (when given) at
// the fitting tolerance. False when nothing was made, at the first failure,
// and when the progress bar (one step a contour) is cancelled.
DZ_EXPORT bool ClipPolygonToContours(const ClipPolygon& polygon, vcCadObjectList& list, double contourTolerance,
                                     const SpanEndIndex* index, double fittingTolerance, utProgressBar* progress);

} // namespace dz::project
