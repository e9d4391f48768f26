#pragma once
// The contour object that the polyline tool and the polyline form grow
// point by point. Its first point makes a single-point contour; each
// following call draws a line, a straight Bezier curve the user can bend
// later, or an arc from the current end.
//
// IMPLEMENTATION DETAILS
// Stored form: the whole vcCadContour record, then int32 version 1.

#include "cad/vcCadContour.h"

#include <functional>

class DZ_EXPORT vcCadPolyline : public vcCadContour {
    DECLARE_SERIAL(vcCadPolyline)
public:
    vcCadPolyline() = default;
    explicit vcCadPolyline(std::unique_ptr<vdContour> contour) : vcCadContour(std::move(contour)) {}

    void Serialize(CArchive& ar) override;
    // A new polyline with the attributes and a copy of the contour, without
    // tabs (and without contour when this one has none).
    std::unique_ptr<vcCadObject> Clone() const override;

    // Points are 2D; z is 0.
    bool LineTo(const gePoint2& point);
    bool BezierTo(const gePoint2& point);
    bool ArcTo(const gePoint2& point, double bulge);

private:
    // Starts the contour at the point, or draws the segment from the
    // current end (taking back a lone start point) with the drawer.
    bool Extend(const gePoint2& point, const std::function<bool(vdContour&, const gePoint3& from,
                                                                const gePoint3& to)>& draw);
};
