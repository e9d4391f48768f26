#pragma once
// A position on a contour: a span index and a parameter on that span. Holding
// tabs are placed and sized with carriages.
//
// CONTRACT
// - The carriage does not hold its contour: every operation takes it, and
//   the carriage means something only with the contour it was made on. It
//   goes stale when spans are added or removed.
// - Moves take the parameter as the fraction of the span's length (exact for
//   lines, near for arcs and Bezier spans). A move past the end of an open
//   contour parks on the end and succeeds only when less than ten times the
//   tolerance was left over; a move needing more than twice as many steps as
//   there are spans fails.
// - Stored form: int32 version 1, int32 spanIndex, double spanParameter.

#include "geometry/gePoint2.h"
#include "platform/CObject.h"
#include "platform/Export.h"

#include <cstdint>

class vdContour;

class DZ_EXPORT vdContourCarriage : public CObject {
    DECLARE_SERIAL(vdContourCarriage)
public:
    vdContourCarriage() = default;
    vdContourCarriage(const vdContourCarriage&) = default;
    vdContourCarriage& operator=(const vdContourCarriage&) = default;
    // At the contour point nearest to the given point.
    vdContourCarriage(const vdContour* contour, const gePoint2& point);
    // Invalid unless index >= 0 and parameter in [0, 1].
    vdContourCarriage(int spanIndex, double spanParameter);

    void Serialize(CArchive& ar) override;

    bool IsInvalid() const { return spanIndex_ < 0; }
    int SpanIndex() const { return spanIndex_; }
    double SpanParameter() const { return spanParameter_; }

    gePoint2 Position(const vdContour* contour) const;
    // Moves to the contour point nearest to p and returns it.
    gePoint2 UpdatePosition(const vdContour* contour, const gePoint2& p);
    bool Move(const vdContour* contour, double distance);
    bool MoveForward(const vdContour* contour, double distance);
    bool MoveBackward(const vdContour* contour, double distance);

private:
    std::int32_t spanIndex_ = -1;
    double spanParameter_ = 0.0;
};
