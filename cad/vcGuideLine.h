#pragma once
// One guide line: a construction line across the whole view through a point,
// horizontal, vertical or at another angle, that points snap to. Guides
// belong to the document's guide-line manager and are stored with the
// project.
//
// CONTRACT
// - SetAngle brings the angle into 0..360 and derives the kind and the unit
//   direction from it: only exactly 0 and 180 are horizontal, within 0.01 of
//   90 or 270 is vertical, anything else is an angled guide.
// - Every constructor but the loading one makes a new id; a guide read from
//   a version 1 record gets a new id and is unlocked.
// - A stored point, direction or angle that is not a finite number, or a
//   kind other than 0 to 3, is refused (ArchiveException badValue).
//
// IMPLEMENTATION DETAILS
// Stored form, version 2: int32 version, point (two doubles), direction
// (two doubles), double angle, int32 kind, byte locked, 16-byte id. Version
// 1 ends after the kind.

#include "geometry/gePoint2.h"
#include "platform/CObject.h"
#include "platform/Export.h"
#include "platform/Guid.h"

#include <cstdint>

class vcDrawingView;

class DZ_EXPORT vcGuideLine : public CObject {
    DECLARE_SERIAL(vcGuideLine)
public:
    enum Kind : std::int32_t { kEmpty = 0, kVertical = 1, kHorizontal = 2, kAngled = 3 };

    // Empty, for loading: point and direction unset, angle, kind and lock 0.
    vcGuideLine();
    // A guide through (x, y) at the angle in degrees, counter-clockwise
    // from +x.
    vcGuideLine(double x, double y, double angleDegrees);

    void Serialize(CArchive& ar) override;

    void SetAngle(double degrees);
    void SetPosition(const gePoint2& point) { point_ = point; }

    // A vertical guide within the tolerance (inclusive) of the point snaps
    // it to (guide x, point y) and answers 1, a horizontal one to
    // (point x, guide y) and answers 2; angled guides never snap (0).
    int SnapTo(const gePoint2& point, double tolerance, gePoint2& out) const;
    // Across the view's visible box with the view's current pen, when the
    // guide crosses it; angled guides are not drawn.
    void Draw(vcDrawingView& view) const;

    const GUID& GetId() const { return id_; }
    void SetId(const GUID& id) { id_ = id; }
    const gePoint2& GetPoint() const { return point_; }
    const gePoint2& GetDirection() const { return direction_; }
    double GetAngle() const { return angle_; }
    std::int32_t GetKind() const { return kind_; }
    bool IsLocked() const { return locked_; }
    void SetLocked(bool locked) { locked_ = locked; }

private:
    GUID id_;
    gePoint2 point_;
    gePoint2 direction_;
    double angle_ = 0.0;
    std::int32_t kind_ = kEmpty;
    bool locked_ = false;
};
