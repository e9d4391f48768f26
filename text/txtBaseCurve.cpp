/*
 * Keeps a contour together with its flattened points and segment lengths, so that text can be
 * placed by distance along it. Whatever sets the contour calls Rebuild, which flattens it and
 * passes the points on to ComputeLengths. Transform moves contour and points alike and only
 * measures the lengths again.
 */
#include "text/txtBaseCurve.h"

#include "geometry/vdContour.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "text/txtCurveWalker.h"

IMPLEMENT_SERIAL(txtBaseCurve, CObject, 1)

namespace {
// The straight base line's own tolerance; it flattens at ten times this.
constexpr double kLineTolerance = 0.001;
// Base curves flatten coarser than their contour's own tolerance.
constexpr double kFlatteningFactor = 10.0;
} // namespace

txtBaseCurve::txtBaseCurve() = default;

txtBaseCurve::txtBaseCurve(const gePoint2& start, const gePoint2& end)
{
    auto contour = std::make_unique<vdContour>(-1, kLineTolerance);
    // The contour is kept only when both steps succeed; otherwise the curve stays empty and
    // Rebuild leaves it without points.
    if (contour->AppendPoint(start) && contour->LineTo(end))
        contour_ = std::move(contour);
    Rebuild();
}

txtBaseCurve::txtBaseCurve(const vdContour* contour)
{
    if (contour && !contour->IsEmpty())
        contour_ = contour->Clone();
    Rebuild();
}

txtBaseCurve::~txtBaseCurve() = default;

void txtBaseCurve::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << std::int32_t{1};
        ar.WriteObject(contour_.get());
        return;
    }
    dz::platform::ReadVersion(ar, 1, 1, "txtBaseCurve::Serialize");
    contour_ = ar.ReadOwned<vdContour>();
    Rebuild();
}

std::unique_ptr<txtBaseCurve> txtBaseCurve::Clone() const
{
    return std::make_unique<txtBaseCurve>(contour_.get());
}

bool txtBaseCurve::HasContour() const
{
    return contour_ && !contour_->IsEmpty();
}

bool txtBaseCurve::Rebuild()
{
    points_.clear();
    lengths_.clear();
    total_ = 0.0;
    if (!HasContour())
        return false;
    std::vector<gePoint2> points;
    // The returned count, not the vector's size, says how many points are valid, hence the resize
    // below.
    const int count = contour_->Flatten(points, contour_->Tolerance() * kFlatteningFactor);
    if (count < 2)
        return false;
    points.resize(static_cast<std::size_t>(count));
    points_ = std::move(points);
    ComputeLengths();
    return true;
}

void txtBaseCurve::ComputeLengths()
{
    lengths_.clear();
    total_ = 0.0;
    // There is one length fewer than points. For (0,0), (3,4), (3,4) the lengths are 5 and 1e-10:
    // the repeated point still gets a segment, so lengths and points keep matching indices.
    for (std::size_t i = 1; i < points_.size(); ++i) {
        double length = (points_[i] - points_[i - 1]).Length();
        if (length < kShortestSegment)
            length = kZeroSegmentLength;
        lengths_.push_back(length);
        total_ += length;
    }
}

void txtBaseCurve::Transform(const geMatrix3& m)
{
    if (contour_)
        contour_->Transform(m);
    // The points are moved rather than flattened anew, so their number stays the same under any
    // scale.
    for (gePoint2& point : points_)
        point = m * point;
    ComputeLengths();
}

gePoint2 txtBaseCurve::GetStartPoint() const
{
    return points_.empty() ? gePoint2{} : points_.front();
}

gePoint2 txtBaseCurve::GetEndPoint() const
{
    return points_.empty() ? gePoint2{} : points_.back();
}

gePoint2 txtBaseCurve::GetMiddlePoint() const
{
    if (points_.empty())
        return {};
    txtCurveWalker walker(this, 0.0, txtCurveWalker::kAnchorMiddle);
    return walker.GetPoint();
}
