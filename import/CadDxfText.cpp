#include "import/CadDxfText.h"

#include "geometry/geMatrix3.h"
#include "import/CadCurves.h"

#include <QStringList>

#include <cmath>

using namespace dz::geometry;

namespace cad_detail {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The distance between two baselines of MTEXT at a spacing factor of 1, in
// text heights.
constexpr double kLinePitch = 5.0 / 3.0;
// TEXT generation flags.
constexpr int kBackwards = 2;
constexpr int kUpsideDown = 4;
// TEXT horizontal justifications.
enum Horizontal { left = 0, centre = 1, right = 2, aligned = 3, middle = 4, fit = 5 };
// TEXT vertical justifications.
enum Vertical { baseline = 0, bottom = 1, vmiddle = 2, top = 3 };
// A slant this close to a right angle has no finite shear.
constexpr double kLargestObliqueDegrees = 85.0;

// TEXT's "%%" codes.
QString PercentCodes(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%' || i + 2 >= text.size() || text[i + 1] != u'%') {
            out += text[i];
            continue;
        }
        const QChar c = text[i + 2].toLower();
        i += 2;
        if (c == u'c')
            out += QChar(0x00D8);
        else if (c == u'd')
            out += QChar(0x00B0);
        else if (c == u'p')
            out += QChar(0x00B1);
        else if (c == u'%')
            out += u'%';
        else if (c.isDigit()) {
            qsizetype end = i;
            while (end < text.size() && end < i + 3 && text[end].isDigit())
                ++end;
            out += QChar(static_cast<char16_t>(text.mid(i, end - i).toInt()));
            i = end - 1;
        }
        // %%u, %%o, %%k: underline, overline, strike-through switches.
    }
    return out;
}

// MTEXT's formatting codes.
QString FormattingCodes(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'{' || c == u'}')
            continue;
        if (c == u'^' && i + 1 < text.size()) {
            const QChar next = text[++i];
            out += next == u'J' ? QChar(u'\n') : next == u'I' ? QChar(u' ') : next;
            continue;
        }
        if (c != u'\\' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar code = text[++i];
        switch (code.unicode()) {
        case u'P':
        case u'N':
        case u'X':
            out += u'\n';
            break;
        case u'~':
            out += u' ';
            break;
        case u'\\':
        case u'{':
        case u'}':
            out += code;
            break;
        case u'S': {
            // A stack "a^b;", "a/b;" or "a#b;" as "a/b".
            const qsizetype end = text.indexOf(u';', i + 1);
            QString stack = text.mid(i + 1, (end < 0 ? text.size() : end) - i - 1);
            stack.replace(u'^', u'/').replace(u'#', u'/');
            out += stack;
            i = end < 0 ? text.size() : end;
            break;
        }
        case u'f':
        case u'F':
        case u'H':
        case u'W':
        case u'Q':
        case u'T':
        case u'A':
        case u'C':
        case u'c':
        case u'p': {
            const qsizetype end = text.indexOf(u';', i + 1);
            i = end < 0 ? text.size() : end;
            break;
        }
        default:
            // \L, \l, \O, \o, \K, \k and any other switch.
            break;
        }
    }
    return out;
}

geMatrix3 Shear(double tangent)
{
    return geMatrix3({1.0, tangent, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0});
}

// Adds the line's outlines under the transform; false when one fails.
bool AddTransformed(CadShapedLine& line, const geMatrix3& m, double tolerance,
                    std::vector<std::unique_ptr<vdContour>>& out)
{
    for (auto& outline : line.outlines) {
        if (!outline || outline->IsEmpty())
            continue;
        outline->SetTolerance(tolerance);
        if (!dz::import::TransformPath(*outline, m, tolerance))
            continue;
        out.push_back(std::move(outline));
    }
    return true;
}

double Angle(const geVector2& v)
{
    return std::atan2(v.y, v.x) * 180.0 / kPi;
}

bool LayoutLine(const DxfTextRecord& r, const QString& text, const CadTextFont& font, CadTextShaper& shaper,
                double tolerance, std::vector<std::unique_ptr<vdContour>>& out)
{
    std::optional<CadShapedLine> line = shaper.Shape(text, font);
    if (!line)
        return false;
    double height = r.height;
    double widthFactor = r.widthFactor;
    double rotation = r.rotationDegrees;
    gePoint2 anchor = r.insertion;
    const double width = line->advance;  // at height 1 and width factor 1
    const geVector2 span = r.alignment - r.insertion;
    const bool between = (r.horizontal == aligned || r.horizontal == fit) && r.hasAlignment && span.Length() > 0.0 &&
                         width > 0.0;
    double dx = 0.0, dy = 0.0;
    if (between) {
        rotation = Angle(span);
        if (r.horizontal == aligned)
            height = span.Length() / (width * widthFactor);
        else
            widthFactor = span.Length() / (width * height);
    } else {
        if (r.hasAlignment && !(r.horizontal == left && r.vertical == baseline))
            anchor = r.alignment;
        if (r.horizontal == centre || r.horizontal == middle)
            dx = -width / 2;
        else if (r.horizontal == right)
            dx = -width;
        if (r.horizontal == middle)
            dy = -0.5;
        else if (r.vertical == bottom)
            dy = line->descent;
        else if (r.vertical == vmiddle)
            dy = -0.5;
        else if (r.vertical == top)
            dy = -1.0;
    }
    const double oblique = std::clamp(r.obliqueDegrees, -kLargestObliqueDegrees, kLargestObliqueDegrees);
    geMatrix3 m = TranslationMatrix2D(anchor - gePoint2(0.0, 0.0)) * RotationMatrix2D(gePoint2(0.0, 0.0), rotation);
    // The mirrors of the generation flags act about the text's own
    // position.
    m = m * ScalingMatrix2D(geVector2{(r.generation & kBackwards) ? -1.0 : 1.0,
                                      (r.generation & kUpsideDown) ? -1.0 : 1.0});
    m = m * ScalingMatrix2D(geVector2{height * widthFactor, height}) * Shear(std::tan(oblique * kPi / 180.0)) *
        TranslationMatrix2D(geVector2{dx, dy});
    return AddTransformed(*line, m, tolerance, out);
}

// MTEXT's lines: paragraphs, wrapped at the reference width (a word longer
// than the width stands alone). Each word is measured once, and a line's
// width is the sum of its words' and spaces' advances, so that a long
// paragraph costs no more than its words.
std::vector<QString> WrapLines(const QString& text, double width, double height, const CadTextFont& font,
                               CadTextShaper& shaper)
{
    std::vector<QString> lines;
    const auto measure = [&](const QString& s) {
        const std::optional<CadShapedLine> shaped = shaper.Shape(s, font);
        return shaped ? shaped->advance * height : 0.0;
    };
    const double space = width > 0.0 ? measure(QStringLiteral(" ")) : 0.0;
    for (const QString& paragraph : text.split(u'\n')) {
        if (!(width > 0.0)) {
            lines.push_back(paragraph);
            continue;
        }
        QString current;
        double used = 0.0;
        for (const QString& word : paragraph.split(u' ')) {
            const double advance = measure(word);
            if (!current.isEmpty() && used + space + advance > width) {
                lines.push_back(current);
                current.clear();
                used = 0.0;
            }
            if (!current.isEmpty()) {
                current += u' ';
                used += space;
            }
            current += word;
            used += advance;
        }
        lines.push_back(current);
    }
    return lines;
}

bool LayoutBlock(const DxfTextRecord& r, const QString& text, const CadTextFont& font, CadTextShaper& shaper,
                 double tolerance, std::vector<std::unique_ptr<vdContour>>& out)
{
    const std::vector<QString> lines = WrapLines(text, r.width, r.height, font, shaper);
    const int attachment = std::clamp(r.attachment, 1, 9);
    const int column = (attachment - 1) % 3;  // left, centre, right
    const int row = (attachment - 1) / 3;     // top, middle, bottom
    const double pitch = kLinePitch * r.height * (r.lineSpacing > 0.0 ? r.lineSpacing : 1.0);
    const double total = r.height + pitch * static_cast<double>(lines.size() - 1);
    // The first baseline below the insertion point, by the row.
    const double first = row == 0 ? -r.height : row == 1 ? total / 2 - r.height : total - r.height;
    const double rotation = r.direction.LengthSq() > 0.0 ? Angle(r.direction) : r.rotationDegrees;
    const geMatrix3 place =
        TranslationMatrix2D(r.insertion - gePoint2(0.0, 0.0)) * RotationMatrix2D(gePoint2(0.0, 0.0), rotation);
    bool any = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        std::optional<CadShapedLine> line = shaper.Shape(lines[i], font);
        if (!line)
            return any;
        const double width = line->advance * r.height;
        const double x = column == 0 ? 0.0 : column == 1 ? -width / 2 : -width;
        const double y = first - pitch * static_cast<double>(i);
        const geMatrix3 m = place * TranslationMatrix2D(geVector2{x, y}) * ScalingMatrix2D(geVector2{r.height, r.height});
        AddTransformed(*line, m, tolerance, out);
        any = true;
    }
    return any || lines.empty() || text.trimmed().isEmpty();
}

} // namespace

QString PlainDxfText(const QString& raw, bool multiline)
{
    return PercentCodes(multiline ? FormattingCodes(raw) : raw);
}

bool LayoutDxfText(const DxfTextRecord& record, const QString& text, bool multiline, const CadTextFont& font,
                   CadTextShaper& shaper, double tolerance, std::vector<std::unique_ptr<vdContour>>& out)
{
    if (!(record.height > 0.0) || text.trimmed().isEmpty())
        return true;
    return multiline ? LayoutBlock(record, text, font, shaper, tolerance, out)
                     : LayoutLine(record, text, font, shaper, tolerance, out);
}

} // namespace cad_detail
