#pragma once
// A circular arc given by its two ends and a bulge, tan(θ/4) of the included
// angle θ: positive runs counter-clockwise from start to end with the mid
// point right of the chord, negative clockwise, 0 straight.
//
// CONTRACT
// - The constructors clamp the bulge to [-1, 1] (at most a half circle);
//   SetBulge and loading take it as given. Moving an end keeps a valid arc.
// - Derived points (centre, mid point, evaluated points) take the start's z.
// - Degenerate arcs (bulge 0, coinciding ends) answer as straight spans.
// - Kinds: Arc, LeadInArc, LeadOutArc, OvercutArc.
// - Stored form: the base block, int32 version 1, double bulge (68 bytes);
//   a bulge that is not finite is refused.

#include "geometry/vdSpan.h"
#include "platform/Export.h"

class DZ_EXPORT vdArcSpan : public vdSpan {
    DECLARE_SERIAL(vdArcSpan)
public:
    vdArcSpan() = default;
    vdArcSpan(const gePoint3& start, const gePoint3& end, double bulge,
              std::int32_t typeWord = ToTypeWord(vdSpanType::Arc));
    // The arc from start to end through the given point.
    vdArcSpan(const gePoint3& start, const gePoint3& end, const gePoint2& through,
              std::int32_t typeWord = ToTypeWord(vdSpanType::Arc));
    // The shorter arc about the centre; ccw decides only the half circle.
    vdArcSpan(const gePoint3& start, const gePoint3& end, const gePoint3& centre, bool ccw,
              std::int32_t typeWord = ToTypeWord(vdSpanType::Arc));

    void Serialize(CArchive& ar) override;
    bool IsWithinDrawingReach() const override;
    std::unique_ptr<vdSpan> Clone() const override;
    bool Split(double t, std::unique_ptr<vdSpan>& first, std::unique_ptr<vdSpan>& second) const override;
    bool ForEachPoint(const vdPointCallback& callback, bool keepArcs, double tolerance) const override;
    bool MergeFlatPoints(geBox2& box, double tolerance) const override;
    bool IsShorterThan(double length, double tolerance) const override;
    bool Reverse() override;
    double ClosestDistSq(const gePoint2& p, double* t, gePoint2* nearest) const override;
    // Exactly on the arc, but t is neither arc length nor angle.
    gePoint2 PointAtParameter(double t) const override;
    int NumberOfControlPoints() const override { return 1; }
    gePoint2 GetControlPointPosition(int i) const override;
    bool MoveControlPoint(int i, const gePoint2& p) override;
    geVector2 StartVector(bool normalise) const override;
    geVector2 EndVector(bool normalise) const override;
    int GetSnapPointCount() const override { return 2; }
    void GetSnapPoint(int i, double tolerance, vdSnapPoint& out) const override;

    double Bulge() const { return bulge_; }
    void SetBulge(double bulge) { bulge_ = bulge; }
    bool IsCCW() const { return bulge_ > 0.0; }
    bool IsCW() const { return !(bulge_ > 0.0); }
    gePoint3 ArcMidPoint() const;
    // The radius; centre receives the centre (the chord midpoint, radius 0,
    // for a straight arc).
    double RadiusAndCentre(gePoint3& centre) const;
    // The sweep in [0, pi] (more for stored bulges above 1); pi for a
    // straight arc. Either output may be null.
    double CalculateArcAngleInRadians(double* radius, gePoint3* centre) const;
    // The arc flattened at a tolerance above 0, as ForEachPoint gives it:
    // `chords` chords turning by equal angles about the centre, so that
    // every chord keeps within the tolerance. One chord (or none) for a
    // straight arc or a tolerance coarser than the arc.
    struct Flattening {
        double radius = 0.0;
        gePoint3 centre;
        // As CalculateArcAngleInRadians.
        double sweep = 0.0;
        int chords = 1;
        // Set only with two or more chords and not countOnly.
        double startAngle = 0.0;
        double step = 0.0;
    };
    // countOnly leaves out the start angle, which only the points need.
    Flattening FlattenAt(double tolerance, bool countOnly = false) const;
    // Adds the start angle and step to a flattening made with countOnly.
    void AddChordAngles(Flattening& flattening) const;
    // The inner point i (0 < i < chords) of a flattening made without
    // countOnly; the start's z.
    gePoint3 FlatPoint(const Flattening& flattening, int i) const;
    // Inner points first .. first + count - 1 of a flattening made without
    // countOnly, into out: FlatPoint's points, bit for bit. While a set-up
    // memo is open (vdArcSetUpMemo.h), all of a short flattening's inner
    // points asked at once are kept, and asked again they come from there.
    void InnerFlatPoints(const Flattening& flattening, int first, int count, gePoint3* out) const;
    double SagittaLength() const;
    bool IsInSweep(const gePoint2& p, const gePoint2& centre) const;
    gePoint3 PointAtParameter3D(double t) const;
    void SetFromCentre(const gePoint3& centre, bool ccw);

protected:
    bool AcceptsKind(int lowByte) const override;

private:
    // Merges the inner points first to last of the flattening, leaving out
    // runs of them that provably lie within the box.
    void MergeFlatRange(const Flattening& flattening, int first, int last, geBox2& box) const;
    // Bisection on [a, b] towards the parameter whose point is q; eps is a
    // squared length.
    double FindParameterOfPoint(const gePoint2& q, double a, double b, double eps) const;

    double bulge_ = 0.0;
};

namespace dz::geometry {

// How far from the origin the arc from start to end with the bulge may
// reach: the bound the drawing's store holds every arc to.
DZ_EXPORT double ArcReach(const gePoint2& start, const gePoint2& end, double bulge);
// Radius of the arc from start to end with the bulge; centre receives the
// centre with the start's z.
DZ_EXPORT double ArcRadiusAndCentre(const gePoint3& start, const gePoint3& end, double bulge, gePoint3& centre);
// The arc's mid point with the start's z; invalid when the ends coincide in
// 3D within 1e-9.
DZ_EXPORT gePoint3 ArcMidPointFromBulge(const gePoint3& start, const gePoint3& end, double bulge);
// BulgeFromMidPoint clamped to [-1, 1].
DZ_EXPORT double ArcBulgeFromMidPoint(const gePoint2& start, const gePoint2& end, const gePoint2& point);
// The bulge of the arc about centre with the radius, clamped to [-1, 1]; a
// negative radius asks for the arc on the far side of the centre.
DZ_EXPORT double ArcBulgeFromRadiusAndCentre(const gePoint2& start, const gePoint2& end, double radius,
                                             const gePoint2& centre);

} // namespace dz::geometry
