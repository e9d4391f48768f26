#include "cad/vcCadPolyline.h"

#include "geometry/vdContour.h"
#include "platform/CArchive.h"

IMPLEMENT_SERIAL(vcCadPolyline, vcCadContour, 1)

namespace {
constexpr std::int32_t kPolylineVersion = 1;
// A straight Bezier curve has its control points at these shares of the
// chord, so that the user can bend it later.
constexpr double kFirstControlShare = 0.333;
constexpr double kSecondControlShare = 0.666;
} // namespace

void vcCadPolyline::Serialize(CArchive& ar)
{
    vcCadContour::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kPolylineVersion;
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version != kPolylineVersion)
        throw StringException("vcCadPolyline::Serialize - wrong version");
}

std::unique_ptr<vcCadObject> vcCadPolyline::Clone() const
{
    std::unique_ptr<vdContour> copy = contour_ ? contour_->Clone() : nullptr;
    if (contour_ && !copy)
        return nullptr;
    auto clone = std::make_unique<vcCadPolyline>(std::move(copy));
    clone->CopyAttributes(this);
    return clone;
}

bool vcCadPolyline::StartAt(const gePoint2& point, bool& started, gePoint3& from)
{
    started = false;
    if (!contour_) {
        // Id -1; the tolerance follows the document's units.
        contour_ = std::make_unique<vdContour>(0.0);
        started = true;
        InvalidateBounds();
        return contour_->AppendPoint(gePoint3{point.x, point.y, 0.0});
    }
    if (contour_->IsSinglePoint()) {
        from = contour_->GetFirstSpan()->Start();
        contour_->DeleteFirstSpan();
    } else if (contour_->IsEmpty()) {
        started = true;
        InvalidateBounds();
        return contour_->AppendPoint(gePoint3{point.x, point.y, 0.0});
    } else {
        from = contour_->GetLastSpan()->End();
    }
    return true;
}

bool vcCadPolyline::LineTo(const gePoint2& point)
{
    bool started = false;
    gePoint3 from;
    const bool ok = StartAt(point, started, from);
    if (started || !ok)
        return ok;
    InvalidateBounds();
    return contour_->AddLine(from, gePoint3{point.x, point.y, 0.0}, 1);
}

bool vcCadPolyline::BezierTo(const gePoint2& point)
{
    bool started = false;
    gePoint3 from;
    const bool ok = StartAt(point, started, from);
    if (started || !ok)
        return ok;
    InvalidateBounds();
    const gePoint2 a = from.XY();
    return contour_->AddBezier(from, gePoint3{point.x, point.y, 0.0}, ParameterPoint(a, point, kFirstControlShare),
                               ParameterPoint(a, point, kSecondControlShare));
}

bool vcCadPolyline::ArcTo(const gePoint2& point, double bulge)
{
    bool started = false;
    gePoint3 from;
    const bool ok = StartAt(point, started, from);
    if (started || !ok)
        return ok;
    InvalidateBounds();
    return contour_->AddArc(from, gePoint3{point.x, point.y, 0.0}, bulge, 0);
}
