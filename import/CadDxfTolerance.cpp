#include "import/CadDxfTolerance.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace cad_detail {
namespace {

constexpr double kPi = 3.14159265358979323846;
// A row is this many text heights high.
constexpr double kRowHeights = 2.0;

// The geometric tolerancing font's letters and the symbols they draw.
QChar ToleranceSymbol(QChar letter)
{
    switch (letter.toLower().unicode()) {
    case u'a': return QChar(0x2220);  // angularity
    case u'b': return QChar(0x27C2);  // perpendicularity
    case u'c': return QChar(0x23E5);  // flatness
    case u'd': return QChar(0x2313);  // profile of a surface
    case u'e': return QChar(0x25CB);  // circularity
    case u'f': return QChar(0x2225);  // parallelism
    case u'g': return QChar(0x232D);  // cylindricity
    case u'h': return QChar(0x2197);  // circular run-out
    case u'i': return QChar(0x232F);  // symmetry
    case u'j': return QChar(0x2316);  // position
    case u'k': return QChar(0x2312);  // profile of a line
    case u'l': return QChar(0x24C1);  // least material condition
    case u'm': return QChar(0x24C2);  // maximum material condition
    case u'n': return QChar(0x2300);  // diameter
    case u'p': return QChar(0x24C5);  // projected tolerance zone
    case u'r': return QChar(0x25CE);  // concentricity
    case u's': return QChar(0x24C8);  // regardless of feature size
    case u't': return QChar(0x2330);  // total run-out
    case u'u': return QChar(0x23E4);  // straightness
    default: return letter;
    }
}

QString DecodeField(const QString& field)
{
    // "{\Fgdt;j}" and "\Fgdt;j": the letters up to the group's end are
    // symbols; other font switches are dropped.
    static const QRegularExpression font(QStringLiteral("\\{?\\\\F([^;]*);([^}]*)\\}?"));
    QString out;
    qsizetype from = 0;
    for (auto it = font.globalMatch(field); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += field.mid(from, m.capturedStart() - from);
        const bool symbols = m.captured(1).compare(QStringLiteral("gdt"), Qt::CaseInsensitive) == 0;
        for (const QChar c : m.captured(2))
            out += symbols ? ToleranceSymbol(c) : c;
        from = m.capturedEnd();
    }
    out += field.mid(from);
    out.replace(QStringLiteral("%%c"), QString(QChar(0x2300)), Qt::CaseInsensitive);
    out.replace(QStringLiteral("%%d"), QString(QChar(0x00B0)), Qt::CaseInsensitive);
    out.replace(QStringLiteral("%%p"), QString(QChar(0x00B1)), Qt::CaseInsensitive);
    return out.trimmed();
}

} // namespace

DxfToleranceRecord ParseTolerance(const DxfPairs& pairs, const DxfTables& tables)
{
    DxfToleranceRecord t;
    std::string style = "STANDARD";
    for (const DxfPair& p : pairs) {
        switch (p.code) {
        case 1: t.text = PairText(p.value); break;
        case 3: style = PairTrimmed(p.value); break;
        case 10: t.insertion.x = PairReal(p.value); break;
        case 20: t.insertion.y = PairReal(p.value); break;
        case 11: t.direction.x = PairReal(p.value); break;
        case 21: t.direction.y = PairReal(p.value); break;
        default: break;
        }
    }
    t.style = WithOverrides(tables.DimStyle(style), pairs);
    return t;
}

std::vector<std::vector<QString>> ToleranceFields(const QString& text)
{
    std::vector<std::vector<QString>> rows;
    for (const QString& row : text.split(QStringLiteral("^J"))) {
        rows.emplace_back();
        for (const QString& field : row.split(QStringLiteral("%%v"), Qt::KeepEmptyParts, Qt::CaseInsensitive))
            rows.back().push_back(DecodeField(field));
    }
    return rows;
}

DxfDrawn DrawTolerance(const DxfToleranceRecord& t, const QString& text, const DxfTables& tables,
                       const DxfTextMeasure& measure, double tolerancePath)
{
    DxfDrawn drawn;
    const double h = t.style.textHeight * t.style.scale;
    const double gap = t.style.gap * t.style.scale;
    const double rowHeight = kRowHeights * h;
    if (!(h > 0.0))
        return drawn;
    const double length = t.direction.Length();
    const geVector2 x = length > 0.0 ? t.direction * (1.0 / length) : geVector2{1.0, 0.0};
    const geVector2 y{-x.y, x.x};
    const auto at = [&](double u, double v) { return t.insertion + x * u + y * v; };
    const std::string style = t.style.textStyle != 0 ? PairName(tables.NameOf(t.style.textStyle)) : "STANDARD";
    const double degrees = std::atan2(x.y, x.x) * 180.0 / kPi;
    const auto rows = ToleranceFields(text);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const double top = rowHeight / 2 - static_cast<double>(r) * rowHeight;
        const double bottom = top - rowHeight;
        double left = 0.0;
        for (const QString& field : rows[r]) {
            if (field.isEmpty())
                continue;
            const double advance = measure ? measure(field, style) * h : 0.0;
            double width = advance + 2 * gap;
            if (field.size() == 1)
                width = std::max(width, rowHeight);
            drawn.AddPolyline({at(left, bottom), at(left + width, bottom), at(left + width, top), at(left, top)},
                              tolerancePath, true);
            DxfTextRecord record;
            record.text = field.toStdString();
            record.style = style;
            record.height = h;
            record.rotationDegrees = degrees;
            record.insertion = at(left + (width - advance) / 2, (top + bottom) / 2 - h / 2);
            drawn.texts.push_back({std::move(record), false});
            left += width;
        }
    }
    return drawn;
}

} // namespace cad_detail
