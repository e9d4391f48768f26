#pragma once
// A straight span: any kind of the line family except TabLine, which has its
// own class (vdTabLineSpan).
//
// CONTRACT
// - Copies carry the low byte of the kind; splits inside the span give two
//   NormalLine pieces whatever the kind split.
// - Stored form: the base block, then int32 version 1 (60 bytes).

#include "geometry/vdSpan.h"
#include "platform/Export.h"

class DZ_EXPORT vdLineSpan : public vdSpan {
    DECLARE_SERIAL(vdLineSpan)
public:
    vdLineSpan() = default;
    // Kind NormalLine.
    vdLineSpan(const gePoint3& start, const gePoint3& end);
    vdLineSpan(const gePoint3& start, const gePoint3& end, std::int32_t typeWord);

    void Serialize(CArchive& ar) override;
    std::unique_ptr<vdSpan> Clone() const override;
    std::unique_ptr<vdSpan> TransformedClone(const geMatrix3& m) const override;
    bool Split(double t, std::unique_ptr<vdSpan>& first, std::unique_ptr<vdSpan>& second) const override;
    bool ForEachPoint(const vdPointCallback& callback, bool keepArcs, double tolerance) const override;
    bool MergeFlatPoints(geBox2& box, double tolerance) const override;
    bool IsShorterThan(double length, double tolerance) const override;
    double ClosestDistSq(const gePoint2& p, double* t, gePoint2* nearest) const override;
    gePoint2 PointAtParameter(double t) const override;
    geVector2 StartVector(bool normalise) const override;
    geVector2 EndVector(bool normalise) const override { return StartVector(normalise); }

    // The parameter of p's projection, clamped to [0, 1].
    double ClosestParameterToPoint(const gePoint2& p) const;

protected:
    bool AcceptsKind(int lowByte) const override;
    // The straight-line direction; (1, 0) for coinciding ends.
    geVector2 ChordVector(bool normalise) const;
};
