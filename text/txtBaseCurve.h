#pragma once
// The curve a text block's lines are laid along: a contour of its own and
// that contour flattened into points with cumulative segment lengths, which
// txtCurveWalker walks by distance. A straight base curve is one line; text
// on a vector uses a copy of the vector's contour, text on an arc a polygon
// along the arc (txtArcText).
//
// CONTRACT
// - The points and lengths are derived: rebuilt whenever the contour is set,
//   transformed or loaded. A curve that flattens into fewer than two points
//   has no points and a total length of 0, and every walk on it fails.
// - A segment shorter than kShortestSegment counts as kZeroSegmentLength,
//   so that no walk divides by zero.
//
// IMPLEMENTATION DETAILS
// Stored form, version 1: int32 version, the contour as an object.

#include "geometry/geMatrix3.h"
#include "geometry/gePoint2.h"
#include "platform/CObject.h"
#include "platform/Export.h"

#include <memory>
#include <vector>

class vdContour;

class DZ_EXPORT txtBaseCurve : public CObject {
    DECLARE_SERIAL(txtBaseCurve)
public:
    static constexpr double kShortestSegment = 1e-16;
    static constexpr double kZeroSegmentLength = 1e-10;

    // Empty: what the archive creates.
    txtBaseCurve();
    // A straight line from start to end (id -1, tolerance 0.001).
    txtBaseCurve(const gePoint2& start, const gePoint2& end);
    // A copy of the contour; stays empty for null or a contour without
    // spans.
    explicit txtBaseCurve(const vdContour* contour);
    ~txtBaseCurve() override;

    void Serialize(CArchive& ar) override;
    std::unique_ptr<txtBaseCurve> Clone() const;

    // Flattens the contour at 10 times its tolerance; false (no points)
    // without contour, for an empty one or fewer than two points.
    bool Rebuild();
    void ComputeLengths();
    void Transform(const geMatrix3& m);

    const vdContour* Contour() const { return contour_.get(); }
    bool HasContour() const;
    const std::vector<gePoint2>& Points() const { return points_; }
    const std::vector<double>& Lengths() const { return lengths_; }
    int SegmentCount() const { return static_cast<int>(lengths_.size()); }
    double TotalLength() const { return total_; }

    // Unset when the curve has no points.
    gePoint2 GetStartPoint() const;
    gePoint2 GetEndPoint() const;
    gePoint2 GetMiddlePoint() const;

private:
    std::unique_ptr<vdContour> contour_;
    std::vector<gePoint2> points_;
    std::vector<double> lengths_;
    double total_ = 0.0;
};
