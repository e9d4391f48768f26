#pragma once
// A line over a holding tab of a profile toolpath (kind TabLine).
//
// CONTRACT
// - The ratios give the tab height at each end as a share of the thickness;
//   SetZParameters clamps them to [0, 1], loaded ratios are taken as stored.
//   The tab is 3D when the ratios differ.
// - A copy (Clone, and Split at t <= 0 or t >= 1) has both ratios 1: the
//   copy is made from the ends and the thickness only. A split inside the
//   span passes interpolated ratios on to its pieces.
// - Stored form: the line form, then int32 version 2, thickness, start and
//   end ratio (88 bytes). Version 1 has the thickness only.

#include "geometry/vdLineSpan.h"
#include "geometry/vdTabHeights.h"
#include "platform/Export.h"

class DZ_EXPORT vdTabLineSpan : public vdLineSpan {
    DECLARE_SERIAL(vdTabLineSpan)
public:
    vdTabLineSpan() = default;
    vdTabLineSpan(const gePoint3& start, const gePoint3& end, double thickness);

    void Serialize(CArchive& ar) override;
    std::unique_ptr<vdSpan> Clone() const override;
    bool Split(double t, std::unique_ptr<vdSpan>& first, std::unique_ptr<vdSpan>& second) const override;

    void SetZParameters(double startRatio, double endRatio) { heights_.SetRatios(startRatio, endRatio); }
    // z of each end becomes ratio · thickness, added to the old z unless
    // absolute is set.
    void ApplyZParameters(bool absolute) { heights_.Apply(*this, absolute); }
    bool Is3D() const { return heights_.startRatio != heights_.endRatio; }

    double Thickness() const { return heights_.thickness; }
    void SetThickness(double thickness) { heights_.thickness = thickness; }
    double StartZParameter() const { return heights_.startRatio; }
    double EndZParameter() const { return heights_.endRatio; }
    vdTabHeights& Heights() { return heights_; }
    const vdTabHeights& Heights() const { return heights_; }

protected:
    bool AcceptsKind(int lowByte) const override;

private:
    vdTabHeights heights_;
};
