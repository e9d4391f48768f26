#pragma once
// Checks the shape builders and recognisers share (internal to the folder).

#include "geometry/gePoint2.h"
#include "geometry/vdContour.h"
#include "geometry/vdSpan.h"

#include <cfloat>
#include <cmath>

namespace shapes {

// A point a shape may be built at: set and finite.
inline bool IsUsablePoint(const gePoint2& p)
{
    return !p.IsInvalid() && std::isfinite(p.x) && std::isfinite(p.y);
}

// A length a shape may have: finite and above 0 (NaN fails).
inline bool IsPositiveLength(double v)
{
    return v > 0.0 && std::isfinite(v);
}

// The contour's tolerance; its own when set, else the document's default.
double EffectiveTolerance(const vdContour& contour);

// A closed contour with spans, the common start of every recogniser.
inline bool IsClosedShape(const vdContour* contour)
{
    return contour != nullptr && !contour->IsEmpty() && contour->IsClosed();
}

inline double DistanceSq(const gePoint2& a, const gePoint2& b)
{
    return (a - b).LengthSq();
}

} // namespace shapes
