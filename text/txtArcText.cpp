/*
 * Bends the base curve of a text block into a circular arc and places the handles by which it is
 * dragged. The arc is held as a signed radius, where 0 means a straight line, a centre, a
 * reference point at the middle of the arc and a flag for text hanging below its curve. DragHandle
 * brings the cursor into the block's coordinates and passes it to Bend, Rotate, SetRadiusTo or
 * MoveTo, which change the arc, the block's curve or both. Measure reads the block afresh, so a
 * Frame taken before a change is out of date after it.
 */
#include "text/txtArcText.h"

#include "geometry/geBox2.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdContour.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "text/txtArchiveCopy.h"
#include "text/txtBaseCurve.h"
#include "text/txtBlock.h"
#include "text/txtLine.h"
#include "text/txtStoredValues.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

IMPLEMENT_SERIAL(txtArcText, CObject, 1)

namespace {

constexpr double kPi = std::numbers::pi;
// The share of the circle a text may span at most.
constexpr double kMostCircleShare = 0.999;
// The radius is kept this much above the length of the text / 2 pi.
constexpr double kRadiusMargin = 1.001;
// The chord of the arc polygon strays at most this share of a line height.
constexpr double kChordShare = 0.001;
// No arc step is larger than this, whatever the tolerance allows.
constexpr double kLargestStep = kPi / 20.0;
// Points closer than these count as the same for the drags.
constexpr double kSamePoint = 1e-6;
constexpr double kRotationCentreReach = 0.00001;
constexpr double kSmallestTurnDegrees = 1e-6;
constexpr double kDragStartReach = 1e-9;
constexpr double kConstrainStepDegrees = 15.0;

geVector2 Unit(const geVector2& v)
{
    const double length = v.Length();
    return length > 0.0 ? v / length : geVector2{0.0, 0.0};
}

// A quarter turn counter-clockwise: (1, 0) gives (0, 1), the upper side of a text that runs to the
// right.
geVector2 LeftNormal(const geVector2& v)
{
    return Unit(geVector2{-v.y, v.x});
}

gePoint2 Midpoint(const gePoint2& a, const gePoint2& b)
{
    return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
}

dz::text::StoredValuesFault CheckValues(double radius, double reserved, const gePoint2& centre,
                                        const gePoint2& reference)
{
    return dz::text::CheckStoredValues({radius, centre.x, centre.y, reference.x, reference.y}, {reserved});
}

// The circle through three points; nothing when they lie in a line.
std::optional<std::pair<gePoint2, double>> CircleThrough(const gePoint2& a, const gePoint2& b, const gePoint2& c)
{
    // d is four times the signed area of the triangle, so it is near 0 for points in a line. For
    // (0, 0), (1, 1) and (2, 0) it is -4, which gives the centre (1, 0) and the radius 1.
    const double d = 2.0 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    if (std::fabs(d) < 1e-12)
        return std::nullopt;
    const double a2 = a.x * a.x + a.y * a.y;
    const double b2 = b.x * b.x + b.y * b.y;
    const double c2 = c.x * c.x + c.y * c.y;
    const gePoint2 centre{(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
                          (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d};
    const double radius = (a - centre).Length();
    if (!std::isfinite(radius))
        return std::nullopt;
    return std::make_pair(centre, radius);
}

// The point's foot on the line through a and b.
gePoint2 FootOnLine(const gePoint2& p, const gePoint2& a, const gePoint2& b)
{
    const geVector2 d = b - a;
    const double lengthSq = d.LengthSq();
    if (lengthSq == 0.0)
        return a;
    return a + d * (DotProduct(p - a, d) / lengthSq);
}

double DirectionDegrees(const geVector2& v)
{
    return std::atan2(v.y, v.x) * 180.0 / kPi;
}

// Half-way rounds away from zero, as the constrained turn asks.
double RoundToStep(double degrees, double step)
{
    return std::round(degrees / step) * step;
}

} // namespace

// Measurements of the block in its own coordinates, before its matrix. Height and width start at
// 1, so a block without lines still has a size to reckon with.
struct txtArcText::Frame {
    bool hasLines = false;
    double h = 1.0;
    double width = 1.0;
    gePoint2 start;   // S: the first line's start
    gePoint2 end;     // E: the first line's end
    gePoint2 first;   // F: the base curve's first point
    gePoint2 last;    // L: the base curve's last point
    gePoint2 middle;  // the midpoint of F and L
    geVector2 up{0.0, 1.0};
};

txtArcText::txtArcText() = default;

txtArcText::txtArcText(txtBlock* block) : block_(block)
{
    if (!block_ || block_->GetLineCount() == 0)
        return;
    invalid_ = false;
    const txtBaseCurve* curve = block_->GetBaseCurve();
    if (curve && !curve->Points().empty())
        centre_ = reference_ = Midpoint(curve->GetStartPoint(), curve->GetEndPoint());
}

txtArcText::~txtArcText() = default;

// Storing checks the values before the first byte goes out. Loading reads into locals and sets the
// members after the check, so refused data leaves the arc as it was. The order is version, radius,
// reserved value, below flag, centre, reference.
void txtArcText::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        dz::text::RequireStoredValues(CheckValues(radius_, reserved_, centre_, reference_), "txtArcText");
        ar << std::int32_t{1} << radius_ << reserved_ << static_cast<std::uint8_t>(below_ ? 1 : 0) << centre_.x
           << centre_.y << reference_.x << reference_.y;
        return;
    }
    dz::platform::ReadVersion(ar, 1, 1, "txtArcText::Serialize");
    double values[2] = {};
    std::uint8_t below = 0;
    double points[4] = {};
    ar >> values[0] >> values[1] >> below;
    for (double& value : points)
        ar >> value;
    const gePoint2 centre{points[0], points[1]};
    const gePoint2 reference{points[2], points[3]};
    dz::text::RequireStoredValues(CheckValues(values[0], values[1], centre, reference), "txtArcText");
    radius_ = values[0];
    reserved_ = values[1];
    below_ = below != 0;
    centre_ = centre;
    reference_ = reference;
    invalid_ = false;
    cachedLineHeight_ = -1.0;
}

std::unique_ptr<txtArcText> txtArcText::Copy() const
{
    // Loading clears invalid_, so the flag is carried over separately. block_ is not among the
    // stored values, so the copy needs SetBlock before it can measure a text.
    auto copy = txt::detail::CopyThroughArchive(*this);
    if (copy)
        copy->invalid_ = invalid_;
    return copy;
}

bool txtArcText::HasStorableValues() const
{
    return CheckValues(radius_, reserved_, centre_, reference_) == dz::text::StoredValuesFault::kNone;
}

void txtArcText::SetBlock(txtBlock* block)
{
    block_ = block;
    cachedLineHeight_ = -1.0;
}

double txtArcText::LineHeight()
{
    if (cachedLineHeight_ > 0.0)
        return cachedLineHeight_;
    if (!block_ || block_->GetLineCount() == 0) {
        cachedLineHeight_ = 0.0;
        return 1.0;
    }
    cachedLineHeight_ = block_->GetLine(0)->GetHeight();
    return cachedLineHeight_;
}

double txtArcText::FirstLineDistance()
{
    return below_ ? LineHeight() : 0.0;
}

txtArcText::Frame txtArcText::Measure()
{
    Frame f;
    f.h = LineHeight();
    if (!block_)
        return f;
    if (const txtBaseCurve* curve = block_->GetBaseCurve(); curve && !curve->Points().empty()) {
        f.first = curve->GetStartPoint();
        f.last = curve->GetEndPoint();
        f.middle = Midpoint(f.first, f.last);
    }
    f.hasLines = block_->GetLineCount() > 0;
    if (!f.hasLines)
        return f;
    const double w = block_->GetLine(0)->GetWidth();
    f.width = w > 0.0 ? w : f.h;
    f.start = block_->GetLineStartPoint(0);
    f.end = block_->GetLineEndPoint(0);
    // On an arc, up points away from the centre. On a straight line it is the left side of the
    // text, or the right side for a hanging text, which becomes the outward side once that text is
    // bent.
    if (radius_ != 0.0) {
        f.up = Unit(reference_ - centre_);
    } else {
        f.up = LeftNormal(f.end - f.start);
        if (below_)
            f.up = -f.up;
    }
    return f;
}

double txtArcText::MinimumRadius()
{
    // A text 62.83 long needs a radius of about 10.01, which makes the circle 0.1 percent longer
    // than the text.
    return Measure().width * kRadiusMargin / (2.0 * kPi);
}

// A handle that does not exist in the present state comes back as a default point, which callers
// test with IsInvalid. At either end of an arc the rotate handle stands one line height farther
// from the centre than the radius handle.
gePoint2 txtArcText::HandleInBlock(int kind, const Frame& f) const
{
    const bool arc = radius_ != 0.0;
    const auto outward = [this](const gePoint2& p) { return Unit(p - centre_); };
    switch (kind) {
    case kBendUp:
        if (below_)
            return {};
        return reference_ + f.up * f.h;
    case kBendDown:
        if (!below_ && radius_ > 0.0)
            return {};
        return (arc || below_) ? reference_ + f.up * f.h : reference_;
    case kRotateStart:
    case kRotateEnd: {
        if (!arc)
            return {};
        const gePoint2 p = kind == kRotateStart ? f.start : f.end;
        return below_ ? p : p + outward(p) * f.h;
    }
    case kRadiusStart:
    case kRadiusEnd: {
        if (!arc)
            return {};
        const gePoint2 p = kind == kRadiusStart ? f.start : f.end;
        return below_ ? p - outward(p) * f.h : p;
    }
    case kMove: {
        if (radius_ < 0.0)
            return {};
        const geVector2 v = arc ? Unit(reference_ - centre_) : LeftNormal(f.end - f.start);
        return reference_ + v * (f.h / 2.0);
    }
    default:
        return {};
    }
}

gePoint2 txtArcText::GetHandlePoint(int kind)
{
    if (invalid_ || !block_)
        return {};
    const gePoint2 p = HandleInBlock(kind, Measure());
    if (p.IsInvalid() || !block_->HasMatrix())
        return p;
    return block_->GetMatrix() * p;
}

bool txtArcText::HitTestHandle(const gePoint2& point, double tolerance, int& kind, gePoint2& position)
{
    kind = kNoHandle;
    if (invalid_ || !block_ || point.IsInvalid())
        return false;
    const bool oneLine = block_->GetLineCount() == 1;
    // A block with several lines offers only the move handle. The kinds are tried in numeric
    // order, so the lower one wins where two handles lie within the tolerance.
    for (int k = oneLine ? kBendUp : kMove; k <= kMove; ++k) {
        const gePoint2 p = GetHandlePoint(k);
        if (!p.IsInvalid() && (p - point).Length() <= tolerance) {
            kind = k;
            position = p;
            return true;
        }
    }
    return false;
}

geBox2 txtArcText::GetBounds()
{
    geBox2 box;
    for (int k = kBendUp; k <= kRadiusEnd; ++k) {
        const gePoint2 p = GetHandlePoint(k);
        if (!p.IsInvalid())
            box.Merge(p);
    }
    return box;
}

void txtArcText::Move(const geVector2& v)
{
    if (!centre_.IsInvalid())
        centre_ += v;
    if (!reference_.IsInvalid())
        reference_ += v;
}

void txtArcText::RebuildCurve()
{
    if (invalid_ || !block_)
        return;
    const Frame f = Measure();
    const double h = f.h;
    const double w = f.width;
    const auto straight = [&] {
        geVector2 d = Unit(f.end - f.start);
        if (d.LengthSq() == 0.0 || !f.hasLines)
            d = geVector2{1.0, 0.0};
        block_->SetBaseCurve(
            std::make_unique<txtBaseCurve>(reference_ - d * (w / 2.0), reference_ + d * (w / 2.0)));
    };
    if (radius_ == 0.0) {
        straight();
        return;
    }
    // The radius is raised to the minimum with its sign kept. The reference point may then lie off
    // the circle, but the arc below uses only its direction from the centre.
    const double minimum = w * kRadiusMargin / (2.0 * kPi);
    if (radius_ > 0.0 && radius_ < minimum)
        radius_ = minimum;
    else if (radius_ < 0.0 && radius_ > -minimum)
        radius_ = -minimum;
    const double r = std::fabs(radius_);
    const double spanned = std::min(w / (2.0 * kPi * r), kMostCircleShare) * 2.0 * kPi;
    const double tolerance = h * kChordShare;
    // A tolerance above the diameter would put acos outside its domain.
    const double cosine = std::clamp((r - tolerance) / r, -1.0, 1.0);
    // A chord over the angle t strays from the arc by r(1 - cos(t/2)), which is solved for t. With
    // r = 10 and h = 1 this gives 0.0283, so a text 20 wide spans 2 radians in 71 steps.
    const double limit = std::min(2.0 * std::acos(cosine), kLargestStep);
    const double steps = limit > 0.0 ? std::ceil(spanned / limit) : 0.0;
    // One step or none is a straight line; written as a negation, the test also catches NaN. Past
    // it there are at least two steps, so halfCount is not 0.
    if (!(steps > 1.0)) {
        straight();
        return;
    }
    // Each side of the middle gets the same number of steps, so a vertex falls on the middle: 71
    // steps become 35 on each side. The cap keeps the cast within int.
    const int halfCount = static_cast<int>(std::min(steps, 1e6)) / 2;
    const double step = (spanned / 2.0) / halfCount;
    const double middle = std::atan2(reference_.y - centre_.y, reference_.x - centre_.x);
    // Text above the curve runs clockwise and reads from left to right at the top of the circle;
    // text below it runs counter-clockwise and does so at the bottom.
    double angle = below_ ? middle - spanned / 2.0 : middle + spanned / 2.0;
    const double turn = below_ ? step : -step;
    auto contour = std::make_unique<vdContour>(-1, h * kChordShare);
    contour->AppendPoint(gePoint2{centre_.x + r * std::cos(angle), centre_.y + r * std::sin(angle)});
    for (int i = 0; i < 2 * halfCount; ++i) {
        angle += turn;
        contour->LineTo(gePoint2{centre_.x + r * std::cos(angle), centre_.y + r * std::sin(angle)});
    }
    block_->SetBaseCurve(std::make_unique<txtBaseCurve>(contour.get()));
}

void txtArcText::Straighten()
{
    // Measured first, because up depends on the radius and the flag that are cleared next. For a
    // hanging text the line moves one line height to its feet, and the text stands on it from then
    // on.
    const Frame f = Measure();
    radius_ = 0.0;
    centre_ = reference_ = f.middle;
    if (below_) {
        centre_ = reference_ = f.middle + f.up * f.h;
        below_ = false;
    }
    RebuildCurve();
}

gePoint2 txtArcText::Bend(int kind, const gePoint2& cursor)
{
    if (cursor.IsInvalid()) {
        if (kind == kBendUp)
            below_ = false;
        Straighten();
        return HandleInBlock(kind, Measure());
    }
    if (kind == kBendDown && radius_ == 0.0 && !below_) {
        // The text hangs under its base line from now on; the base line
        // moves up by a line height so that the text stays where it was.
        below_ = true;
        const Frame f = Measure();
        const geVector2 lift = -(f.up * f.h);
        block_->MoveBaseCurve(lift);
    }
    Frame f = Measure();
    const bool arc = radius_ != 0.0;
    const gePoint2 origin = arc ? centre_ : reference_;
    const geVector2 direction = arc ? Unit(reference_ - centre_) : f.up;
    // Only the cursor's part along the axis of the text counts; sideways movement is ignored. The
    // handle stands one line height beyond the curve, so that height is taken off again.
    const double along = std::clamp(DotProduct(cursor - origin, direction), 0.0, kLongestProjection);
    gePoint2 p = origin + direction * along - f.up * f.h;

    const gePoint2 a = kind == kBendUp ? f.start : f.first;
    const gePoint2 b = kind == kBendUp ? f.end : f.last;
    // Positive means that p lies left of the way from a to b: for (0, 0), (10, 0) and p = (5, 2)
    // it is 20. Bending up needs that side, bending down the other; on the line itself the text
    // becomes straight.
    const double side = CrossProduct(b - a, p - a);
    const bool onItsSide = kind == kBendUp ? side > 0.0 : side < 0.0;
    if (!onItsSide) {
        if (kind == kBendUp)
            below_ = false;
        Straighten();
        return HandleInBlock(kind, Measure());
    }
    // The width divided by pi is the diameter of a circle as long as the text, so p goes no
    // farther than a closed circle allows.
    const double reach = f.width / kPi;
    if ((p - f.middle).Length() > reach)
        p = f.middle + f.up * reach;
    const auto circle = CircleThrough(a, p, b);
    if (!circle) {
        if (kind == kBendUp)
            below_ = false;
        Straighten();
        return HandleInBlock(kind, Measure());
    }
    reference_ = p;
    centre_ = circle->first;
    radius_ = std::max(circle->second, f.width * kRadiusMargin / (2.0 * kPi));
    RebuildCurve();
    // The bent text keeps its start on the line its ends lay on before.
    const gePoint2 moved = kind == kBendUp ? block_->GetLineStartPoint(0) : block_->GetBaseCurve()->GetStartPoint();
    if (!moved.IsInvalid()) {
        const geVector2 shift = FootOnLine(moved, a, b) - moved;
        block_->MoveBaseCurve(shift);
    }
    // The radius may have been raised to the minimum, so the reference point is put back on the
    // circle.
    reference_ = centre_ + Unit(reference_ - centre_) * radius_;
    return HandleInBlock(kind, Measure());
}

void txtArcText::Rotate(int kind, const gePoint2& cursor, bool constrain)
{
    if (radius_ == 0.0 || cursor.IsInvalid() || (cursor - centre_).Length() < kRotationCentreReach)
        return;
    const gePoint2 handle = HandleInBlock(kind, Measure());
    if (handle.IsInvalid())
        return;
    double angle = DirectionDegrees(cursor - centre_) - DirectionDegrees(handle - centre_);
    // The difference of two directions can pass half a turn: from 170 to -170 it is -340 and
    // becomes 20.
    while (angle > 180.0)
        angle -= 360.0;
    while (angle <= -180.0)
        angle += 360.0;
    if (std::fabs(angle) < kSmallestTurnDegrees)
        return;
    if (constrain) {
        // The direction of the middle is rounded, not the turn: at 80 degrees a turn of 7 gives
        // 87, rounded to 90, so the turn becomes 10.
        const double middle = DirectionDegrees(reference_ - centre_);
        angle = RoundToStep(middle + angle, kConstrainStepDegrees) - middle;
    }
    // Curve and reference point turn by the same matrix and stay together. The curve is changed
    // directly, so the block's bounds are invalidated here as well.
    const geMatrix3 turn = dz::geometry::RotationMatrix2D(centre_, angle);
    if (block_->baseCurve_)
        block_->baseCurve_->Transform(turn);
    block_->InvalidateBounds();
    reference_ = turn * reference_;
}

void txtArcText::SetRadiusTo(const gePoint2& cursor)
{
    if (radius_ == 0.0 || cursor.IsInvalid() || (cursor - centre_).Length() < kSamePoint)
        return;
    // Taken before the radius changes: the centre stays, and the middle of the arc keeps its
    // direction.
    const geVector2 direction = Unit(reference_ - centre_);
    radius_ = std::max((cursor - centre_).Length(), MinimumRadius());
    reference_ = centre_ + direction * radius_;
    RebuildCurve();
}

void txtArcText::MoveTo(const gePoint2& cursor, bool constrain, const gePoint2& dragStart)
{
    const gePoint2 handle = HandleInBlock(kMove, Measure());
    if (cursor.IsInvalid() || handle.IsInvalid() || (cursor - handle).Length() < kSamePoint)
        return;
    geVector2 move = cursor - handle;
    if (constrain && !dragStart.IsInvalid() && (cursor - dragStart).Length() > kDragStartReach) {
        // The whole drag from its start decides the axis, and x wins a tie. From (0, 0) to (10, 3)
        // the target is (10, 0), wherever the handle stands now.
        geVector2 total = cursor - dragStart;
        if (std::fabs(total.x) >= std::fabs(total.y))
            total.y = 0.0;
        else
            total.x = 0.0;
        move = (dragStart + total) - handle;
    }
    block_->MoveBaseCurve(move);
}

gePoint2 txtArcText::DragHandle(int kind, const gePoint2& cursor, bool constrain, const gePoint2& dragStart)
{
    if (invalid_ || !block_)
        return {};
    gePoint2 c = cursor;
    gePoint2 start = dragStart;
    if (block_->HasMatrix()) {
        if (!c.IsInvalid())
            c = block_->GetInverseMatrix() * c;
        if (!start.IsInvalid())
            start = block_->GetInverseMatrix() * start;
    }
    gePoint2 result;
    switch (kind) {
    case kBendUp:
    case kBendDown:
        result = Bend(kind, c);
        break;
    case kRotateStart:
    case kRotateEnd:
        if (radius_ == 0.0)
            return {};
        Rotate(kind, c, constrain);
        result = HandleInBlock(kind, Measure());
        break;
    case kRadiusStart:
    case kRadiusEnd:
        if (radius_ == 0.0)
            return {};
        SetRadiusTo(c);
        result = HandleInBlock(kind, Measure());
        break;
    case kMove:
        MoveTo(c, constrain, start);
        result = HandleInBlock(kind, Measure());
        break;
    default:
        return {};
    }
    block_->RecomputeBounds();
    // The result is where the handle stands after the limits and rounding, which need not be under
    // the cursor.
    if (result.IsInvalid() || !block_->HasMatrix())
        return result;
    return block_->GetMatrix() * result;
}
