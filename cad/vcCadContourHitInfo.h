#pragma once
// What a contour object reports when it is hit: kind 1 a node (value 0 the
// start of the span, 1 the end of the last span) or kind 2 a curve point
// (value = the parameter on the span), with the span that was hit.

#include "cad/vCursorHitInfo.h"
#include "platform/Export.h"

class vcCadContour;
class vdSpan;

class DZ_EXPORT vcCadContourHitInfo : public vCursorHitInfo {
    DECLARE_DYNAMIC(vcCadContourHitInfo)
public:
    static constexpr int kNodeHit = 1;
    static constexpr int kCurveHit = 2;

    // Value 0 and no span until set.
    vcCadContourHitInfo(int kind, vcCadContour* contour, const gePoint2& hitPoint, const gePoint2& cursorPoint);

    vcCadContour* Contour() const { return contour_; }
    double Value() const { return value_; }
    void SetValue(double value) { value_ = value; }
    // The span hit, owned by the contour; null when none was set.
    const vdSpan* Span() const { return span_; }
    void SetSpan(const vdSpan* span) { span_ = span; }

private:
    vcCadContour* contour_;
    double value_ = 0.0;
    const vdSpan* span_ = nullptr;
};
