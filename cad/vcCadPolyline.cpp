/*
 * Grows a contour by one point per call and stores and clones it as an object of its own type.
 * LineTo, BezierTo and ArcTo differ only in the segment drawer they hand to Extend, which makes
 * the contour when needed and finds the point to draw from.
 */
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
    // A contour that exists but could not be copied fails the whole clone; a polyline without one
    // still clones.
    if (contour_ && !copy)
        return nullptr;
    auto clone = std::make_unique<vcCadPolyline>(std::move(copy));
    clone->CopyAttributes(this);
    return clone;
}

bool vcCadPolyline::Extend(const gePoint2& point,
                           const std::function<bool(vdContour&, const gePoint3& from, const gePoint3& to)>& draw)
{
    const gePoint3 to{point.x, point.y, 0.0};
    InvalidateBounds();
    if (!contour_)
        // Id -1; the tolerance follows the document's units.
        contour_ = std::make_unique<vdContour>(0.0);
    // The first point only marks the start, so the drawer is not called and a bulge given with it
    // has no effect.
    if (contour_->IsEmpty())
        return contour_->AppendPoint(to);
    gePoint3 from;
    if (contour_->IsSinglePoint()) {
        from = contour_->GetFirstSpan()->Start();
        contour_->DeleteFirstSpan();
    } else {
        from = contour_->GetLastSpan()->End();
    }
    return draw(*contour_, from, to);
}

bool vcCadPolyline::LineTo(const gePoint2& point)
{
    return Extend(point, [](vdContour& c, const gePoint3& from, const gePoint3& to) { return c.AddLine(from, to, 1); });
}

bool vcCadPolyline::BezierTo(const gePoint2& point)
{
    return Extend(point, [](vdContour& c, const gePoint3& from, const gePoint3& to) {
        const gePoint2 a = from.XY();
        const gePoint2 b = to.XY();
        // From (0, 0) to (10, 0) the control points land at (3.33, 0) and (6.66, 0), on the chord
        // itself, so the curve starts out straight.
        return c.AddBezier(from, to, ParameterPoint(a, b, kFirstControlShare), ParameterPoint(a, b, kSecondControlShare));
    });
}

bool vcCadPolyline::ArcTo(const gePoint2& point, double bulge)
{
    return Extend(point, [bulge](vdContour& c, const gePoint3& from, const gePoint3& to) {
        return c.AddArc(from, to, bulge, 0);
    });
}
