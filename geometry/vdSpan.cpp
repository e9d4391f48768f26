/*
 * Gives spans their storage, their archive record and the measures that work for every kind.
 * Memory comes from the small-block pool; loading checks the version, copies one packed block into
 * the members, then refuses a wrong kind, a non-finite coordinate or an end out of reach. Length,
 * box growth and point lists are built on the virtual ForEachPoint, so a derived kind that
 * supplies the walk gets them without more code. The base itself has no points to walk, and its
 * neutral answers are what a point span gives.
 */
#include "geometry/vdSpan.h"

#include "geometry/geArchive.h"
#include "geometry/geDrawingReach.h"
#include "geometry/SmallBlockPool.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "platform/OutOfReachException.h"

#include <array>
#include <cstdint>
#include <cstring>

using namespace dz::geometry;

IMPLEMENT_SERIAL(vdSpan, CObject, 1)

void* vdSpan::operator new(std::size_t bytes)
{
    return dz::geometry::TakeSmallBlock(bytes);
}

// The virtual destructor makes the compiler pass the size of the object's real class, even on
// deletion through a vdSpan pointer, so the pool gets back the size it handed out.
void vdSpan::operator delete(void* span, std::size_t bytes) noexcept
{
    dz::geometry::GiveBackSmallBlock(span, bytes);
}

namespace {

constexpr std::int32_t kSpanVersion = 2;
// Used when a length is asked for without a tolerance.
constexpr double kDefaultLengthTolerance = 0.01;

bool IsFinite(const gePoint3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

vdSpan::vdSpan() = default;

vdSpan::vdSpan(const gePoint3& start, const gePoint3& end, std::int32_t typeWord)
    : type_(typeWord), start_(start), end_(end)
{
}

vdSpan::vdSpan(const gePoint3& point)
    : type_(ToTypeWord(vdSpanType::Point)), start_(point), end_(point)
{
}

// 0xFF is the low byte of the default type word: -1 & 0xFF = 255.
bool vdSpan::AcceptsKind(int lowByte) const
{
    // Point spans, and spans of no kind, which nothing dispatches on.
    return lowByte == 5 || lowByte == 0xFF;
}

void vdSpan::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // What the reader refuses is not written: the save fails before it
        // replaces the old file, instead of a file that no longer opens.
        if (!IsWithinDrawingReach())
            throw OutOfReachException(GetRuntimeClass()->className);
        // The order here is the layout TakeStoredFields unpacks by offset; change both together,
        // with a new version.
        ar << kSpanVersion << type_;
        SerializePoint3(start_, ar);
        SerializePoint3(end_, ar);
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    // Judged before the fields are read, so that a refused version takes nothing past its own four
    // bytes from the archive.
    CheckStoredVersion(version);
    std::array<std::uint8_t, kStoredFieldBytes> fields;
    ar.Read(fields.data(), static_cast<std::int64_t>(fields.size()));
    TakeStoredFields(fields.data());
}

bool vdSpan::IsWithinDrawingReach() const
{
    return WithinDrawingReach(start_) && WithinDrawingReach(end_);
}

void vdSpan::CheckStoredVersion(std::int32_t version)
{
    if (version > kSpanVersion)
        dz::platform::RefuseVersion("vdSpan::Serialize");
    if (version == 1)
        throw StringException("vdSpan::Serialize - unsupported version");
}

// The members are set before they are checked, so a span whose loading threw holds the refused
// values and must be dropped.
void vdSpan::TakeStoredFields(const std::uint8_t* fields)
{
    // The type word and both ends, packed, as one block: spans are most of
    // what a drawing reads.
    double ends[6];
    std::memcpy(&type_, fields, sizeof type_);
    // The doubles begin at byte 4, which is not aligned for a double, so they are copied out
    // rather than read through a cast pointer.
    std::memcpy(ends, fields + sizeof type_, sizeof ends);
    start_ = {ends[0], ends[1], ends[2]};
    end_ = {ends[3], ends[4], ends[5]};
    // A virtual call: a derived span read through this function is held to its own kinds, not to
    // those of the base.
    if (!AcceptsKind(type_ & 0xFF))
        throw ArchiveException(ArchiveException::Cause::badValue,
                               "vdSpan::Serialize - span kind does not match its class");
    if (!IsFinite(start_) || !IsFinite(end_))
        throw ArchiveException(ArchiveException::Cause::badValue,
                               "vdSpan::Serialize - coordinate is not a finite number");
    // Checked here first, so that the call is made only to refuse.
    if (!WithinDrawingReach(start_) || !WithinDrawingReach(end_)) {
        RequireWithinReach(start_, "vdSpan");
        RequireWithinReach(end_, "vdSpan");
    }
}

std::unique_ptr<vdSpan> vdSpan::Clone() const
{
    if (type_ != ToTypeWord(vdSpanType::Point))
        return nullptr;
    return std::make_unique<vdSpan>(start_);
}

bool vdSpan::Split(double, std::unique_ptr<vdSpan>& first, std::unique_ptr<vdSpan>& second) const
{
    return false;
}

// False without a single callback, which makes GetLength answer 0 and the append functions add
// nothing.
bool vdSpan::ForEachPoint(const vdPointCallback&, bool, double) const
{
    return false;
}

// The start is left out because in a chain of spans it is the end of the one before. A caller
// boxing a lone span merges its start itself.
bool vdSpan::MergeFlatPoints(geBox2& box, double tolerance) const
{
    return ForEachPoint(
        [&box](const gePoint3& p, int position, const vdSpan&, int) {
            if (position != kFirstPoint)
                box.Merge(p.XY());
            return true;
        },
        false, tolerance);
}

bool vdSpan::Reverse()
{
    std::swap(start_, end_);
    return true;
}

bool vdSpan::Transform(const geMatrix3& m)
{
    const gePoint2 s = m * start_.XY();
    const gePoint2 e = m * end_.XY();
    SetStartPoint2D(s);
    SetEndPoint2D(e);
    return true;
}

// The transform works on the copy, so this span stays as it was even when the transform fails; the
// failed copy is freed on return.
std::unique_ptr<vdSpan> vdSpan::TransformedClone(const geMatrix3& m) const
{
    std::unique_ptr<vdSpan> copy = Clone();
    if (!copy || !copy->Transform(m))
        return nullptr;
    return copy;
}

// Neither t nor nearest is written here, so a caller may read them only after a distance below
// DBL_MAX.
double vdSpan::ClosestDistSq(const gePoint2&, double*, gePoint2*) const
{
    return DBL_MAX;
}

gePoint2 vdSpan::PointAtParameter(double) const
{
    return {};
}

void vdSpan::GetSnapPoint(int, double, vdSnapPoint& out) const
{
    out.kind = vdSnapKind::spanMidpoint;
    // Evaluated through the virtual call, so a derived kind that overrides PointAtParameter gets
    // its own midpoint from this default.
    out.position = PointAtParameter(0.5);
}

// Sums the flattened chords in x and y only. Points (0,0), (3,4), (3,10) give 5 + 6 = 11, whatever
// their z.
double vdSpan::GetLength(double tolerance) const
{
    if (Type() == 5)
        return 0.0;
    if (tolerance <= 0.0)
        tolerance = kDefaultLengthTolerance;
    double length = 0.0;
    gePoint3 previous;
    const bool ok = ForEachPoint(
        [&](const gePoint3& p, int position, const vdSpan&, int) {
            // The first point has no predecessor and only sets previous; a walk that failed to
            // mark it kFirstPoint would add a chord from an unset point.
            if (position != kFirstPoint)
                length += std::hypot(p.x - previous.x, p.y - previous.y);
            previous = p;
            return true;
        },
        false, tolerance);
    // A walk cut short has summed only a part, which is dropped rather than returned as a length.
    return ok ? length : 0.0;
}

double vdSpan::ChordLength() const
{
    return (end_ - start_).Length();
}

// Leaving out the start lets spans be appended one after another without doubling the shared
// nodes: a walk of three points then appends two and returns 2. The walk's own result is not
// passed on; points appended before a failure stay in the vector and are counted.
int vdSpan::AppendPoints(std::vector<gePoint2>& points, double tolerance, bool includeStart) const
{
    int count = 0;
    ForEachPoint(
        [&](const gePoint3& p, int position, const vdSpan&, int) {
            if (position != kFirstPoint || includeStart) {
                points.push_back(p.XY());
                ++count;
            }
            return true;
        },
        false, tolerance);
    return count;
}

int vdSpan::AppendPoints3D(std::vector<gePoint3>& points, double tolerance, bool includeStart) const
{
    int count = 0;
    ForEachPoint(
        [&](const gePoint3& p, int position, const vdSpan&, int) {
            if (position != kFirstPoint || includeStart) {
                points.push_back(p);
                ++count;
            }
            return true;
        },
        false, tolerance);
    return count;
}
