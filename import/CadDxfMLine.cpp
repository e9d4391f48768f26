/*
 * Reads a multiline's pairs into vertices with their element parameters, then turns them into one
 * line per element and segment, plus the miters and caps its style asks for. Parsing stops at the
 * first group it cannot read and keeps the vertices completed so far. Drawing needs the same
 * number of elements at every vertex and draws nothing otherwise.
 */
#include "import/CadDxfMLine.h"

#include <algorithm>
#include <cmath>

namespace cad_detail {
namespace {

// The entity's flags.
constexpr int kClosed = 2;
constexpr int kNoStartCaps = 4;
constexpr int kNoEndCaps = 8;
// The style's flags.
constexpr int kShowMiters = 2;
// Square and round are separate bits, so an end may get both caps.
constexpr int kStartSquare = 16;
constexpr int kStartRound = 64;
constexpr int kEndSquare = 256;
constexpr int kEndRound = 1024;

// An element without parameters lies on the vertex itself.
double Offset(const std::vector<double>& parameters)
{
    return parameters.empty() ? 0.0 : parameters[0];
}

// With the vertex at (0, 0), miter (0, 1) and offset 0.5 the point is (0, 0.5). The miter is used
// at the length it was read with, not normalized.
gePoint2 ElementPoint(const DxfMLineVertex& v, std::size_t element)
{
    return v.point + v.miter * Offset(v.elements[element]);
}

// The outermost elements at a vertex: the least and the greatest offset.
std::pair<std::size_t, std::size_t> OuterElements(const DxfMLineVertex& v)
{
    // Strict comparisons keep the first of equal offsets; the caller makes sure there is at least
    // one element.
    std::size_t low = 0, high = 0;
    for (std::size_t e = 1; e < v.elements.size(); ++e) {
        if (Offset(v.elements[e]) < Offset(v.elements[low]))
            low = e;
        if (Offset(v.elements[e]) > Offset(v.elements[high]))
            high = e;
    }
    return {low, high};
}

// Lines from each element's point to the vertex: a square cap, or a
// miter.
void AddAcross(DxfDrawn& drawn, const DxfMLineVertex& v, double tolerance)
{
    for (std::size_t e = 0; e < v.elements.size(); ++e)
        drawn.AddPolyline({ElementPoint(v, e), v.point}, tolerance);
}

void AddCap(DxfDrawn& drawn, const DxfMLineVertex& v, bool square, bool round, bool atStart, double tolerance)
{
    // With fewer than two elements there is no band to close.
    if (v.elements.size() < 2)
        return;
    if (square)
        AddAcross(drawn, v, tolerance);
    const auto [low, high] = OuterElements(v);
    const gePoint2 a = ElementPoint(v, low), b = ElementPoint(v, high);
    // Coincident ends leave no diameter for the half circle. The cross product tells on which side
    // of the direction b lies: direction (1, 0) with b - a = (0, 1) gives 1, so side is positive,
    // and the start takes the opposite sign.
    if (round && !a.IsCoincident(b, 0.0)) {
        // A half circle outside the band: behind the start, beyond the end.
        const double side = CrossProduct(v.direction, b - a) > 0.0 ? 1.0 : -1.0;
        auto path = std::make_unique<vdContour>(-1, tolerance);
        if (path->AddArc2D(a, b, atStart ? -side : side, 0))
            drawn.paths.push_back(std::move(path));
    }
}

} // namespace

DxfMLineRecord ParseMLine(const DxfPairs& pairs)
{
    DxfMLineRecord m;
    DxfPairCursor at(pairs);
    long long flags = 0, vertices = 0, elements = 0;
    // The header's groups may come in any order; the first 11 begins the first vertex and is left
    // for the loop below.
    for (; !at.AtEnd() && at.Code() != 11; at.Skip()) {
        if (at.Code() == 340)
            m.style = PairHandle(at.Value());
        else if (at.Code() == 71)
            flags = PairInteger(at.Value());
        else if (at.Code() == 72)
            vertices = PairInteger(at.Value());
        else if (at.Code() == 73)
            elements = PairInteger(at.Value());
    }
    m.flags = static_cast<int>(flags);
    for (long long i = 0; i < vertices; ++i) {
        DxfMLineVertex v;
        gePoint2 direction, miter;
        if (!at.Point(11, v.point) || !at.Point(12, direction) || !at.Point(13, miter))
            return m;
        // Both are read as points; subtracting the origin makes them vectors.
        v.direction = direction - gePoint2(0.0, 0.0);
        v.miter = miter - gePoint2(0.0, 0.0);
        for (long long e = 0; e < elements; ++e) {
            long long count = 0, fills = 0;
            if (!at.Integer(74, count))
                return m;
            std::vector<double> parameters;
            for (long long k = 0; k < count; ++k) {
                double value = 0.0;
                if (!at.Real(41, value))
                    return m;
                parameters.push_back(value);
            }
            if (!at.Integer(75, fills))
                return m;
            // Fill parameters are not drawn. Stopping at the first other code keeps a count that
            // is too high from swallowing the next element or vertex.
            for (long long k = 0; k < fills && at.Code() == 42; ++k)
                at.Skip();
            v.elements.push_back(std::move(parameters));
        }
        m.vertices.push_back(std::move(v));
    }
    return m;
}

DxfDrawn DrawMLine(const DxfMLineRecord& m, const DxfTables& tables, double tolerance)
{
    DxfDrawn drawn;
    const std::size_t count = m.vertices.size();
    if (count < 2)
        return drawn;
    const std::size_t elements = m.vertices[0].elements.size();
    // The drawing below uses one element index at both ends of a segment, so unequal counts would
    // read past a vertex's list.
    for (const DxfMLineVertex& v : m.vertices)
        if (v.elements.size() != elements)
            return drawn;
    const bool closed = (m.flags & kClosed) != 0;
    // Four vertices give four segments when closed and three when open; the modulo below leads the
    // last one back to vertex 0.
    const std::size_t segments = closed ? count : count - 1;
    for (std::size_t e = 0; e < elements; ++e) {
        for (std::size_t s = 0; s < segments; ++s) {
            const DxfMLineVertex& a = m.vertices[s];
            const DxfMLineVertex& b = m.vertices[(s + 1) % count];
            const std::vector<double>& p = a.elements[e];
            // Only the start of the line is moved along the segment; its end stays on the next
            // vertex's miter.
            const double along = p.size() > 1 ? p[1] : 0.0;
            drawn.AddPolyline({ElementPoint(a, e) + a.direction * along, ElementPoint(b, e)}, tolerance);
        }
    }
    const auto style = tables.mlineStyles.find(m.style);
    // With an unknown style the element lines are still drawn, without miters or caps.
    const int flags = style != tables.mlineStyles.end() ? style->second.flags : 0;
    if ((flags & kShowMiters) != 0 && elements >= 2)
        for (std::size_t i = closed ? 0 : 1; i < (closed ? count : count - 1); ++i)
            AddAcross(drawn, m.vertices[i], tolerance);
    if (!closed) {
        if ((m.flags & kNoStartCaps) == 0)
            AddCap(drawn, m.vertices.front(), (flags & kStartSquare) != 0, (flags & kStartRound) != 0, true, tolerance);
        if ((m.flags & kNoEndCaps) == 0)
            AddCap(drawn, m.vertices.back(), (flags & kEndSquare) != 0, (flags & kEndRound) != 0, false, tolerance);
    }
    return drawn;
}

} // namespace cad_detail
