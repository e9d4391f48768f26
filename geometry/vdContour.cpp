/*
 * Holds an outline as a list of owned spans, each starting where the one before ends, and builds,
 * stores and measures it. The building calls pull the joint together through JoinStart, append a
 * span and then drop the cached results. Area, box, centre and inside test walk the flattened
 * points at the contour's own tolerance, and const queries fill the caches as they go. Any change
 * to the spans must therefore be followed by InvalidateBoundingBox, or stale values are returned.
 * A contour may also hold one lone point, which marks a starting place until the first real span
 * replaces it.
 */
#include "geometry/vdContour.h"

#include "geometry/geFunctions.h"
#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdContourFlatWalk.h"
#include "geometry/vdLineSpan.h"
#include "geometry/vdTabArcSpan.h"
#include "geometry/vdTabLineSpan.h"
#include "geometry/vdZeroLength.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "platform/OutOfReachException.h"
#include "platform/PackedFields.h"
#include "util/MetricUnits.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <typeinfo>

using namespace dz::util;
using namespace dz::geometry;

IMPLEMENT_SERIAL(vdContour, CObject, 1)

namespace {

// Version 2 records end with guid_; older ones are read without it.
constexpr std::int32_t kContourVersion = 2;
// Default tolerances when a caller gives none.
constexpr double kMetricTolerance = 0.001;
constexpr double kInchTolerance = 0.00004;
// The closed test is this much stricter than the joining tolerance: the
// building operations make ends meet exactly.
constexpr double kClosedFactor = 0.0001;
// Below these the ends of a new line or Bezier count as the same point.
constexpr double kZeroLine = dz::geometry::kZeroLineLength;
constexpr double kZeroBezier = 1e-21;
// The bulge of a quarter circle, tan(90° / 4): a bulge is the tangent of a quarter of the swept
// angle, so 1 is a half circle.
constexpr double kQuarterBulge = 0.41421356237309515;
// CreateCircle accepts radii from this limit to the next, both included.
constexpr double kMinCircleRadius = 1e-11;
constexpr double kMaxCircleRadius = 99999999.0;

// Returned as start and end of an empty contour.
const gePoint3 kInvalidPoint;

// Calls edge(p, q) for each edge of the flattened outline in the XY plane,
// closing an open contour with an edge from its end back to its start.
template <class Edge>
void ForEachPolygonEdge(const vdContour& contour, Edge&& edge)
{
    gePoint2 previous;
    ForEachFlatPoint(contour, contour.Tolerance(), [&](const gePoint3& q, int position) {
        // A span's first point repeats the end of the span before, so it yields no edge but still
        // becomes the start of the next one.
        if (position != kFirstPoint)
            edge(previous, q.XY());
        previous = q.XY();
        return true;
    });
    if (!contour.IsClosed())
        edge(contour.EndPoint2D(), contour.StartPoint2D());
}

} // namespace

vdContour::vdContour() = default;

// Takes the tolerance as given, even zero or negative, unlike the constructor below, which then
// falls back to a default for the current units.
vdContour::vdContour(int id, double tolerance) : id_(id), tolerance_(tolerance) {}

vdContour::vdContour(double tolerance)
    : tolerance_(tolerance > 0.0 ? tolerance : (IsMetricUnits() ? kMetricTolerance : kInchTolerance))
{
}

vdContour::~vdContour() = default;

// The sign of the radius gives the direction: positive runs counter-clockwise and negative
// clockwise, both starting at the top. With centre (0, 0), radius 5 goes from (0, 5) to (-5, 0),
// and radius -5 from (0, 5) to (5, 0). A NaN radius fails the first comparison and gives null.
std::unique_ptr<vdContour> vdContour::CreateCircle(double x, double y, double radius, double tolerance, double z)
{
    const double r = std::fabs(radius);
    if (!(r >= kMinCircleRadius) || r > kMaxCircleRadius)
        return nullptr;
    auto contour = std::make_unique<vdContour>(0, tolerance);
    const gePoint3 top{x, y + r, z}, right{x + r, y, z}, bottom{x, y - r, z}, left{x - r, y, z};
    const int arc = ToTypeWord(vdSpanType::Arc);
    bool ok;
    if (radius > 0.0)
        ok = contour->AddArc(top, left, kQuarterBulge, arc) && contour->AddArc(left, bottom, kQuarterBulge, arc) &&
             contour->AddArc(bottom, right, kQuarterBulge, arc) && contour->AddArc(right, top, kQuarterBulge, arc);
    else
        ok = contour->AddArc(top, right, -kQuarterBulge, arc) && contour->AddArc(right, bottom, -kQuarterBulge, arc) &&
             contour->AddArc(bottom, left, -kQuarterBulge, arc) && contour->AddArc(left, top, -kQuarterBulge, arc);
    return ok ? std::move(contour) : nullptr;
}

void* vdContour::operator new(std::size_t bytes)
{
    return dz::geometry::TakeSmallBlock(bytes);
}

// The sized form is used so that the block goes back together with its byte count.
void vdContour::operator delete(void* contour, std::size_t bytes) noexcept
{
    dz::geometry::GiveBackSmallBlock(contour, bytes);
}

// Loading expects a fresh contour, since the spans read are added to the list. The area cache is
// part of the record, while box, centre and snap points are not.
void vdContour::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Huge but finite coordinates can give an infinite area: the cache
        // is then stored as not computed, since a loader could not tell it
        // from a damaged record.
        const bool areaStored = areaValid_ && std::isfinite(signedArea_);
        ar << kContourVersion << std::int32_t{id_} << tolerance_ << areaStored
           << (std::isfinite(signedArea_) ? signedArea_ : 0.0) << open_ << static_cast<std::int32_t>(spans_.size());
        for (const auto& span : spans_)
            ar.WriteObject(span.get());
        ar << guid_;
        return;
    }
    const std::int32_t version = dz::platform::ReadVersion(ar, kAnyOlderVersion, kContourVersion, "vdContour::Serialize");
    // The fixed fields as one block: a drawing reads one per object.
    std::array<std::uint8_t, 2 * sizeof(std::int32_t) + 2 * sizeof(double) + 2> packed;
    ar.Read(packed.data(), static_cast<std::int64_t>(packed.size()));
    std::int32_t id = 0, count = 0;
    dz::platform::PackedFields fields(packed.data());
    // Must follow the order of the writer: id, tolerance, area flag, area, open flag, count. That
    // is 4 + 8 + 1 + 8 + 1 + 4 = 26 bytes without padding.
    fields.Take(id);
    fields.Take(tolerance_);
    fields.Take(areaValid_);
    fields.Take(signedArea_);
    fields.Take(open_);
    fields.Take(count);
    id_ = id;
    // Joints, the closed test and flattening all compare against the tolerance, so a non-finite
    // one cannot be worked with. Zero and negative values pass.
    if (!std::isfinite(tolerance_))
        throw ArchiveException(ArchiveException::Cause::badValue,
                               "vdContour::Serialize - value is not a finite number");
    // The area is only a cache: one that is not a number is computed again
    // when asked.
    if (!std::isfinite(signedArea_)) {
        areaValid_ = false;
        signedArea_ = 0.0;
    }
    // Every span record takes at least its null word.
    ar.CheckCount(count, 2);
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<vdSpan> span = ar.ReadOwned<vdSpan>();
        if (!span)
            throw ArchiveException(ArchiveException::Cause::badValue, "vdContour::Serialize - missing span");
        spans_.push_back(std::move(span));
    }
    if (version == 2)
        ar >> guid_;
    // Runs after the area fields are loaded, because closing a gap has to discard the stored area.
    JoinStoredSpans();
    // Cleared one by one rather than through InvalidateBoundingBox, which would also throw away
    // the area just read.
    box_.SetInvalid();
    centre_.SetInvalid();
    snapPoints_.Invalidate();
}

// Closes gaps between neighbouring spans that are wider than the tolerance by moving both ends to
// the middle. The joint from the last span back to the first is not touched, so an open contour
// stays open.
void vdContour::JoinStoredSpans()
{
    // Halves added, not a halved sum: the sum of two huge coordinates
    // would overflow.
    const auto mid = [](double a, double b) { return a * 0.5 + b * 0.5; };
    if (spans_.empty())
        return;
    for (auto next = std::next(spans_.begin()), span = spans_.begin(); next != spans_.end(); span = next++) {
        const gePoint3 end = (*span)->End();
        const gePoint3 start = (*next)->Start();
        // Exactly equal ends count as met whatever the tolerance (one of 0
        // or below meets nothing).
        if (start == end || start.IsCoincident(end, tolerance_))
            continue;
        // With a tolerance of 0.001, an end at x = 10 and a start at x = 10.5 both move to x =
        // 10.25.
        const gePoint3 m{mid(end.x, start.x), mid(end.y, start.y), mid(end.z, start.z)};
        (*span)->SetEndPoint3D(m);
        (*next)->SetStartPoint3D(m);
        // Moved ends can carry an arc beyond the reach (a large bulge over a
        // longer chord): refused here, since the writer would refuse it.
        for (const vdSpan* moved : {span->get(), next->get()})
            if (!moved->IsWithinDrawingReach())
                throw OutOfReachException(moved->GetRuntimeClass()->className);
        // The stored area belonged to the ends before they moved.
        areaValid_ = false;
        signedArea_ = 0.0;
    }
}

// Copies every span and gives null if one of them cannot be copied, dropping the partial copy.
std::unique_ptr<vdContour> vdContour::Clone() const
{
    auto copy = std::make_unique<vdContour>(id_, tolerance_);
    for (const auto& span : spans_) {
        std::unique_ptr<vdSpan> c = span->Clone();
        if (!c)
            return nullptr;
        copy->spans_.push_back(std::move(c));
    }
    // The copied spans have the same shape, so the cached results are carried over instead of
    // being computed again. The snap points are not.
    copy->areaValid_ = areaValid_;
    copy->signedArea_ = signedArea_;
    copy->box_ = box_;
    copy->centre_ = centre_;
    copy->linked_ = linked_;
    // A cut-open outline stays open through copies.
    copy->open_ = open_;
    copy->guid_ = guid_;
    return copy;
}

// Drops everything derived from the spans, not just the box: area, centre and snap points too.
void vdContour::InvalidateBoundingBox()
{
    areaValid_ = false;
    signedArea_ = 0.0;
    box_.SetInvalid();
    centre_.SetInvalid();
    snapPoints_.Invalidate();
}

// A lone point cannot be linked; the request is then stored as false.
void vdContour::SetLinked(bool linked)
{
    linked_ = linked && !IsSinglePoint();
}

bool vdContour::IsSinglePoint() const
{
    return spans_.size() == 1 && spans_.front()->Type() == 5;
}

// A lone point counts as closed, but one curve or line by itself does not, even if its ends meet.
// For longer contours open_ overrides the geometry.
bool vdContour::IsClosed() const
{
    if (spans_.empty())
        return false;
    if (spans_.size() == 1)
        return spans_.front()->Type() == 5;
    if (open_)
        return false;
    // With a tolerance of 0.001 the ends must lie within 1e-7 of each other.
    return spans_.front()->Start().IsCoincident(spans_.back()->End(), tolerance_ * kClosedFactor);
}

bool vdContour::ContainsBeziers() const
{
    return std::any_of(spans_.begin(), spans_.end(), [](const auto& s) { return s->Type() == 6; });
}

bool vdContour::ContainsArcs() const
{
    return std::any_of(spans_.begin(), spans_.end(), [](const auto& s) { return s->IsArcType(); });
}

gePoint3 vdContour::StartPoint3D() const
{
    return spans_.empty() ? kInvalidPoint : spans_.front()->Start();
}

gePoint3 vdContour::EndPoint3D() const
{
    return spans_.empty() ? kInvalidPoint : spans_.back()->End();
}

// The list is walked from its front, so calling this for each index in turn costs quadratic time.
vdSpan* vdContour::GetSpanAt(int index) const
{
    if (index < 0 || index >= GetSpanCount())
        return nullptr;
    return std::next(spans_.begin(), index)->get();
}

int vdContour::IndexOf(const vdSpan* span) const
{
    int index = 0;
    for (const auto& s : spans_) {
        if (s.get() == span)
            return index;
        ++index;
    }
    return -1;
}

// Gives the end position when the span is not held, which callers must test before using it.
vdContour::Position vdContour::Find(const vdSpan* span)
{
    return std::find_if(spans_.begin(), spans_.end(), [span](const auto& s) { return s.get() == span; });
}

// Returns the span at the position and then steps on, wrapping from last to first. The position
// must refer to a span, and as it does not come to rest at the end, the caller needs its own
// stopping rule.
vdSpan* vdContour::GetNextCyclic(Position& position)
{
    vdSpan* span = position->get();
    if (++position == spans_.end())
        position = spans_.begin();
    return span;
}

vdSpan* vdContour::GetPrevCyclic(Position& position)
{
    vdSpan* span = position->get();
    if (position == spans_.begin())
        position = std::prev(spans_.end());
    else
        --position;
    return span;
}

// Wraps round the ends of the list only on a closed contour. In a closed contour of two spans both
// neighbours are the same span: the result is then false although both pointers are set.
bool vdContour::GetNeighbours(Position position, vdSpan*& previous, vdSpan*& next)
{
    previous = next = nullptr;
    if (position == spans_.end())
        return false;
    const bool closed = IsClosed();
    if (position != spans_.begin())
        previous = std::prev(position)->get();
    else if (closed)
        previous = spans_.back().get();
    if (std::next(position) != spans_.end())
        next = std::next(position)->get();
    else if (closed)
        next = spans_.front().get();
    return previous && next && previous != next;
}

// False covers an unusable tolerance, an empty or lone-point contour, a callback that stopped and
// any standard exception. Points handed out before a stop are not taken back, so the caller has to
// discard them.
bool vdContour::ForEachPoint(const vdPointCallback& callback, bool keepArcs, double tolerance) const
{
    if (!(tolerance > 0.0) || spans_.empty() || IsSinglePoint())
        return false;
    try {
        for (const auto& span : spans_)
            if (!span->ForEachPoint(callback, keepArcs, tolerance))
                return false;
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

int vdContour::Flatten(std::vector<gePoint2>& points, double tolerance) const
{
    points.clear();
    const bool ok = ForEachFlatPoint(*this, tolerance, [&](const gePoint3& p, int position) {
        // The start of each later span repeats the point before it and is left out, so n chords
        // give n + 1 points. On a closed contour the last point therefore repeats the first.
        if (position != kFirstPoint || points.empty())
            points.push_back(p.XY());
        return true;
    });
    if (!ok) {
        points.clear();
        return 0;
    }
    return static_cast<int>(points.size());
}

// Adds up chords, so curves come out slightly short within the tolerance. The gap of an open
// contour is not counted, and a failed flattening gives 0.
double vdContour::Length() const
{
    std::vector<gePoint2> points;
    if (Flatten(points, tolerance_) == 0)
        return 0.0;
    double length = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    return length;
}

// Sums one trapezoid per edge, positive for counter-clockwise outlines. For the unit square (0,0),
// (1,0), (1,1), (0,1) only the top edge contributes: (1 + 1) * (1 - 0) / 2 = 1. An open contour is
// measured as if closed by a straight edge.
double vdContour::GetSignedArea() const
{
    if (areaValid_)
        return signedArea_;
    if (spans_.empty() || IsSinglePoint())
        return 0.0;
    double sum = 0.0;
    auto edge = [&sum](const gePoint2& p, const gePoint2& q) { sum += (q.y + p.y) * (p.x - q.x) / 2.0; };
    ForEachPolygonEdge(*this, edge);
    signedArea_ = sum;
    areaValid_ = true;
    return sum;
}

namespace {

// The box of the flattened contour (its start and every point after the
// first of each span) with the curves flattened only where their bounds
// reach beyond the box of the points found so far: the ends first, which
// bound most of the curves between them. Only for the span classes whose
// points MergeFlatPoints gives; nothing where the merging order could tell
// (a zero or unusable coordinate), for the walk to decide.
std::optional<geBox2> BoxFromCurveBounds(const vdContour::SpanList& spans, double tolerance)
{
    if (!(tolerance > 0.0))
        return std::nullopt;
    for (const auto& span : spans) {
        // Compares the exact class, so a class derived from one of these is left to the walk as
        // well.
        const std::type_info& type = typeid(*span);
        if (type != typeid(vdLineSpan) && type != typeid(vdTabLineSpan) && type != typeid(vdArcSpan) &&
            type != typeid(vdTabArcSpan) && type != typeid(vdBezierSpan))
            return std::nullopt;
    }
    geBox2 box;
    box.Merge(spans.front()->Start().XY());
    // Start points of later spans are left out, as the walk leaves them out. Having all ends in
    // the box first lets MergeFlatPoints skip more curve pieces.
    for (const auto& span : spans)
        box.Merge(span->End().XY());
    for (const auto& span : spans)
        span->MergeFlatPoints(box, tolerance);
    if (!IsOrderFree(box))
        return std::nullopt;
    return box;
}

} // namespace

// Appends the flattened points after those already in the vector and gives their box along with
// the area. With a cached area, or for an empty or lone-point contour, it returns at once and
// leaves points and pointsBox untouched.
double vdContour::GetSignedArea(std::vector<gePoint2>& points, geBox2& pointsBox, bool cacheBox) const
{
    if (areaValid_)
        return signedArea_;
    if (spans_.empty() || IsSinglePoint())
        return 0.0;
    // The same sum over the same walk as above; the points are gathered on
    // the way.
    double sum = 0.0;
    // Marks where the caller's own points end, so a failed gathering can be undone without losing
    // them.
    const std::size_t first = points.size();
    bool gather = true;
    // Room for lines and short arcs at once; a failure here only leaves the
    // vector to grow as it goes.
    try {
        points.reserve(first + 4 * spans_.size() + 1);
    } catch (const std::bad_alloc&) {
    }
    cacheBox = cacheBox && box_.IsEmpty();
    geBox2 box;
    box.Merge(StartPoint2D());
    gePoint2 previous;
    ForEachFlatPoint(*this, tolerance_, [&](const gePoint3& point, int position) {
        const gePoint2 q = point.XY();
        if (position != kFirstPoint) {
            sum += (q.y + previous.y) * (previous.x - q.x) / 2.0;
            box.Merge(q);
        }
        previous = q;
        // The size test admits the very first point of the walk; later span starts repeat a point
        // and are skipped.
        if (gather && (position != kFirstPoint || points.size() == first)) {
            try {
                points.push_back(q);
            } catch (const std::bad_alloc&) {
                gather = false;
            }
        }
        return true;
    });
    // The closing edge counts for the area but adds no point to the vector.
    if (!IsClosed()) {
        const gePoint2 p = EndPoint2D(), q = StartPoint2D();
        sum += (q.y + p.y) * (p.x - q.x) / 2.0;
    }
    // A partial list would be misleading, so it is dropped after running out of memory. The sum
    // and the box did not depend on it and remain valid.
    if (!gather)
        points.resize(first);
    pointsBox = box;
    // The box leaves out the starts of later spans, so it is cached only where each start equals
    // the end before it exactly and the merging order cannot show.
    if (cacheBox && IsOrderFree(box) && HasExactJoints())
        box_ = box;
    signedArea_ = sum;
    areaValid_ = true;
    return sum;
}

// Fills the cache on first use. The route through curve bounds is tried first, and the full walk
// runs when that declines.
geBox2 vdContour::BoundingBox2D() const
{
    if (!box_.IsEmpty())
        return box_;
    if (spans_.empty())
        return box_;
    if (IsSinglePoint()) {
        box_.Merge(StartPoint2D());
        return box_;
    }
    if (std::optional<geBox2> box = BoxFromCurveBounds(spans_, tolerance_)) {
        box_ = *box;
        return box_;
    }
    geBox2 box;
    box.Merge(StartPoint2D());
    ForEachFlatPoint(*this, tolerance_, [&](const gePoint3& p, int position) {
        if (position != kFirstPoint)
            box.Merge(p.XY());
        return true;
    });
    box_ = box;
    return box_;
}

// Looks at the first start and at each span's end. An empty contour leaves both outputs unchanged.
bool vdContour::GetZRange(double& minZ, double& maxZ) const
{
    if (spans_.empty())
        return false;
    minZ = maxZ = spans_.front()->Start().z;
    for (const auto& span : spans_) {
        minZ = std::min(minZ, span->End().z);
        maxZ = std::max(maxZ, span->End().z);
    }
    return true;
}

geBox3 vdContour::BoundingBox3D() const
{
    const geBox2 box = BoundingBox2D();
    if (box.IsEmpty())
        return {};
    double minZ = 0.0, maxZ = 0.0;
    GetZRange(minZ, maxZ);
    return geBox3({box.minX, box.minY, minZ}, {box.maxX, box.maxY, maxZ});
}

gePoint2 vdContour::CentreOfGravity() const
{
    // DBL_MAX marks a centre that has not been computed.
    if (centre_.x != DBL_MAX && centre_.y != DBL_MAX)
        return centre_;
    if (spans_.empty())
        return {};
    // A lone span encloses nothing to weigh, so the middle between its ends is used.
    if (spans_.size() == 1) {
        centre_ = MidPoint(StartPoint2D(), EndPoint2D());
        return centre_;
    }
    double a = 0.0, x = 0.0, y = 0.0;
    auto edge = [&](const gePoint2& p, const gePoint2& q) {
        // The cross product of an edge, whose sum a is twice the signed area; that is why the
        // division below is by 3a. The unit square gives a = 2 and x = y = 3, hence the centre
        // (0.5, 0.5).
        const double c = p.x * q.y - p.y * q.x;
        a += c;
        x += c * (p.x + q.x);
        y += c * (p.y + q.y);
    };
    ForEachPolygonEdge(*this, edge);
    // Without area there is nothing to divide by. The default point is returned and not cached.
    if (a == 0.0)
        return {};
    centre_ = {x / (3.0 * a), y / (3.0 * a)};
    return centre_;
}

// Counts the edges crossed by a ray from p towards larger x; an odd number means inside.
bool vdContour::IsPointInside(const gePoint2& p) const
{
    if (spans_.empty() || IsSinglePoint())
        return false;
    // Without a cached box one walk serves both: the box (cached as
    // BoundingBox2D caches it) and the crossings, which count only when the
    // box holds the point.
    const bool boxCached = !box_.IsEmpty();
    if (boxCached && !box_.IsInside(p, 0.0))
        return false;
    geBox2 box;
    box.Merge(StartPoint2D());
    bool inside = false;
    gePoint2 a = StartPoint2D();
    ForEachFlatPoint(*this, tolerance_, [&](const gePoint3& point, int position) {
        if (position == kFirstPoint)
            return true;
        const gePoint2 q = point.XY();
        if (!boxCached)
            box.Merge(q);
        // The lower end of an edge belongs to it and the upper end does not, so a ray through a
        // shared corner is not counted twice by edges passing through it. Horizontal edges fail
        // both conditions, which also rules out a division by zero.
        if (((p.y >= q.y && a.y > p.y) || (p.y >= a.y && p.y < q.y)) &&
            q.x + (a.x - q.x) * (p.y - q.y) / (a.y - q.y) > p.x)
            inside = !inside;
        a = q;
        return true;
    });
    if (boxCached)
        return inside;
    box_ = box;
    return box_.IsInside(p, 0.0) && inside;
}

// Starts with the end of the last span, so the closing joint is tested too and a contour with a
// gap there fails. The comparison is exact, without a tolerance.
bool vdContour::HasExactJoints() const
{
    if (spans_.empty())
        return false;
    gePoint2 previous = spans_.back()->End().XY();
    for (const auto& span : spans_) {
        if (span->Start().XY() != previous)
            return false;
        previous = span->End().XY();
    }
    return true;
}

// Compares span ends, not points along curves, so an arc dipping below its ends has no influence.
// Equal heights go to the smaller x. An open contour offers just its start and end as candidates.
gePoint2 vdContour::GetLowestPoint() const
{
    if (spans_.empty())
        return {};
    auto lower = [](const gePoint2& a, const gePoint2& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); };
    if (IsClosed()) {
        gePoint2 best = StartPoint2D();
        for (const auto& span : spans_)
            if (lower(span->End().XY(), best))
                best = span->End().XY();
        return best;
    }
    const gePoint2 s = StartPoint2D(), e = EndPoint2D();
    return lower(s, e) ? s : e;
}

// Adds up the leading spans of type 8 or 11 and stops at the first of another type; such spans
// further along do not count.
double vdContour::GetLeadInLength(double tolerance) const
{
    if (tolerance <= 0.0)
        tolerance = tolerance_;
    double length = 0.0;
    for (const auto& span : spans_) {
        if (span->Type() != 8 && span->Type() != 11)
            break;
        length += span->GetLength(tolerance);
    }
    return length;
}

bool vdContour::AppendPoint(const gePoint3& point)
{
    if (!spans_.empty())
        return false;
    spans_.push_back(std::make_unique<vdSpan>(point));
    InvalidateBoundingBox();
    return true;
}

// An empty contour accepts anything here, even null, so AppendSpan tests for null itself. A lone
// point can neither be followed by a span nor be added to existing ones.
bool vdContour::CanAppendSpan(const vdSpan* span) const
{
    if (spans_.empty())
        return true;
    if (!span || spans_.front()->Type() == 5 || span->Type() == 5)
        return false;
    return span->Start().IsCoincident(EndPoint3D(), tolerance_);
}

// Ownership passes only on success; after a refusal the caller still holds the span. The joint is
// left as it is, within the tolerance.
bool vdContour::AppendSpan(std::unique_ptr<vdSpan>& span)
{
    if (!span || !CanAppendSpan(span.get()))
        return false;
    spans_.push_back(std::move(span));
    InvalidateBoundingBox();
    return true;
}

// Takes the span in either case, so a refused one is destroyed on return.
bool vdContour::AppendSpan(std::unique_ptr<vdSpan>&& span)
{
    std::unique_ptr<vdSpan> owned = std::move(span);
    return AppendSpan(owned);
}

bool vdContour::CanAppendContour(const vdContour* other) const
{
    return other && !other->IsEmpty() && CanAppendSpan(other->GetFirstSpan());
}

// The width of the gap is not tested here; CanAppendContour answers that question. Both ends move
// to the middle, and the smaller of the two ids is kept.
bool vdContour::AppendContour(std::unique_ptr<vdContour> other)
{
    if (!other || other->IsEmpty())
        return false;
    if (!spans_.empty()) {
        const gePoint3 m = MidPoint(EndPoint3D(), other->StartPoint3D());
        spans_.back()->SetEndPoint3D(m);
        other->spans_.front()->SetStartPoint3D(m);
        id_ = std::min(id_, other->id_);
    }
    // Moves the list nodes over without copying spans; other is left empty and destroyed on
    // return.
    spans_.splice(spans_.end(), other->spans_);
    InvalidateBoundingBox();
    return true;
}

// Moves the last end halfway towards the new start and returns the point the new span must begin
// at. An end at x = 10 and a start at x = 10.02 meet at 10.01. The caller adds the span and
// invalidates the caches.
gePoint3 vdContour::JoinStart(const gePoint3& start)
{
    if (spans_.empty())
        return start;
    const gePoint3 m = MidPoint(start, EndPoint3D());
    spans_.back()->SetEndPoint3D(m);
    return m;
}

bool vdContour::AddLine(const gePoint3& start, const gePoint3& end, int kind)
{
    if (IsSinglePoint()) {
        if (!spans_.front()->Start().IsCoincident(start, tolerance_))
            return false;
        // The lone point has done its work as a starting place. If the line turns out to have no
        // length, the now empty list makes the branch below put a point back.
        RemoveAll();
    } else if (!spans_.empty() && spans_.front()->Type() == 5) {
        return false;
    }
    // A line without length adds no span: it becomes a lone point on an empty contour, and
    // otherwise just moves the last end.
    if (start.IsCoincident(end, kZeroLine)) {
        if (spans_.empty())
            return AppendPoint(start);
        spans_.back()->SetEndPoint3D(end);
        InvalidateBoundingBox();
        return true;
    }
    const gePoint3 s = JoinStart(start);
    spans_.push_back(std::make_unique<vdLineSpan>(s, end, kind));
    InvalidateBoundingBox();
    return true;
}

bool vdContour::AddLine2D(const gePoint2& start, const gePoint2& end, int kind)
{
    return AddLine({start.x, start.y, 0.0}, {end.x, end.y, 0.0}, kind);
}

bool vdContour::AddArc(const gePoint3& start, const gePoint3& end, double bulge, int kind)
{
    if (!spans_.empty() && spans_.front()->Type() == 5)
        return false;
    const gePoint3 s = JoinStart(start);
    // Up to a half circle fits in one arc span. NaN fails this comparison and is caught by the
    // next test.
    if (std::fabs(bulge) <= 1.0) {
        spans_.push_back(std::make_unique<vdArcSpan>(s, end, bulge, kind));
        InvalidateBoundingBox();
        return true;
    }
    if (!std::isfinite(bulge))
        return false;
    // More than a half circle: two arcs meeting halfway along.
    const gePoint3 q = ArcMidPointFromBulge(s, end, bulge);
    if (q.IsInvalid())
        return false;
    gePoint3 centre;
    const double r = ArcRadiusAndCentre(s, end, bulge, centre);
    // No radius could be found, so the arc is added as a straight line.
    if (r == 0.0)
        return AddLine(s, end, 1);
    const double b1 = ArcBulgeFromRadiusAndCentre(s.XY(), q.XY(), r, centre.XY());
    const double b2 = ArcBulgeFromRadiusAndCentre(q.XY(), end.XY(), r, centre.XY());
    // Each half must be flatter than the whole. A bulge of 2.414 sweeps 270 degrees, and its
    // halves of 135 degrees have bulges of about 0.668. Larger values mean the centre was not
    // usable.
    if (std::fabs(b1) > std::fabs(bulge) || std::fabs(b2) > std::fabs(bulge))
        return false;
    // The arc's sense comes from its bulge: keep it on both halves.
    const double sign = bulge > 0.0 ? 1.0 : -1.0;
    return AddArc(s, q, sign * std::fabs(b1), kind) && AddArc(q, end, sign * std::fabs(b2), kind);
}

bool vdContour::AddArc2D(const gePoint2& start, const gePoint2& end, double bulge, int kind)
{
    return AddArc({start.x, start.y, 0.0}, {end.x, end.y, 0.0}, bulge, kind);
}

bool vdContour::AddBezier(const gePoint3& start, const gePoint3& end, const gePoint2& control1,
                          const gePoint2& control2)
{
    // Coinciding ends add nothing and count as success, whatever the control points are.
    if (start.IsCoincident(end, kZeroBezier))
        return true;
    if (!spans_.empty() && spans_.front()->Type() == 5) {
        // A lone point gives way to the curve if the curve starts there; otherwise the call is
        // refused.
        if (!(spans_.size() == 1 && IsConnectedTo(start)))
            return false;
        RemoveAll();
    }
    const gePoint3 s = JoinStart(start);
    spans_.push_back(std::make_unique<vdBezierSpan>(s, end, control1, control2));
    InvalidateBoundingBox();
    return true;
}

bool vdContour::AddBezier2D(const gePoint2& start, const gePoint2& end, const gePoint2& control1,
                            const gePoint2& control2)
{
    return AddBezier({start.x, start.y, 0.0}, {end.x, end.y, 0.0}, control1, control2);
}

void vdContour::DropLonePoint()
{
    if (IsSinglePoint())
        RemoveAll();
}

bool vdContour::LineTo(const gePoint3& point, int kind)
{
    if (spans_.empty())
        return false;
    // Read before the lone point is dropped, since an emptied contour has no end to continue from.
    // The other calls that continue from the end keep the same order.
    const gePoint3 start = EndPoint3D();
    DropLonePoint();
    return AddLine(start, point, kind);
}

bool vdContour::LineTo(double x, double y)
{
    if (spans_.empty())
        return false;
    // Keeps the height of the current end.
    return LineTo(gePoint3{x, y, EndPoint3D().z});
}

bool vdContour::ArcTo(const gePoint3& end, double bulge)
{
    if (spans_.empty())
        return false;
    const gePoint3 start = EndPoint3D();
    DropLonePoint();
    return AddArc(start, end, bulge, ToTypeWord(vdSpanType::Arc));
}

bool vdContour::ArcTo(const gePoint2& end, const gePoint2& centre, bool counterClockwise)
{
    if (spans_.empty())
        return false;
    const gePoint3 start = EndPoint3D();
    const gePoint3 e{end.x, end.y, 0.0};
    // Built just to turn centre and direction into a bulge. AddArc then does the adding, including
    // the division of arcs beyond a half circle.
    const vdArcSpan arc(start, e, gePoint3{centre.x, centre.y, 0.0}, counterClockwise);
    DropLonePoint();
    return AddArc(start, e, arc.Bulge(), ToTypeWord(vdSpanType::Arc));
}

bool vdContour::BezierTo(const gePoint3& end, const gePoint2& control1, const gePoint2& control2)
{
    if (spans_.empty())
        return false;
    const gePoint3 start = EndPoint3D();
    DropLonePoint();
    return AddBezier(start, end, control1, control2);
}

// A line type is copied whole and has to meet the current end. Other spans are flattened and added
// as lines of kind 1 at z = 0. If a line is refused halfway, those already added stay.
bool vdContour::AppendSpanAsLines(const vdSpan* span, double tolerance)
{
    if (!span)
        return false;
    if (tolerance <= 0.0)
        tolerance = tolerance_;
    if (span->IsLineType())
        return AppendSpan(span->Clone());
    std::vector<gePoint2> points;
    bool ok = span->ForEachPoint(
        [&](const gePoint3& p, int, const vdSpan&, int) {
            points.push_back(p.XY());
            return true;
        },
        false, tolerance);
    if (!ok || points.empty())
        return false;
    if (spans_.empty())
        AppendPoint(gePoint3{points[0].x, points[0].y, 0.0});
    // Starts at 1 because the contour already ends where the span begins: either the point just
    // placed or the existing last end.
    for (std::size_t i = 1; i < points.size(); ++i)
        if (!LineTo(gePoint3{points[i].x, points[i].y, 0.0}, 1))
            return false;
    return true;
}

// A point with a DBL_MAX coordinate is unset and connects to nothing. Any other point connects to
// an empty contour.
bool vdContour::IsConnectedTo(const gePoint3& point) const
{
    if (point.x == DBL_MAX || point.y == DBL_MAX || point.z == DBL_MAX)
        return false;
    if (spans_.empty())
        return true;
    return point.IsCoincident(EndPoint3D(), tolerance_);
}

std::unique_ptr<vdSpan> vdContour::RemoveHead()
{
    if (spans_.empty())
        return nullptr;
    // Taken out before the node is removed, which would otherwise destroy the span. The caller
    // becomes its owner.
    std::unique_ptr<vdSpan> span = std::move(spans_.front());
    spans_.pop_front();
    InvalidateBoundingBox();
    return span;
}

std::unique_ptr<vdSpan> vdContour::RemoveTail()
{
    if (spans_.empty())
        return nullptr;
    std::unique_ptr<vdSpan> span = std::move(spans_.back());
    spans_.pop_back();
    InvalidateBoundingBox();
    return span;
}

// The position must refer to a span of this contour and is invalid afterwards.
std::unique_ptr<vdSpan> vdContour::RemoveAt(Position position)
{
    std::unique_ptr<vdSpan> span = std::move(*position);
    spans_.erase(position);
    InvalidateBoundingBox();
    return span;
}

bool vdContour::DeleteFirstSpan()
{
    // The returned span is not kept, so it is destroyed here.
    return RemoveHead() != nullptr;
}

bool vdContour::DeleteLastSpan()
{
    return RemoveTail() != nullptr;
}

// Also clears the link mark, while id, tolerance, open_ and guid_ stay as they were.
void vdContour::RemoveAll()
{
    spans_.clear();
    linked_ = false;
    InvalidateBoundingBox();
}

// Exchanges the owners and returns the old span. The new one is not tested for null or for meeting
// its neighbours; that is up to the caller.
std::unique_ptr<vdSpan> vdContour::SetSpanAt(Position position, std::unique_ptr<vdSpan> span)
{
    std::swap(*position, span);
    InvalidateBoundingBox();
    return span;
}

// Gives null when oldSpan is not held; newSpan is then destroyed with the parameter.
std::unique_ptr<vdSpan> vdContour::ReplaceSpan(const vdSpan* oldSpan, std::unique_ptr<vdSpan> newSpan)
{
    const Position position = Find(oldSpan);
    if (position == spans_.end())
        return nullptr;
    return SetSpanAt(position, std::move(newSpan));
}

bool vdContour::InsertBefore(Position position, std::unique_ptr<vdSpan> span)
{
    if (!span)
        return false;
    spans_.insert(position, std::move(span));
    return true;
}

// The end position is refused because there is nothing after it to insert before. On refusal the
// span is destroyed.
bool vdContour::InsertAfter(Position position, std::unique_ptr<vdSpan> span)
{
    if (!span || position == spans_.end())
        return false;
    spans_.insert(std::next(position), std::move(span));
    InvalidateBoundingBox();
    return true;
}
