/*
 * Implements the straight span: storage, copying, splitting and the nearest-point queries. The
 * geometry derives from the two end points held by the base class. Distance queries go through the
 * clamped parameter, and both end directions come from one chord vector. Loading takes either a
 * single block or the stepwise path, and both must match the layout that storing writes.
 */
#include "geometry/vdLineSpan.h"

#include "geometry/geFunctions.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <typeinfo>

IMPLEMENT_SERIAL(vdLineSpan, vdSpan, 1)

namespace {
constexpr std::int32_t kLineVersion = 1;
// Below this squared length a direction has no meaning; (1, 0) stands in.
constexpr double kZeroDirectionSq = 1e-19;
}

vdLineSpan::vdLineSpan(const gePoint3& start, const gePoint3& end)
    : vdSpan(start, end, ToTypeWord(vdSpanType::NormalLine))
{
}

vdLineSpan::vdLineSpan(const gePoint3& start, const gePoint3& end, std::int32_t typeWord)
    : vdSpan(start, end, typeWord)
{
}

bool vdLineSpan::AcceptsKind(int lowByte) const
{
    return dz::geometry::IsLineKind(lowByte) && lowByte != ToTypeWord(vdSpanType::TabLine);
}

void vdLineSpan::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        vdSpan::Serialize(ar);
        ar << kLineVersion;
        return;
    }
    // Lines are most of a drawing: the span's version and fields and the
    // line's own version as one block where the stream has it at hand.
    std::array<std::uint8_t, 2 * sizeof(std::int32_t) + kStoredFieldBytes> record;
    // With the 60 bytes of the stored form, 4 go to the span version, 52 to the fields and 4 to
    // the line version. The stepwise path below starts again at the span version, so it relies on
    // a refused block read leaving the stream where it was.
    if (!ar.ReadIfAtHand(record.data(), static_cast<std::int64_t>(record.size()))) {
        vdSpan::Serialize(ar);
        dz::platform::ReadVersion(ar, kLineVersion, kLineVersion, "vdLineSpan::Serialize");
        return;
    }
    std::int32_t version = 0;
    std::memcpy(&version, record.data(), sizeof version);
    CheckStoredVersion(version);
    TakeStoredFields(record.data() + sizeof version);
    std::memcpy(&version, record.data() + sizeof version + kStoredFieldBytes, sizeof version);
    if (version != kLineVersion)
        dz::platform::RefuseVersion("vdLineSpan::Serialize");
}

std::unique_ptr<vdSpan> vdLineSpan::Clone() const
{
    return std::make_unique<vdLineSpan>(start_, end_, Type());
}

std::unique_ptr<vdSpan> vdLineSpan::TransformedClone(const geMatrix3& m) const
{
    // A derived line may move more than its ends.
    if (typeid(*this) != typeid(vdLineSpan))
        return vdSpan::TransformedClone(m);
    // Only x and y go through the matrix; each end keeps its own z.
    const gePoint2 s = m * start_.XY();
    const gePoint2 e = m * end_.XY();
    return std::make_unique<vdLineSpan>(gePoint3{s.x, s.y, start_.z}, gePoint3{e.x, e.y, end_.z}, Type());
}

bool vdLineSpan::Split(double t, std::unique_ptr<vdSpan>& first, std::unique_ptr<vdSpan>& second) const
{
    // When the base class has dealt with t, the result tells whether it produced at least one
    // piece.
    if (SplitAtEnd(t, first, second))
        return first || second;
    // All three coordinates are interpolated: t = 0.25 from (0, 0, 0) to (8, 4, 2) splits at (2,
    // 1, 0.5).
    const gePoint3 p = start_ + (end_ - start_) * t;
    first = std::make_unique<vdLineSpan>(start_, p);
    second = std::make_unique<vdLineSpan>(p, end_);
    return true;
}

bool vdLineSpan::IsShorterThan(double length, double tolerance) const
{
    // Twice the length apart leaves a margin far beyond any rounding.
    if (length > 0.0 && EndsApartAlongAnAxis(2.0 * length))
        return false;
    return vdSpan::IsShorterThan(length, tolerance);
}

bool vdLineSpan::ForEachPoint(const vdPointCallback& callback, bool, double) const
{
    const int kind = ToTypeWord(vdSpanType::NormalLine);
    // A callback that returns false for the start ends the walk, and the end point is not
    // reported.
    return callback(start_, kFirstPoint, *this, kind) && callback(end_, kLastPoint, *this, kind);
}

bool vdLineSpan::MergeFlatPoints(geBox2& box, double) const
{
    // The start is left out, so a caller has to merge the contour's start point itself, as
    // vdGrowingContourBox::Start does.
    box.Merge(end_.XY());
    return true;
}

double vdLineSpan::ClosestParameterToPoint(const gePoint2& p) const
{
    return dz::geometry::ClosestParameterOnLine(p, start_.XY(), end_.XY());
}

double vdLineSpan::ClosestDistSq(const gePoint2& p, double* t, gePoint2* nearest) const
{
    const double param = ClosestParameterToPoint(p);
    // Because the parameter is clamped, a point beyond an end measures to that end: for (0, 0) to
    // (10, 0) and p = (13, 4), t is 1 and the result is 9 + 16 = 25.
    const gePoint2 q = PointAtParameter(param);
    if (t)
        *t = param;
    if (nearest)
        *nearest = q;
    return DistBetweenPointsSq(p, q);
}

gePoint2 vdLineSpan::PointAtParameter(double t) const
{
    return ParameterPoint(start_.XY(), end_.XY(), t);
}

geVector2 vdLineSpan::ChordVector(bool normalise) const
{
    geVector2 v = end_.XY() - start_.XY();
    // Replaced before normalising, so a vector of almost no length is never divided by its length.
    if (v.LengthSq() < kZeroDirectionSq)
        v = {1.0, 0.0};
    if (normalise)
        v.Normalize();
    return v;
}

geVector2 vdLineSpan::StartVector(bool normalise) const
{
    return ChordVector(normalise);
}
