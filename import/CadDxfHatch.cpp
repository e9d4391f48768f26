#include "import/CadDxfHatch.h"

#include "geometry/vdContour.h"
#include "geometry/vdZeroLength.h"
#include "import/CadAngles.h"
#include "import/CadCurves.h"
#include "import/CadImportMemory.h"

#include <algorithm>
#include <cmath>

using dz::geometry::kZeroLineLength;

namespace cad_detail {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The sweep from the start angle to the end angle in degrees, going the
// stored way round: (0, 360].
double SweepDegrees(double start, double end)
{
    double sweep = std::fmod(dz::import::OneTurnDegrees(end) - dz::import::OneTurnDegrees(start), 360.0);
    if (sweep <= 0.0)
        sweep += 360.0;
    return sweep;
}

std::unique_ptr<vdContour> ArcPiece(const DxfHatchEdge& e, double tolerance)
{
    // An arc of a radius of 0 or less, or one whose every point is one at
    // the shortest line a contour holds, has no shape.
    if (!(e.radius > kZeroLineLength))
        return nullptr;
    const double sweep = SweepDegrees(e.startDegrees, e.endDegrees);
    // A clockwise edge runs from the complement of its start angle,
    // clockwise.
    const double start = dz::import::OneTurnDegrees(e.startDegrees);
    const double from = dz::import::DegreesToRadians(e.counterClockwise ? start : 360.0 - start);
    const double signedSweep = (e.counterClockwise ? sweep : -sweep) * dz::import::kRadiansPerDegree;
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
    // No major axis, or a minor one of no length (a ratio of 0 or less, or
    // one that flattens the ellipse onto its major axis): no shape.
    if (!(e.ratio > 0.0) || !(v.Length() > kZeroLineLength))
        return nullptr;
    // The stored values are angles; the curve's parameters follow from the
    // ratio.
    const auto parameter = [&](double degrees) {
        const double turn = dz::import::OneTurnDegrees(degrees);
        const double a = dz::import::DegreesToRadians(e.counterClockwise ? turn : 360.0 - turn);
        return std::atan2(std::sin(a) / e.ratio, std::cos(a));
    };
    const double sweep = SweepDegrees(e.startDegrees, e.endDegrees);
    double t0 = parameter(e.startDegrees);
    double t1 = parameter(e.endDegrees);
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
        // A line of no length is a point, which the loop leaves out.
        auto piece = std::make_unique<vdContour>(-1, tolerance);
        piece->AddLine2D(e.a, e.b, 1);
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


// Reads a hatch's boundary paths in order, each pair where it is due, then
// its pattern.
class HatchParser {
public:
    HatchParser(const DxfPairs& pairs, const HatchWorkCheck& check) : pairs_(pairs), at_(pairs), check_(check) {}

    DxfHatchRecord Parse()
    {
        DxfHatchRecord hatch;
        long long fill = 0;
        if (at_.SeekCode(70) && at_.Integer(70, fill))
            hatch.solid = (fill & 1) != 0;
        long long loops = 0;
        if (!at_.SeekCode(91) || !at_.Integer(91, loops))
            return hatch;
        for (long long i = 0; i < loops && !at_.AtEnd(); ++i) {
            DxfHatchLoop loop;
            if (!Loop(loop))
                return hatch;
            hatch.loops.push_back(std::move(loop));
        }
        Pattern(hatch);
        return hatch;
    }

private:
    bool Loop(DxfHatchLoop& loop)
    {
        long long flags = 0;
        if (!at_.Integer(92, flags))
            return false;
        loop.flags = static_cast<int>(flags);
        loop.polyline = (flags & kHatchPathPolyline) != 0;
        const bool ok = loop.polyline ? Polyline(loop) : Edges(loop);
        if (!ok)
            return false;
        // The source objects the path came from.
        long long sources = 0;
        if (at_.Integer(97, sources))
            for (long long i = 0; i < sources && at_.Code() == 330; ++i)
                at_.Skip();
        return true;
    }

    bool Polyline(DxfHatchLoop& loop)
    {
        long long bulges = 0, closed = 0, count = 0;
        if (!at_.Integer(72, bulges))
            return false;
        at_.Integer(73, closed);  // a boundary path is closed whatever it says
        if (!at_.Integer(93, count))
            return false;
        // Two pairs a vertex at the least.
        if (!Reserve(loop.vertices, count, 2))
            return false;
        for (long long i = 0; i < count; ++i) {
            CadVertex v;
            gePoint2 p;
            if (!at_.Point(10, p))
                return false;
            v.x = p.x;
            v.y = p.y;
            if (bulges != 0)
                at_.Real(42, v.bulge);
            loop.vertices.push_back(v);
        }
        return true;
    }

    bool Edges(DxfHatchLoop& loop)
    {
        long long count = 0;
        if (!at_.Integer(93, count))
            return false;
        // A line edge, the shortest, is five pairs.
        if (!Reserve(loop.edges, count, 5))
            return false;
        for (long long i = 0; i < count; ++i) {
            if ((i + 1) % kHatchEdgesPerCheck == 0 && !Ask(0))
                return false;
            long long type = 0;
            DxfHatchEdge edge;
            bool ok = at_.Integer(72, type);
            if (ok && type == 1) {
                edge.kind = DxfHatchEdgeKind::line;
                ok = at_.Point(10, edge.a) && at_.Point(11, edge.b);
            } else if (ok && (type == 2 || type == 3)) {
                edge.kind = type == 2 ? DxfHatchEdgeKind::arc : DxfHatchEdgeKind::ellipse;
                ok = at_.Point(10, edge.a);
                if (ok && type == 3)
                    ok = at_.Point(11, edge.b);
                ok = ok && at_.Real(40, type == 2 ? edge.radius : edge.ratio) && at_.Real(50, edge.startDegrees) &&
                     at_.Real(51, edge.endDegrees);
                long long ccw = 1;
                if (at_.Integer(73, ccw))
                    edge.counterClockwise = ccw != 0;
            } else if (ok && type == 4) {
                ok = Spline(edge);
            } else {
                ok = false;
            }
            if (!ok)
                return false;
            loop.edges.push_back(std::move(edge));
        }
        return true;
    }

    bool Spline(DxfHatchEdge& edge)
    {
        edge.kind = DxfHatchEdgeKind::spline;
        CadSplineData& s = edge.spline;
        long long degree = 0, rational = 0, periodic = 0, knots = 0, controls = 0;
        const bool ok = at_.Integer(94, degree) && at_.Integer(73, rational);
        at_.Integer(74, periodic);  // the knots say all
        if (!ok || !at_.Integer(95, knots) || !at_.Integer(96, controls))
            return false;
        s.degree = static_cast<int>(degree);
        for (long long k = 0; k < knots; ++k) {
            double knot = 0.0;
            if (!at_.Real(40, knot))
                return false;
            s.knots.push_back(knot);
        }
        bool weighted = false;
        for (long long k = 0; k < controls; ++k) {
            gePoint2 p;
            if (!at_.Point(10, p))
                return false;
            s.controlPoints.push_back(p);
            double w = 1.0;
            weighted = at_.Real(42, w) || weighted;
            s.weights.push_back(w);
        }
        if (!weighted)
            s.weights.clear();
        long long fits = 0;
        if (at_.Integer(97, fits)) {
            for (long long k = 0; k < fits; ++k) {
                gePoint2 p;
                if (!at_.Point(11, p))
                    return false;
                s.fitPoints.push_back(p);
            }
            gePoint2 start, end;
            if (at_.Point(12, start) && at_.Point(13, end)) {
                s.startTangent = start - gePoint2(0.0, 0.0);
                s.endTangent = end - gePoint2(0.0, 0.0);
            }
        }
        return true;
    }

    // Style, pattern type, angle, scale, double flag, then the definition
    // lines.
    void Pattern(DxfHatchRecord& hatch)
    {
        long long style = 0, lines = 0;
        if (!at_.SeekCode(75) || !at_.Integer(75, style))
            return;
        if (style >= 0 && style <= 2)
            hatch.style = static_cast<DxfHatchStyle>(style);
        if (!at_.SeekCode(78) || !at_.Integer(78, lines))
            return;
        for (long long i = 0; i < lines; ++i) {
            DxfPatternLine line;
            long long dashes = 0;
            if (!at_.Real(53, line.angleDegrees) || !at_.Real(43, line.base.x) || !at_.Real(44, line.base.y) || !at_.Real(45, line.offset.x) ||
                !at_.Real(46, line.offset.y) || !at_.Integer(79, dashes))
                return;
            for (long long k = 0; k < dashes; ++k) {
                double dash = 0.0;
                if (!at_.Real(49, dash))
                    return;
                line.dashes.push_back(dash);
            }
            hatch.pattern.push_back(std::move(line));
        }
    }

    bool Ask(std::int64_t bytes)
    {
        if (stopped_ || (check_ && !check_(bytes)))
            stopped_ = true;
        return !stopped_;
    }

    // Room for the items the path declares, as far as the pairs left can
    // hold them at `pairsEach`, asked for before it is taken.
    template <class Item>
    bool Reserve(std::vector<Item>& items, long long declared, long long pairsEach)
    {
        const long long left = static_cast<long long>(pairs_.size()) - static_cast<long long>(at_.Position());
        const long long count = std::clamp<long long>(declared, 0, std::max<long long>(left, 0) / pairsEach);
        if (!Ask(count * static_cast<std::int64_t>(sizeof(Item))))
            return false;
        items.reserve(static_cast<std::size_t>(count));
        return true;
    }

    const DxfPairs& pairs_;
    DxfPairCursor at_;
    const HatchWorkCheck& check_;
    bool stopped_ = false;
};
} // namespace

DxfHatchLoopPath HatchLoopPath(const DxfHatchLoop& loop, double tolerance, const HatchWorkCheck& check)
{
    const auto goOn = [&check](std::int64_t bytes) { return !check || check(bytes); };
    DxfHatchLoopPath made;
    auto path = std::make_unique<vdContour>(-1, tolerance);
    if (loop.polyline) {
        const std::vector<CadVertex>& v = loop.vertices;
        // A span for each vertex at most, charged before any is made.
        if (!goOn(dz::import::PathBytes(*path) + static_cast<std::int64_t>(v.size()) * dz::import::SpanBytes()))
            return {};
        for (std::size_t k = 0; k < v.size(); ++k) {
            const CadVertex& a = v[k];
            const CadVertex& b = v[(k + 1) % v.size()];
            const gePoint2 s{a.x, a.y}, e{b.x, b.y};
            if (s.IsCoincident(e, tolerance))
                continue;
            const bool ok = a.bulge == 0.0 ? path->AddLine2D(s, e, 1) : path->AddArc2D(s, e, a.bulge, 0);
            if (!ok)
                return made;
        }
    } else {
        for (const DxfHatchEdge& edge : loop.edges) {
            auto piece = EdgePiece(edge, tolerance);
            // An edge without a shape is counted; the line that bridges
            // its neighbours stands in for it.
            if (!piece) {
                ++made.shapelessEdges;
                continue;
            }
            // An edge of no length is left out, like a polyline's segment
            // of no length: a point piece would end the path.
            if (piece->IsEmpty() || piece->IsSinglePoint())
                continue;
            // The piece's spans and a bridging line are copied into the
            // path: charged first.
            if (!goOn(dz::import::PathBytes(*piece) + dz::import::SpanBytes()))
                return {};
            if (!Join(*path, std::move(piece), tolerance))
                return made;
        }
    }
    if (path->IsEmpty() || path->IsSinglePoint())
        return made;
    Close(*path, tolerance);
    made.path = std::move(path);
    return made;
}

std::int64_t HatchLoopSpans(const DxfHatchLoop& loop, double tolerance)
{
    if (loop.polyline)
        return static_cast<std::int64_t>(loop.vertices.size());
    // A Bezier span of a circle's arc of angle a strays from it by about
    // a^6 / 55296 of its radius (the maximum the arc pieces are held to).
    constexpr double kBezierErrorFactor = 55296.0;
    constexpr int kMaxPieces = 4096;
    std::int64_t spans = 0;
    for (const DxfHatchEdge& e : loop.edges) {
        switch (e.kind) {
        case DxfHatchEdgeKind::line:
            spans += 1;
            break;
        case DxfHatchEdgeKind::arc:
            spans += 2;
            break;
        case DxfHatchEdgeKind::ellipse: {
            const double major = std::hypot(e.b.x, e.b.y);
            const double reach = major * (1.0 + std::fabs(e.ratio));
            const double sweep = SweepDegrees(e.startDegrees, e.endDegrees) * dz::import::kRadiansPerDegree;
            double pieces = std::ceil(sweep / (kPi / 2) - 1e-9);
            if (reach > 0.0 && tolerance > 0.0)
                pieces = std::max(pieces, std::ceil(sweep / std::pow(kBezierErrorFactor * tolerance / reach, 1.0 / 6.0) - 1e-9));
            spans += static_cast<std::int64_t>(std::clamp(pieces, 1.0, static_cast<double>(kMaxPieces)));
            break;
        }
        case DxfHatchEdgeKind::spline:
            spans += static_cast<std::int64_t>(std::max<std::size_t>(
                1, std::max(e.spline.controlPoints.size(), e.spline.fitPoints.size())));
            break;
        }
    }
    return spans;
}

DxfHatchRecord ParseHatch(const DxfPairs& pairs, const HatchWorkCheck& check)
{
    return HatchParser(pairs, check).Parse();
}

bool LoopTakesPattern(const DxfHatchLoop& loop, DxfHatchStyle style)
{
    if ((loop.flags & kHatchPathTextBox) != 0)
        return false;
    switch (style) {
    case DxfHatchStyle::nested:
        return true;
    case DxfHatchStyle::outermost:
        return (loop.flags & (kHatchPathExternal | kHatchPathOutermost)) != 0;
    case DxfHatchStyle::ignore:
        return (loop.flags & kHatchPathExternal) != 0;
    }
    return true;
}

} // namespace cad_detail
