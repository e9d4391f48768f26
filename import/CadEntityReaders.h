#pragma once
// The drawing's entities as engine contour records: what the document's
// import turns into drawing objects. Each function returns a new record
// owned by the caller, or null when the entity gives none.
//
// - ReadCadPolyline: a polyline's vertices with their bulges; a polyline
//   flagged closed whose last vertex lies more than 0.0001 (in x or y)
//   from the first gets a closing segment. Fitted polylines give none.
// - ReadCadArc: a circle, or an arc by its start, middle and end point (an
//   arc that ends where it starts is the circle through its middle); a
//   curve arc reads its first path.
// - ReadCadEntityPath: path `pathIndex` (clamped to the last) of the
//   entity's paths, spans kept as they are (lines, arcs by bulge, Bezier
//   spans). `pathCount` receives how many paths there are. For a path
//   after the first, `vertexOffset` must be given: it says where this
//   path's points begin and is moved past them, so that the paths can be
//   read one after another. `goOn` is asked as the record is made
//   (veContourData::WorkCheck); when it says no the answer is null.

#include "import/CadDrawing.h"
#include "import/veContourData.h"
#include "platform/Export.h"

#include <memory>

namespace dz::import {

// What ReadCadArc makes of a circle or arc entity: a record; or none, for
// one too small for a record (a circle below the record's smallest radius,
// an arc on so small a circle that all its points are one) or for an arc
// that sweeps nothing (its ends and middle one point on a circle that is
// not).
enum class CadArcRecord { made, tooSmall, noSweep };
DZ_EXPORT CadArcRecord ArcRecordOf(const CadEntity& entity);

DZ_EXPORT std::unique_ptr<veContourData> ReadCadPolyline(const CadEntity& entity);
DZ_EXPORT std::unique_ptr<veContourData> ReadCadArc(const CadEntity& entity);
DZ_EXPORT std::unique_ptr<veContourData> ReadCadEntityPath(const CadEntity& entity, int pathIndex, int* pathCount,
                                                           int* vertexOffset,
                                                           const veContourData::WorkCheck& goOn = {});

} // namespace dz::import
