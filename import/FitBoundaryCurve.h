#pragma once
// The second half of bitmap tracing: a pixel boundary becomes a closed
// contour of lines and cubic Bezier spans in pixel units, by the published
// method of straight runs, an optimal polygon, vertex adjustment, corner
// detection with smoothing, and joining of curves within a tolerance.
//
// CONTRACT
// - FitBoundaryCurve returns a closed contour (id -1, the document's
//   default tolerance) or null for a missing boundary or one of two points
//   or fewer. Degenerate geometry never fails a fit: it falls back to the
//   smoothed curve, then to the boundary's own points.
// - The two settings are process-wide and shared by every fit: the corner
//   limit (smoothness above it makes a corner; 0.1 to 5, 1 at start) and
//   the pixel tolerance (how far a joined curve may leave the polygon;
//   0.01 to 3, 0.2 at start). They are kept in the profile section
//   "TraceBitmap" as "CornerLimit" and "PixelTolerance".

#include "platform/Export.h"

#include <memory>

class imgBoundary;
class vdContour;

namespace dz::import {

DZ_EXPORT std::unique_ptr<vdContour> FitBoundaryCurve(const imgBoundary* boundary);

} // namespace dz::import

inline constexpr double kDefaultTraceCornerLimit = 1.0;
inline constexpr double kDefaultTracePixelTolerance = 0.2;

namespace dz::import {

DZ_EXPORT void SetTraceCornerLimit(double limit);
DZ_EXPORT void SetTracePixelTolerance(double tolerance);
DZ_EXPORT double GetTraceCornerLimit();
DZ_EXPORT double GetTracePixelTolerance();
// Reads both from the profile, the current values serving as defaults;
// values read are taken as they are (a value that is no finite number
// keeps the current one).
DZ_EXPORT void LoadTraceSettings();
DZ_EXPORT void SaveTraceSettings();

} // namespace dz::import
