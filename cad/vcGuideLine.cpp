/*
 * A guide line is a point and an angle, from which SetAngle derives the kind and the direction.
 * SnapTo and Draw go by the kind alone and handle vertical and horizontal guides; for other kinds
 * they do nothing. Serialize stores the derived values beside the angle, and loading takes them as
 * stored once they pass its checks.
 */
#include "cad/vcGuideLine.h"

#include "cad/vcDrawingView.h"
#include "geometry/geDrawingReach.h"
#include "platform/ArchiveException.h"
#include "platform/CArchive.h"
#include "util/GuidFunctions.h"

#include <cmath>

using namespace dz::util;

IMPLEMENT_SERIAL(vcGuideLine, CObject, 1)

namespace {

constexpr std::int32_t kVersion = 2;
constexpr double kFullTurn = 360.0;
// A guide this close to 90 or 270 degrees is drawn and snapped as vertical.
constexpr double kVerticalTolerance = 0.01;
constexpr double kRadiansPerDegree = 0.017453292519943295;

void RequireFinite(double value)
{
    if (!std::isfinite(value))
        throw ArchiveException(ArchiveException::Cause::badValue, "vcGuideLine: a stored value is not a number");
}

} // namespace

vcGuideLine::vcGuideLine()
{
    CreateNilUuid(id_);
}

vcGuideLine::vcGuideLine(double x, double y, double angleDegrees) : point_(x, y)
{
    CreateUuid(id_);
    SetAngle(angleDegrees);
}

// Negative angles get one full turn added: -90 becomes 270 and counts as vertical. What is still
// out of range becomes 0, so -400 and 450 both give a horizontal guide.
void vcGuideLine::SetAngle(double degrees)
{
    double a = degrees;
    if (a < 0.0)
        a += kFullTurn;
    // NaN fails both tests and so also becomes 0.
    if (!(a >= 0.0 && a <= kFullTurn))
        a = 0.0;
    angle_ = a;
    if (a == 0.0 || a == 180.0) {
        kind_ = kHorizontal;
        direction_ = gePoint2(1.0, 0.0);
    } else if (std::fabs(a - 90.0) < kVerticalTolerance || std::fabs(a - 270.0) < kVerticalTolerance) {
        // Near-vertical angles get the exact direction (0, 1), while angle_ keeps its value:
        // 90.005 is kept as 90.005 but treated as vertical.
        kind_ = kVertical;
        direction_ = gePoint2(0.0, 1.0);
    } else {
        kind_ = kAngled;
        direction_ = gePoint2(std::cos(a * kRadiansPerDegree), std::sin(a * kRadiansPerDegree));
    }
}

void vcGuideLine::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // What the reader refuses is not written: the save fails before it
        // replaces the old file.
        if (kind_ != kEmpty)
            dz::geometry::RequireWithinReach(point_, "vcGuideLine");
        // The order must match the reads below. The lock flag and id come last because version 1
        // records end before them.
        ar << kVersion << point_.x << point_.y << direction_.x << direction_.y << angle_ << kind_ << locked_ << id_;
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version > kVersion || version < 1)
        throw StringException("vcGuideLine::Serialize - wrong version");
    // Values are read into locals and assigned only at the end, so a record that throws midway
    // leaves the guide as it was.
    gePoint2 point;
    gePoint2 direction;
    double angle = 0.0;
    std::int32_t kind = 0;
    ar >> point.x >> point.y >> direction.x >> direction.y >> angle >> kind;
    for (double value : {point.x, point.y, direction.x, direction.y, angle})
        RequireFinite(value);
    // Takes the kinds as one unbroken run from kEmpty to kAngled; a kind added outside that run
    // would be refused.
    if (kind < kEmpty || kind > kAngled)
        throw ArchiveException(ArchiveException::Cause::badValue, "vcGuideLine: unknown guide kind");
    if (kind != kEmpty)
        dz::geometry::RequireWithinReach(point, "vcGuideLine");
    bool locked = false;
    GUID id;
    if (version >= 2) {
        ar >> locked >> id;
    } else {
        // Version 1 records hold no id or lock flag: the guide loads unlocked with a fresh id, a
        // different one at each load.
        CreateUuid(id);
    }
    point_ = point;
    direction_ = direction;
    angle_ = angle;
    kind_ = kind;
    locked_ = locked;
    id_ = id;
}

// Only the coordinate across the guide changes. With a vertical guide at x = 50 and a tolerance of
// 2, (51.5, 7) snaps to (50, 7); a distance of exactly 2 still snaps. The answer is the kind
// snapped to, and out is left alone when it is kEmpty.
int vcGuideLine::SnapTo(const gePoint2& point, double tolerance, gePoint2& out) const
{
    if (kind_ == kVertical && std::fabs(point.x - point_.x) <= tolerance) {
        out = gePoint2(point_.x, point.y);
        return kVertical;
    }
    if (kind_ == kHorizontal && std::fabs(point.y - point_.y) <= tolerance) {
        out = gePoint2(point.x, point_.y);
        return kHorizontal;
    }
    return kEmpty;
}

void vcGuideLine::Draw(vcDrawingView& view) const
{
    const geBox2& box = view.GetVisibleBox();
    if (box.IsEmpty())
        return;
    gePoint2 a;
    gePoint2 b;
    // The line is cut to the visible box, whose edges count as inside, so a guide exactly on the
    // border is still drawn.
    if (kind_ == kVertical && box.minX <= point_.x && point_.x <= box.maxX) {
        a = gePoint2(point_.x, box.minY);
        b = gePoint2(point_.x, box.maxY);
    } else if (kind_ == kHorizontal && box.minY <= point_.y && point_.y <= box.maxY) {
        a = gePoint2(box.minX, point_.y);
        b = gePoint2(box.maxX, point_.y);
    } else {
        return;
    }
    const vcPixel line[2] = {view.WorldToPixel(a), view.WorldToPixel(b)};
    view.DrawPixelPolyline(line, 2, false);
}
