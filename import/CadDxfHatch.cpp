#include "import/CadDxfHatch.h"

#include "geometry/vdContour.h"
#include "import/CadCurves.h"

#include <cmath>

namespace cad_detail {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The sweep from the start angle to the end angle in degrees, going the
// stored way round: (0, 360].
double SweepDegrees(double start, double end)
{
    double sweep = std::fmod(end - start, 360.0);
    if (sweep <= 0.0)
        sweep += 360.0;
    return sweep;
}

std::unique_ptr<vdContour> ArcPiece(const DxfHatchEdge& e, double tolerance)
{
    if (!(e.radius > 0.0))
        return nullptr;
    const double sweep = SweepDegrees(e.startDegrees, e.endDegrees);
    // A clockwise edge runs from the complement of its start angle,
    // clockwise.
    const double from = (e.counterClockwise ? e.startDegrees : 360.0 - e.startDegrees) * kPi / 180.0;
    const double signedSweep = (e.counterClockwise ? sweep : -sweep) * kPi / 180.0;
    auto piece = std::make_unique<vdContour>(-1, tolerance);
    // Two halves, so that a whole turn has distinct ends for each.
    const auto at = [&](double a) { return e.a + geVector2{std::cos(a), std::sin(a)} * e.radius; };
    const double bulge = std::tan(signedSweep / 8.0);
    if (!piece->AddArc2D(at(from), at(from + signedSweep / 2), bulge, 0) ||
        !piece->AddArc2D(at(from + signedSweep / 2), at(from + signedSweep), bulge, 0))
        return nullptr;
    return piece;
}

std::unique_ptr<vdContour> EllipsePiece(const DxfHatchEdge& e, double tolerance)
{
    const geVector2 u = e.b - gePoint2(0.0, 0.0);
    const geVector2 v = geVector2{-u.y, u.x} * e.ratio;
    if (!(u.LengthSq() > 0.0) || !(e.ratio > 0.0))
        return nullptr;
    // The stored values are angles; the curve's parameters follow from the
    // ratio.
    const auto parameter = [&](double degrees) {
        const double a = degrees * kPi / 180.0;
        return std::atan2(std::sin(a) / e.ratio, std::cos(a));
    };
    const double sweep = SweepDegrees(e.startDegrees, e.endDegrees);
    double t0 = parameter(e.counterClockwise ? e.startDegrees : 360.0 - e.startDegrees);
    double t1 = parameter(e.counterClockwise ? e.endDegrees : 360.0 - e.endDegrees);
    if (sweep >= 360.0) {
        t1 = t0 + (e.counterClockwise ? 2 * kPi : -2 * kPi);
    } else if (e.counterClockwise) {
        while (t1 <= t0)
            t1 += 2 * kPi;
    } else {
        while (t1 >= t0)
            t1 -= 2 * kPi;
    }
    auto piece = std::make_unique<vdContour>(-1, tolerance);
    if (!dz::import::AppendEllipticArc(*piece, e.a, u, v, t0, t1, tolerance) || piece->IsEmpty())
        return nullptr;
    return piece;
}

std::unique_ptr<vdContour> EdgePiece(const DxfHatchEdge& e, double tolerance)
{
    switch (e.kind) {
    case DxfHatchEdgeKind::line: {
        auto piece = std::make_unique<vdContour>(-1, tolerance);
        if (!piece->AddLine2D(e.a, e.b, 1) || piece->IsEmpty())
            return nullptr;
        return piece;
    }
    case DxfHatchEdgeKind::arc:
        return ArcPiece(e, tolerance);
    case DxfHatchEdgeKind::ellipse:
        return EllipsePiece(e, tolerance);
    case DxfHatchEdgeKind::spline:
        return dz::import::SplineToContour(e.spline, tolerance);
    }
    return nullptr;
}

// Joins the piece to the end of the path: turned when it is given the
// other way round, and after a bridging line when it does not touch.
bool Join(vdContour& path, std::unique_ptr<vdContour> piece, double tolerance)
{
    if (path.IsEmpty()) {
        for (auto& span : piece->Spans())
            path.AppendSpan(span->Clone());
        return true;
    }
    const gePoint2 end = path.EndPoint2D();
    if (!piece->StartPoint2D().IsCoincident(end, tolerance) && piece->EndPoint2D().IsCoincident(end, tolerance))
        piece->Reverse();
    if (!piece->StartPoint2D().IsCoincident(end, tolerance) && !path.LineTo(piece->StartPoint2D()))
        return false;
    // The piece starts where the path ends, to the last bit.
    piece->GetFirstSpan()->SetStartPoint3D(path.EndPoint3D());
    for (auto& span : piece->Spans())
        if (!path.AppendSpan(span->Clone()))
            return false;
    return true;
}

void Close(vdContour& path, double tolerance)
{
    const gePoint2 start = path.StartPoint2D();
    if (path.EndPoint2D().IsCoincident(start, tolerance)) {
        path.GetLastSpan()->SetEndPoint3D(path.StartPoint3D());
        path.InvalidateBoundingBox();
    } else {
        path.LineTo(start);
    }
}

} // namespace

std::unique_ptr<vdContour> HatchLoopPath(const DxfHatchLoop& loop, double tolerance)
{
    auto path = std::make_unique<vdContour>(-1, tolerance);
    if (loop.polyline) {
        const std::vector<CadVertex>& v = loop.vertices;
        for (std::size_t k = 0; k < v.size(); ++k) {
            const CadVertex& a = v[k];
            const CadVertex& b = v[(k + 1) % v.size()];
            const gePoint2 s{a.x, a.y}, e{b.x, b.y};
            if (s.IsCoincident(e, tolerance))
                continue;
            const bool ok = a.bulge == 0.0 ? path->AddLine2D(s, e, 1) : path->AddArc2D(s, e, a.bulge, 0);
            if (!ok)
                return nullptr;
        }
    } else {
        for (const DxfHatchEdge& edge : loop.edges)
            if (auto piece = EdgePiece(edge, tolerance); piece && !piece->IsEmpty())
                if (!Join(*path, std::move(piece), tolerance))
                    return nullptr;
    }
    if (path->IsEmpty() || path->IsSinglePoint())
        return nullptr;
    Close(*path, tolerance);
    return path;
}

} // namespace cad_detail
