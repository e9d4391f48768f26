/*
 * Reads a TOLERANCE entity and draws its frame as boxes, symbol strokes and text records.
 * ParseTolerance settles the dimension style, ToleranceFields splits the text into rows and
 * fields, and DecodeField breaks a field into runs of text or single symbols. DrawTolerance first
 * sizes and draws the boxes from the runs' widths, then walks the same runs again to fill them. It
 * works in frame coordinates, along and across the rows, and converts to drawing coordinates only
 * when a point is put out.
 */
#include "import/CadDxfTolerance.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace cad_detail {
namespace {

constexpr double kPi = 3.14159265358979323846;
// A row is this many text heights high.
constexpr double kRowHeights = 2.0;

// A symbol's width beside its neighbours, in text heights.
constexpr double kSymbolAdvance = 1.25;

// The symbols of the geometric tolerancing font's letters, in a box one
// text height high and wide on the baseline: polylines (a point list) and
// circles (centre and radius).
struct SymbolStroke {
    // In units of the text height, from the lower left corner of the symbol's box.
    std::vector<gePoint2> points;
    bool closed = false;
    // A value above 0 is what marks a circle; the drawing then ignores the other points and the
    // closed flag.
    double radius = 0.0;  // a circle about points[0]
};

// An unknown letter gives no strokes, but its run still takes up a symbol's width in the field.
std::vector<SymbolStroke> SymbolStrokes(QChar letter)
{
    using P = gePoint2;
    const auto line = [](std::vector<P> points, bool closed = false) { return SymbolStroke{std::move(points), closed}; };
    const auto circle = [](double r) { return SymbolStroke{{P(0.5, 0.5)}, false, r}; };
    switch (letter.toLower().unicode()) {
    case u'a': return {line({P(0.9, 0.7), P(0, 0), P(1, 0)})};                                  // angularity
    case u'b': return {line({P(0, 0), P(1, 0)}), line({P(0.5, 0), P(0.5, 1)})};                 // perpendicularity
    case u'c': return {line({P(0.2, 0.2), P(1, 0.2), P(0.8, 0.8), P(0, 0.8)}, true)};          // flatness
    case u'd': return {line({P(0, 0.2), P(0.15, 0.6), P(0.5, 0.8), P(0.85, 0.6), P(1, 0.2)}, true)};  // surface
    case u'e': return {circle(0.45)};                                                           // circularity
    case u'f': return {line({P(0.1, 0), P(0.5, 1)}), line({P(0.5, 0), P(0.9, 1)})};             // parallelism
    case u'g': return {circle(0.3), line({P(0, 0), P(0.45, 1)}), line({P(0.55, 0), P(1, 1)})};  // cylindricity
    case u'h': return {line({P(0.2, 0), P(0.8, 1)}), line({P(0.5, 0.9), P(0.8, 1), P(0.75, 0.7)})};  // runout
    case u'i': return {line({P(0.2, 0.2), P(0.8, 0.2)}), line({P(0, 0.5), P(1, 0.5)}),
                       line({P(0.2, 0.8), P(0.8, 0.8)})};                                       // symmetry
    case u'j': return {circle(0.35), line({P(0, 0.5), P(1, 0.5)}), line({P(0.5, 0), P(0.5, 1)})};  // position
    case u'k': return {line({P(0, 0.2), P(0.15, 0.6), P(0.5, 0.8), P(0.85, 0.6), P(1, 0.2)})};  // line profile
    case u'n': return {circle(0.4), line({P(0.05, 0), P(0.95, 1)})};                            // diameter
    case u'r': return {circle(0.45), circle(0.25)};                                             // concentricity
    case u't': return {line({P(0.6, 0), P(0, 0), P(0.3, 1)}), line({P(0.4, 0), P(0.7, 1)}),
                       line({P(0.05, 0.8), P(0.3, 1), P(0.4, 0.75)}),
                       line({P(0.45, 0.8), P(0.7, 1), P(0.8, 0.75)})};                          // total runout
    case u'u': return {line({P(0, 0.5), P(1, 0.5)})};                                           // straightness
    // Material conditions and the projected zone: the letter in a circle.
    case u'l':
    case u'm':
    case u'p':
    // With a radius of 0.6 about the middle, this circle reaches 0.1 text heights beyond the unit
    // box on each side.
    case u's': return {circle(0.6)};
    default: return {};
    }
}

// The letter drawn inside a symbol's circle, if any.
QChar SymbolLetter(QChar letter)
{
    // These are the letters that SymbolStrokes gives a bare circle; the two lists have to agree.
    // The null character means there is nothing to write.
    switch (letter.toLower().unicode()) {
    case u'l': return u'L';
    case u'm': return u'M';
    case u'p': return u'P';
    case u's': return u'S';
    default: return QChar();
    }
}

// Runs come out in reading order: "{\Fgdt;j}%%c0.5" gives the symbol j and then one text, the
// diameter sign followed by 0.5.
DxfToleranceField DecodeField(const QString& field)
{
    // "{\Fgdt;j}" and "\Fgdt;j": the letters up to the group's end are
    // symbols; other font switches are dropped.
    static const QRegularExpression font(QStringLiteral("\\{?\\\\F([^;]*);([^}]*)\\}?"));
    DxfToleranceField runs;
    const auto text = [&](QString t) {
        t.replace(QStringLiteral("%%c"), QString(QChar(0x2300)), Qt::CaseInsensitive);
        t.replace(QStringLiteral("%%d"), QString(QChar(0x00B0)), Qt::CaseInsensitive);
        t.replace(QStringLiteral("%%p"), QString(QChar(0x00B1)), Qt::CaseInsensitive);
        // Blank stretches make no run, so a field of spaces counts as empty and gets no box.
        if (!t.trimmed().isEmpty())
            runs.push_back({false, t.trimmed()});
    };
    qsizetype from = 0;
    for (auto it = font.globalMatch(field); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The text in front of the font switch goes first, which keeps the runs in order.
        text(field.mid(from, m.capturedStart() - from));
        if (m.captured(1).compare(QStringLiteral("gdt"), Qt::CaseInsensitive) == 0) {
            // One run per letter: the drawing looks only at a symbol run's first character and
            // gives each run one symbol's width.
            for (const QChar c : m.captured(2))
                if (!c.isSpace())
                    runs.push_back({true, QString(c)});
        } else {
            text(m.captured(2));
        }
        from = m.capturedEnd();
    }
    // What follows the last font switch, or the whole field when there is none.
    text(field.mid(from));
    return runs;
}

} // namespace

DxfToleranceRecord ParseTolerance(const DxfPairs& pairs, const DxfTables& tables)
{
    DxfToleranceRecord t;
    // Used when the entity names no style.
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
    // Resolved after the loop, so it does not matter where the style name stands among the pairs.
    // A name the tables lack falls back to the header's values, and the entity's overrides are
    // laid over either.
    t.style = WithOverrides(tables.DimStyle(style), pairs);
    return t;
}

std::vector<std::vector<DxfToleranceField>> ToleranceFields(const QString& text)
{
    std::vector<std::vector<DxfToleranceField>> rows;
    for (const QString& row : text.split(QStringLiteral("^J"))) {
        rows.emplace_back();
        // Empty parts are kept so that fields hold their position: "a%%v%%vb" gives three fields,
        // the second without runs. An empty text still gives one row with one empty field.
        for (const QString& field : row.split(QStringLiteral("%%v"), Qt::KeepEmptyParts, Qt::CaseInsensitive))
            rows.back().push_back(DecodeField(field));
    }
    return rows;
}

DxfDrawn DrawTolerance(const DxfToleranceRecord& t, const QString& text, const DxfTables& tables,
                       const DxfTextMeasure& measure, double tolerancePath)
{
    DxfDrawn drawn;
    // The style's sizes are multiplied by its scale here, once; everything below is measured in
    // the results.
    const double h = t.style.textHeight * t.style.scale;
    const double gap = t.style.gap * t.style.scale;
    const double rowHeight = kRowHeights * h;
    // Without a positive text height there is no frame, and the drawing comes back empty.
    if (!(h > 0.0))
        return drawn;
    const double length = t.direction.Length();
    // Brought to length 1 so that the direction turns the frame without stretching it; a zero
    // direction means world x.
    const geVector2 x = length > 0.0 ? t.direction * (1.0 / length) : geVector2{1.0, 0.0};
    const geVector2 y{-x.y, x.x};
    // From frame coordinates, u along the row and v upwards from the insertion point, to the
    // drawing's.
    const auto at = [&](double u, double v) { return t.insertion + x * u + y * v; };
    const std::string style = t.style.textStyle != 0 ? PairName(tables.NameOf(t.style.textStyle)) : "STANDARD";
    const double degrees = std::atan2(x.y, x.x) * 180.0 / kPi;
    // Used both to size the boxes and to step through their runs, so the two passes agree. Without
    // a measure function texts count as having no width.
    const auto advance = [&](const DxfToleranceRun& run) {
        return run.symbol ? kSymbolAdvance * h : (measure ? measure(run.text, style) * h : 0.0);
    };
    const auto textAt = [&](const QString& s, double u, double v) {
        DxfTextRecord record;
        record.text = s.toStdString();
        record.style = style;
        record.height = h;
        record.rotationDegrees = degrees;
        // The record keeps its default justification, left on the baseline, so this point is where
        // the baseline begins.
        record.insertion = at(u, v);
        drawn.texts.push_back({std::move(record), false});
    };
    // Must stay alive and unchanged until the second pass, as the contents list points at its
    // fields.
    const auto rows = ToleranceFields(text);
    // Boxes first, then what they hold.
    std::vector<std::pair<const DxfToleranceField*, gePoint2>> contents;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The first row is centred on the insertion point. At text height 2 a row is 4 high, so
        // the first runs from 2 down to -2 and the second from -2 to -6.
        const double top = rowHeight / 2 - static_cast<double>(r) * rowHeight;
        const double bottom = top - rowHeight;
        double left = 0.0;
        for (const DxfToleranceField& field : rows[r]) {
            // An empty field takes no width either; the next box moves up against the previous
            // one.
            if (field.empty())
                continue;
            double inner = 0.0;
            for (const DxfToleranceRun& run : field)
                inner += advance(run);
            // A lone symbol gets an exact square whatever the gap. Other fields are at least as
            // wide as high: at text height 1 and gap 0.25, a text 3 wide gets a box of 3.5, and
            // one 1 wide gets 2 instead of 1.5.
            const double width = field.size() == 1 && field[0].symbol ? rowHeight : std::max(inner + 2 * gap, rowHeight);
            drawn.AddPolyline({at(left, bottom), at(left + width, bottom), at(left + width, top), at(left, top)},
                              tolerancePath, true);
            // The starting point of the contents: centred across the box, with the baseline half a
            // text height below its middle.
            contents.push_back({&field, gePoint2(left + (width - inner) / 2, (top + bottom) / 2 - h / 2)});
            left += width;
        }
    }
    for (const auto& [field, origin] : contents) {
        double u = origin.x;
        for (const DxfToleranceRun& run : *field) {
            if (!run.symbol) {
                textAt(run.text, u, origin.y);
                u += advance(run);
                continue;
            }
            // The symbol's unit box, centred in its advance.
            const double left = u + (kSymbolAdvance - 1.0) * h / 2;
            const double bottom = origin.y;  // a lambda may not capture a structured binding in clang 14
            // Scales a point of the symbol's unit box and moves it to its place in the frame.
            const auto place = [&](const gePoint2& p) { return at(left + p.x * h, bottom + p.y * h); };
            for (const SymbolStroke& stroke : SymbolStrokes(run.text[0])) {
                if (stroke.radius > 0.0) {
                    const gePoint2 c = place(stroke.points[0]);
                    // A circle that cannot be made is left out, and the rest of the symbol is
                    // still drawn.
                    if (auto circle = vdContour::CreateCircle(c.x, c.y, stroke.radius * h, tolerancePath, 0.0))
                        drawn.paths.push_back(std::move(circle));
                    continue;
                }
                std::vector<gePoint2> points;
                for (const gePoint2& p : stroke.points)
                    points.push_back(place(p));
                drawn.AddPolyline(points, tolerancePath, stroke.closed);
            }
            const QChar letter = SymbolLetter(run.text[0]);
            // Centred in the unit box by its measured width: at text height 2, a letter 0.6 wide
            // starts 0.4 in. Without a measure it starts at the box's left edge.
            if (!letter.isNull())
                textAt(QString(letter), left + (measure ? (1.0 - measure(QString(letter), style)) * h / 2 : 0.0),
                       origin.y + 0.5 * h - h / 2);
            u += advance(run);
        }
    }
    return drawn;
}

} // namespace cad_detail
