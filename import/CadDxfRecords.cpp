#include "import/CadDxfRecords.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

namespace cad_detail {
namespace {

struct Pair {
    int code = 0;
    std::string_view value;
};

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Values were checked by the scan; these read them as the library does (a
// comma stands for the decimal point) and give the default otherwise.
double Real(std::string_view s, double fallback = 0.0)
{
    s = Trim(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    char buffer[65];
    if (s.empty() || s.size() > 64)
        return fallback;
    std::memcpy(buffer, s.data(), s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        if (buffer[i] == ',')
            buffer[i] = '.';
    double value = fallback;
    const auto [end, error] = std::from_chars(buffer, buffer + s.size(), value);
    return error == std::errc() && end == buffer + s.size() && std::isfinite(value) ? value : fallback;
}

long long Integer(std::string_view s, long long fallback = 0)
{
    s = Trim(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    long long value = fallback;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size() ? value : fallback;
}

std::string Upper(std::string_view s)
{
    std::string text(Trim(s));
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A text value without its line end (leading blanks belong to the text).
std::string TextValue(std::string_view s)
{
    while (!s.empty() && s.back() == '\r')
        s.remove_suffix(1);
    return std::string(s);
}

// Reads a hatch's boundary paths in order, each pair where it is due.
class HatchParser {
public:
    explicit HatchParser(const std::vector<Pair>& pairs) : pairs_(pairs) {}

    DxfHatchRecord Parse()
    {
        DxfHatchRecord hatch;
        while (at_ < pairs_.size() && pairs_[at_].code != 91)
            ++at_;
        const auto loops = Take(91);
        if (!loops)
            return hatch;
        for (long long i = 0; i < *loops && at_ < pairs_.size(); ++i) {
            DxfHatchLoop loop;
            if (!Loop(loop))
                break;
            hatch.loops.push_back(std::move(loop));
        }
        return hatch;
    }

private:
    std::optional<std::string_view> Next(int code)
    {
        if (at_ >= pairs_.size() || pairs_[at_].code != code)
            return std::nullopt;
        return pairs_[at_++].value;
    }
    std::optional<long long> Take(int code)
    {
        const auto value = Next(code);
        return value ? std::optional<long long>(Integer(*value)) : std::nullopt;
    }
    bool Real(int code, double& out)
    {
        const auto value = Next(code);
        if (value)
            out = cad_detail::Real(*value);
        return value.has_value();
    }
    bool Point(int x, int y, gePoint2& out) { return Real(x, out.x) && Real(y, out.y); }

    bool Loop(DxfHatchLoop& loop)
    {
        const auto flags = Take(92);
        if (!flags)
            return false;
        loop.polyline = (*flags & 2) != 0;
        const bool ok = loop.polyline ? Polyline(loop) : Edges(loop);
        if (!ok)
            return false;
        // The source objects the path came from.
        if (const auto sources = Take(97))
            for (long long i = 0; i < *sources && Next(330); ++i) {
            }
        return true;
    }

    bool Polyline(DxfHatchLoop& loop)
    {
        const auto bulges = Take(72);
        Take(73);  // closed: a boundary path is closed whatever it says
        const auto count = Take(93);
        if (!bulges || !count)
            return false;
        for (long long i = 0; i < *count; ++i) {
            CadVertex v;
            gePoint2 p;
            if (!Point(10, 20, p))
                return false;
            v.x = p.x;
            v.y = p.y;
            if (*bulges != 0)
                Real(42, v.bulge);
            loop.vertices.push_back(v);
        }
        return true;
    }

    bool Edges(DxfHatchLoop& loop)
    {
        const auto count = Take(93);
        if (!count)
            return false;
        for (long long i = 0; i < *count; ++i) {
            const auto type = Take(72);
            DxfHatchEdge edge;
            bool ok = type.has_value();
            if (ok && *type == 1) {
                edge.kind = DxfHatchEdgeKind::line;
                ok = Point(10, 20, edge.a) && Point(11, 21, edge.b);
            } else if (ok && (*type == 2 || *type == 3)) {
                edge.kind = *type == 2 ? DxfHatchEdgeKind::arc : DxfHatchEdgeKind::ellipse;
                ok = Point(10, 20, edge.a);
                if (ok && *type == 3)
                    ok = Point(11, 21, edge.b);
                ok = ok && Real(40, *type == 2 ? edge.radius : edge.ratio) && Real(50, edge.startDegrees) &&
                     Real(51, edge.endDegrees);
                if (const auto ccw = Take(73))
                    edge.counterClockwise = *ccw != 0;
            } else if (ok && *type == 4) {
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
        const auto degree = Take(94);
        const auto rational = Take(73);
        Take(74);  // periodic: the knots say all
        const auto knots = Take(95);
        const auto controls = Take(96);
        if (!degree || !rational || !knots || !controls)
            return false;
        s.degree = static_cast<int>(*degree);
        for (long long k = 0; k < *knots; ++k) {
            double knot = 0.0;
            if (!Real(40, knot))
                return false;
            s.knots.push_back(knot);
        }
        bool weighted = false;
        for (long long k = 0; k < *controls; ++k) {
            gePoint2 p;
            if (!Point(10, 20, p))
                return false;
            s.controlPoints.push_back(p);
            double w = 1.0;
            weighted = Real(42, w) || weighted;
            s.weights.push_back(w);
        }
        if (!weighted)
            s.weights.clear();
        if (const auto fits = Take(97)) {
            for (long long k = 0; k < *fits; ++k) {
                gePoint2 p;
                if (!Point(11, 21, p))
                    return false;
                s.fitPoints.push_back(p);
            }
            gePoint2 start, end;
            if (Point(12, 22, start) && Point(13, 23, end)) {
                s.startTangent = start - gePoint2(0.0, 0.0);
                s.endTangent = end - gePoint2(0.0, 0.0);
            }
        }
        return true;
    }

    const std::vector<Pair>& pairs_;
    std::size_t at_ = 0;
};

DxfTextRecord TextRecord(const std::vector<Pair>& pairs, bool multiline)
{
    DxfTextRecord r;
    std::string chunks;
    for (const Pair& p : pairs) {
        switch (p.code) {
        case 1: r.text = chunks + TextValue(p.value); break;
        case 3: chunks += TextValue(p.value); break;
        case 7: r.style = Upper(p.value); break;
        case 10: r.insertion.x = Real(p.value); break;
        case 20: r.insertion.y = Real(p.value); break;
        case 11:
            if (multiline)
                r.direction.x = Real(p.value);
            else
                r.alignment.x = Real(p.value), r.hasAlignment = true;
            break;
        case 21:
            if (multiline)
                r.direction.y = Real(p.value);
            else
                r.alignment.y = Real(p.value);
            break;
        case 40: r.height = Real(p.value, 1.0); break;
        case 41:
            if (multiline)
                r.width = Real(p.value);
            else
                r.widthFactor = Real(p.value, 1.0);
            break;
        case 44: r.lineSpacing = Real(p.value, 1.0); break;
        case 50: r.rotationDegrees = Real(p.value); break;
        case 51: r.obliqueDegrees = Real(p.value); break;
        case 71:
            if (multiline)
                r.attachment = static_cast<int>(Integer(p.value, 1));
            else
                r.generation = static_cast<int>(Integer(p.value));
            break;
        case 72:
            if (!multiline)
                r.horizontal = static_cast<int>(Integer(p.value));
            break;
        case 73:
            if (!multiline)
                r.vertical = static_cast<int>(Integer(p.value));
            break;
        default: break;
        }
    }
    if (r.text.empty())
        r.text = chunks;
    return r;
}

void AddStyle(const std::vector<Pair>& pairs, DxfRecords& records)
{
    std::string name;
    DxfTextStyle style;
    bool acadData = false;
    for (const Pair& p : pairs) {
        if (p.code == 2)
            name = Upper(p.value);
        else if (p.code == 3)
            style.fontFile = std::string(Trim(p.value));
        else if (p.code == 1001)
            acadData = Upper(p.value) == "ACAD";
        else if (acadData && p.code == 1000)
            style.family = std::string(Trim(p.value));
        else if (acadData && p.code == 1071) {
            // The font's style flags: italic and bold bits.
            const long long flags = Integer(p.value);
            style.italic = (flags & 0x1000000) != 0;
            style.bold = (flags & 0x2000000) != 0;
        }
    }
    if (!name.empty())
        records.styles[name] = std::move(style);
}

void AddRecord(const std::string& type, const std::vector<Pair>& pairs, DxfRecords& records)
{
    if (type == "STYLE") {
        AddStyle(pairs, records);
    } else if (type == "TEXT") {
        records.texts.push_back(TextRecord(pairs, false));
    } else if (type == "MTEXT") {
        records.multilineTexts.push_back(TextRecord(pairs, true));
    } else if (type == "HATCH") {
        records.hatches.push_back(HatchParser(pairs).Parse());
    } else if (type == "DIMENSION") {
        std::string block;
        long long kind = 0;
        for (const Pair& p : pairs) {
            if (p.code == 2)
                block = std::string(Trim(p.value));
            else if (p.code == 70)
                kind = Integer(p.value);
        }
        if ((kind & 7) != 7)
            records.dimensionBlocks.push_back(block);
    }
}

} // namespace

DxfRecords ReadDxfRecords(const QByteArray& text)
{
    DxfRecords records;
    std::string_view rest(text.constData(), static_cast<std::size_t>(text.size()));
    if (rest.substr(0, 3) == "\xEF\xBB\xBF")
        rest.remove_prefix(3);
    const auto nextLine = [&](std::string_view& line) {
        if (rest.empty())
            return false;
        const std::size_t end = rest.find('\n');
        line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        return true;
    };
    std::string type;
    std::vector<Pair> pairs;
    std::string_view codeLine, value;
    while (nextLine(codeLine) && nextLine(value)) {
        const int code = static_cast<int>(Integer(codeLine, -1));
        if (code == 0) {
            AddRecord(type, pairs, records);
            // As the library tells records apart: the exact name, only the
            // line end taken off.
            type = TextValue(value);
            pairs.clear();
            continue;
        }
        pairs.push_back({code, value});
    }
    AddRecord(type, pairs, records);
    return records;
}

} // namespace cad_detail
