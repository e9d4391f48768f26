#pragma once
// A planar cubic Bezier span (kind Bezier): start, control1, control2, end.
//
// CONTRACT
// - After construction, MoveControlPoint and loading, no control point has a
//   non-finite coordinate, and neither sits on its end while the ends are
//   apart (NormaliseControlPoints), so the end tangents are defined.
// - Z is not interpolated: split pieces take the start's z, flattened points
//   the end's z (except the start itself).
// - Flattening halves at most 10 times: at most 1024 chords.
// - Stored form: the base block, int32 version 1, control1 x y, control2 x y
//   (92 bytes).

#include "geometry/geBezier.h"
#include "geometry/vdSpan.h"
#include "platform/Export.h"

class DZ_EXPORT vdBezierSpan : public vdSpan {
    DECLARE_SERIAL(vdBezierSpan)
public:
    // Control points invalid, not normalised: what the archive creates.
    vdBezierSpan() = default;
    vdBezierSpan(const gePoint3& start, const gePoint3& end, const gePoint2& control1, const gePoint2& control2);

    void Serialize(CArchive& ar) override;
    bool IsWithinDrawingReach() const override;
    std::unique_ptr<vdSpan> Clone() const override;
    std::unique_ptr<vdSpan> TransformedClone(const geMatrix3& m) const override;
    bool Split(double t, std::unique_ptr<vdSpan>& first, std::unique_ptr<vdSpan>& second) const override;
    bool ForEachPoint(const vdPointCallback& callback, bool keepArcs, double tolerance) const override;
    bool MergeFlatPoints(geBox2& box, double tolerance) const override;
    bool Reverse() override;
    bool Transform(const geMatrix3& m) override;
    double ClosestDistSq(const gePoint2& p, double* t, gePoint2* nearest) const override;
    gePoint2 PointAtParameter(double t) const override;
    int NumberOfControlPoints() const override { return 2; }
    // 0: control1; any other index: control2.
    gePoint2 GetControlPointPosition(int i) const override;
    bool MoveControlPoint(int i, const gePoint2& p) override;
    bool IsFreeFormCurve() const override { return true; }
    geVector2 StartVector(bool normalise) const override;
    geVector2 EndVector(bool normalise) const override;

    const gePoint2& Control1() const { return control1_; }
    const gePoint2& Control2() const { return control2_; }
    geBezierPolygon Polygon() const { return {start_.XY(), control1_, control2_, end_.XY()}; }
    void NormaliseControlPoints();

protected:
    bool AcceptsKind(int lowByte) const override;

private:
    struct AsGiven {};
    // The points as they are, not normalised.
    vdBezierSpan(AsGiven, const gePoint3& start, const gePoint3& end, const gePoint2& control1,
                 const gePoint2& control2);

    bool FlattenPiece(const geBezierPolygon& q, double limit, int depth, const vdPointCallback& callback) const;
    // FlattenPiece's halving, into a box, leaving out the pieces whose
    // control points lie within it.
    void MergeFlatPiece(const geBezierPolygon& q, double limit, int depth, geBox2& box) const;
    // Whether the walk gives the end alone: every point within the
    // tolerance of the start.
    bool FlattensToItsEnd(double tolerance) const;

    gePoint2 control1_;
    gePoint2 control2_;
};
