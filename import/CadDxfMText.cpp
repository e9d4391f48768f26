/*
 * Lays out formatted multiline text as contours. Parser splits the raw string into paragraphs of
 * pieces, each with the format in force where it stood; Layout then shapes and measures every
 * piece, wraps the paragraphs into lines, sets the baselines and draws. Shaped lines are in units
 * of the text height and are scaled, slanted and moved into place only when drawn. LayoutMText
 * runs these steps in order and hands over the contours only when all of them succeed.
 */
#include "import/CadDxfMText.h"

#include "import/CadAngles.h"
#include "import/CadDxfText.h"

#include <QFileInfo>

#include <cmath>
#include <optional>

using namespace dz::geometry;

namespace cad_detail {
namespace {

// The distance between two baselines at a spacing factor of 1, in heights
// of the taller line.
constexpr double kLinePitch = 5.0 / 3.0;
// A stack's parts are this much of the text's height, the bar at half the
// height, and each part this far (in heights) from the bar.
constexpr double kStackScale = 0.7;
// The gap is measured from the bar to the upper part's baseline and to the top of the lower part.
constexpr double kStackBar = 0.5;
constexpr double kStackGap = 0.15;
// Values of "\H" and "\W" beyond these are no sizes any drawing means.
constexpr double kLargestFactor = 1000.0;

// The value of a code up to its ';' from `i` (just after the code's
// letter); `i` ends on the ';'.
QString CodeValue(const QString& raw, qsizetype& i)
{
    // Without a ';' the value runs to the end of the text and `i` becomes its size, which also
    // ends the loop in Run.
    const qsizetype end = raw.indexOf(u';', i + 1);
    const QString value = raw.mid(i + 1, (end < 0 ? raw.size() : end) - i - 1);
    i = end < 0 ? raw.size() : end;
    return value;
}

// "\H2.5;" sets, "\H1.5x;" multiplies.
double ScaledValue(const QString& value, double current)
{
    const bool relative = value.endsWith(u'x') || value.endsWith(u'X');
    bool ok = false;
    const double v = (relative ? value.chopped(1) : value).toDouble(&ok);
    // Written as !(v > 0.0) so that NaN is refused too. An absolute value may reach 1000 times the
    // current one (2500 at height 2.5, but at least 1000) and a multiplier 1000; anything else
    // leaves the current value unchanged.
    if (!ok || !(v > 0.0) || v > kLargestFactor * (relative ? 1.0 : std::max(current, 1.0)))
        return current;
    return relative ? current * v : v;
}

// "\fArial|b1|i0|c0|p34;": a family with bold and italic switches;
// "\Fromans.shx;" or "\Farial.ttf;": a font file.
CadTextFont FontCode(const QString& value, bool byFile)
{
    CadTextFont font;
    const QStringList parts = value.split(u'|');
    if (byFile) {
        font.fontFile = parts.value(0);
        const QString suffix = QFileInfo(font.fontFile).suffix().toLower();
        // A name without a suffix counts as an shx font, whose glyphs are single strokes.
        font.singleLine = suffix.isEmpty() || suffix == QStringLiteral("shx");
        return font;
    }
    font.family = parts.value(0);
    // Only b1 and i1 matter; b0, i0, the charset and the pitch leave the defaults.
    for (const QString& part : parts.mid(1)) {
        if (part == QStringLiteral("b1"))
            font.bold = true;
        else if (part == QStringLiteral("i1"))
            font.italic = true;
    }
    return font;
}

// Walks the raw text once, gathering plain characters in pending_. Every change of format_ must
// come after a Flush, or characters already gathered would take on the new format.
class Parser {
public:
    // Starting with one paragraph keeps paragraphs_.back() valid from the first piece on. The raw
    // text is held by reference and must outlive the parser.
    Parser(const QString& raw, const MTextFormat& base) : raw_(raw), format_(base) { paragraphs_.emplace_back(); }

    std::vector<MTextParagraph> Run();

private:
    void Flush();
    void Stack(qsizetype& i);
    void Code(qsizetype& i);

    const QString& raw_;
    MTextFormat format_;
    std::vector<MTextFormat> groups_;
    QString pending_;
    std::vector<MTextParagraph> paragraphs_;
};

void Parser::Flush()
{
    if (pending_.isEmpty())
        return;
    MTextPiece piece;
    // Percent codes are replaced on the gathered run, once the backslash codes have been taken
    // out.
    piece.text = PercentCodes(pending_);
    piece.format = format_;
    paragraphs_.back().push_back(std::move(piece));
    pending_.clear();
}

void Parser::Stack(qsizetype& i)
{
    // "\Sa/b;": the parts up to the separator and to the ';'; a part may
    // escape a separator with '\'.
    QString upper, lower;
    QChar separator;
    qsizetype k = i + 1;
    for (; k < raw_.size() && raw_[k] != u';'; ++k) {
        QChar c = raw_[k];
        // An escaped character goes straight into its part, so "\/" adds a slash and "\;" does not
        // end the stack.
        if (c == u'\\' && k + 1 < raw_.size()) {
            c = raw_[++k];
        } else if (separator.isNull() && (c == u'/' || c == u'#' || c == u'^')) {
            separator = c;
            continue;
        }
        (separator.isNull() ? upper : lower) += c;
    }
    i = k;
    // The text before the stack has to become a piece first, or it would land after it.
    Flush();
    MTextPiece piece;
    piece.kind = MTextPiece::Kind::stack;
    piece.text = PercentCodes(upper).trimmed();
    piece.lower = PercentCodes(lower).trimmed();
    piece.separator = separator.isNull() ? QChar(u'/') : separator;
    piece.format = format_;
    paragraphs_.back().push_back(std::move(piece));
}

void Parser::Code(qsizetype& i)
{
    // On entry `i` is on the backslash, and Run has checked that a character follows. On return
    // `i` is on the last character used, since Run's loop steps past it.
    const QChar code = raw_[++i];
    switch (code.unicode()) {
    case u'P':
    case u'N':
    case u'X':
        Flush();
        paragraphs_.emplace_back();
        break;
    case u'~':
        // This space joins the pending word instead of becoming a space piece, so Wrap cannot
        // break the line there.
        pending_ += u' ';
        break;
    case u'\\':
    case u'{':
    case u'}':
        pending_ += code;
        break;
    case u'S':
        Stack(i);
        break;
    case u'H':
        Flush();
        format_.height = ScaledValue(CodeValue(raw_, i), format_.height);
        break;
    case u'W':
        Flush();
        format_.widthFactor = ScaledValue(CodeValue(raw_, i), format_.widthFactor);
        break;
    case u'Q': {
        Flush();
        bool ok = false;
        const double degrees = CodeValue(raw_, i).toDouble(&ok);
        // At 90 degrees the tangent used for the slant has no finite value, so such angles are
        // ignored.
        if (ok && std::fabs(degrees) < 90.0)
            format_.obliqueDegrees = degrees;
        break;
    }
    case u'f':
    case u'F':
        Flush();
        format_.font = FontCode(CodeValue(raw_, i), code == u'F');
        break;
    // Colour, tracking, alignment and paragraph settings: read, dropped.
    case u'T':
    case u'A':
    case u'C':
    case u'c':
    case u'p':
        // The value must still be consumed, or "\C1;" would leave "1;" in the text.
        CodeValue(raw_, i);
        break;
    default:
        // \L, \l, \O, \o, \K, \k and any other switch.
        break;
    }
}

std::vector<MTextParagraph> Parser::Run()
{
    for (qsizetype i = 0; i < raw_.size(); ++i) {
        const QChar c = raw_[i];
        if (c == u'{') {
            Flush();
            // A group saves the whole format, so font, height, width and slant all return at its
            // '}'.
            groups_.push_back(format_);
        } else if (c == u'}') {
            Flush();
            // A '}' with no open group is dropped and the format stays.
            if (!groups_.empty()) {
                format_ = groups_.back();
                groups_.pop_back();
            }
        } else if (c == u'\\' && i + 1 < raw_.size()) {
            Code(i);
        } else if (c == u'^' && i + 1 < raw_.size()) {
            // "^J" starts a new paragraph and "^I" becomes a space within the word; after any
            // other caret the next character is kept as it is.
            const QChar next = raw_[++i];
            if (next == u'J') {
                Flush();
                paragraphs_.emplace_back();
            } else {
                pending_ += next == u'I' ? QChar(u' ') : next;
            }
        } else if (c == u' ') {
            // Each space is a piece of its own, because Wrap finds words by the space pieces
            // between them.
            Flush();
            MTextPiece space;
            space.kind = MTextPiece::Kind::space;
            space.text = QStringLiteral(" ");
            space.format = format_;
            paragraphs_.back().push_back(std::move(space));
        } else {
            pending_ += c;
        }
    }
    Flush();
    return paragraphs_;
}

// A piece measured: its width, and its shaped lines kept for drawing.
struct Shaped {
    // In drawing units, with height and width factor applied, unlike the advances of the shaped
    // lines.
    double width = 0.0;
    std::optional<CadShapedLine> line;
    std::optional<CadShapedLine> lower;
};

// Lays out one text and is used once, since shaped_ and lines_ only grow. Lines point at the
// caller's pieces, so the paragraphs must outlive Run, and they refer to shaped results by index
// because shaped_ may move as it grows.
class Layout {
public:
    Layout(const DxfTextRecord& record, CadTextShaper& shaper, double tolerance, std::vector<char32_t>& missing)
        : record_(record), shaper_(shaper), tolerance_(tolerance), missing_(missing)
    {
    }

    bool Run(const std::vector<MTextParagraph>& paragraphs, std::vector<std::unique_ptr<vdContour>>& out);

private:
    struct Line {
        std::vector<std::pair<const MTextPiece*, std::size_t>> pieces;  // with their index into shaped_
        double width = 0.0;
        double height = 0.0;
    };

    bool Measure(const MTextPiece& piece, Shaped& shaped);
    void Wrap(const MTextParagraph& paragraph, std::size_t firstShaped);
    void Draw(const MTextPiece& piece, Shaped& shaped, const geMatrix3& place, double x, double baseline,
              std::vector<std::unique_ptr<vdContour>>& out);

    const DxfTextRecord& record_;
    CadTextShaper& shaper_;
    double tolerance_;
    std::vector<char32_t>& missing_;
    std::vector<Shaped> shaped_;
    std::vector<Line> lines_;
    bool failed_ = false;
};

bool Layout::Measure(const MTextPiece& piece, Shaped& shaped)
{
    const MTextFormat& f = piece.format;
    shaped.line = shaper_.Shape(piece.text, f.font);
    if (!shaped.line)
        return false;
    // Added as soon as a piece is shaped, so the list may hold repeats and may have grown even
    // when the layout fails later.
    missing_.insert(missing_.end(), shaped.line->missing.begin(), shaped.line->missing.end());
    if (piece.kind != MTextPiece::Kind::stack) {
        shaped.width = shaped.line->advance * f.height * f.widthFactor;
        return true;
    }
    shaped.lower = shaper_.Shape(piece.lower, f.font);
    if (!shaped.lower)
        return false;
    missing_.insert(missing_.end(), shaped.lower->missing.begin(), shaped.lower->missing.end());
    // The wider part sets the stack's width; Draw centres the narrower one in it.
    shaped.width = std::max(shaped.line->advance, shaped.lower->advance) * kStackScale * f.height * f.widthFactor;
    return true;
}

// Fills lines greedily, word by word. With a width of 10, words of 4 and spaces of 1, two words
// take 9; the third would make 14 with the space between, so it starts a new line. A width of 0 or
// less turns wrapping off, and firstShaped is the index of the paragraph's first piece in shaped_.
void Layout::Wrap(const MTextParagraph& paragraph, std::size_t firstShaped)
{
    const double limit = record_.width;
    Line line;
    std::size_t i = 0;
    const auto widthOf = [&](std::size_t k) { return shaped_[firstShaped + k].width; };
    while (i < paragraph.size()) {
        // A word: the pieces up to the next space; then the spaces.
        std::size_t end = i;
        // A word may be several pieces in different formats; they are measured together so that a
        // format change never breaks it.
        double word = 0.0;
        while (end < paragraph.size() && paragraph[end].kind != MTextPiece::Kind::space)
            word += widthOf(end++);
        // A word wider than the limit still goes on an empty line, uncut. Without the check for a
        // non-empty line, an empty line would be put out before it.
        if (limit > 0.0 && !line.pieces.empty() && line.width + word > limit && end > i) {
            // Trailing spaces do not count in a wrapped line's width.
            while (!line.pieces.empty() && line.pieces.back().first->kind == MTextPiece::Kind::space) {
                line.width -= shaped_[line.pieces.back().second].width;
                line.pieces.pop_back();
            }
            lines_.push_back(std::move(line));
            line = Line();
        }
        for (std::size_t k = i; k < end; ++k)
            line.pieces.push_back({&paragraph[k], firstShaped + k}), line.width += widthOf(k);
        // The spaces after the word stay with it unless they begin a line.
        for (; end < paragraph.size() && paragraph[end].kind == MTextPiece::Kind::space; ++end)
            if (!line.pieces.empty())
                line.pieces.push_back({&paragraph[end], firstShaped + end}), line.width += widthOf(end);
        i = end;
    }
    // Also runs for an empty paragraph, which thus keeps its blank line.
    lines_.push_back(std::move(line));
}

void Layout::Draw(const MTextPiece& piece, Shaped& shaped, const geMatrix3& place, double x, double baseline,
                  std::vector<std::unique_ptr<vdContour>>& out)
{
    const MTextFormat& f = piece.format;
    // Comes last in the products below and so acts first, on the unscaled glyphs: the slant is
    // then a share of the height, whatever the size.
    const geMatrix3 slant = ShearMatrix(std::tan(dz::import::DegreesToRadians(f.obliqueDegrees)));
    if (piece.kind == MTextPiece::Kind::text) {
        const geMatrix3 m = place * TranslationMatrix2D(geVector2{x, baseline}) *
                            ScalingMatrix2D(geVector2{f.height * f.widthFactor, f.height}) * slant;
        AddTransformed(*shaped.line, m, tolerance_, out);
        return;
    }
    // Spaces draw nothing; Run still moves x on by their width.
    if (piece.kind != MTextPiece::Kind::stack)
        return;
    const double h = f.height, small = kStackScale * h;
    const auto part = [&](CadShapedLine& line, double y) {
        const double width = line.advance * small * f.widthFactor;
        const geMatrix3 m = place * TranslationMatrix2D(geVector2{x + (shaped.width - width) / 2, baseline + y}) *
                            ScalingMatrix2D(geVector2{small * f.widthFactor, small}) * slant;
        AddTransformed(line, m, tolerance_, out);
    };
    // At height 10 the parts are 7 high: the upper stands on 6.5 and reaches 13.5, the lower
    // stands on -3.5 and reaches 3.5, and the level bar lies at 5.
    part(*shaped.line, (kStackBar + kStackGap) * h);
    part(*shaped.lower, (kStackBar - kStackGap) * h - small);
    if (piece.separator == u'^')
        return;
    // The bar across the stack: level, or rising for '#'.
    const bool slanted = piece.separator == u'#';
    // A slanted bar runs from the foot of the lower part on the left to the top of the upper part
    // on the right. The ends are placed here, as the bar does not go through AddTransformed.
    const gePoint2 a = place * gePoint2(x, baseline + (slanted ? (kStackBar - kStackGap) * h - small : kStackBar * h));
    const gePoint2 b = place * gePoint2(x + shaped.width,
                                        baseline + (slanted ? (kStackBar + kStackGap) * h + small : kStackBar * h));
    auto bar = std::make_unique<vdContour>(-1, tolerance_);
    if (bar->AddLine2D(a, b, 1) && !bar->IsEmpty())
        out.push_back(std::move(bar));
}

// Measures and wraps every paragraph before drawing anything, because the vertical shift needs the
// total height and the horizontal one each line's final width. Returns false as soon as a piece
// cannot be shaped.
bool Layout::Run(const std::vector<MTextParagraph>& paragraphs, std::vector<std::unique_ptr<vdContour>>& out)
{
    for (const MTextParagraph& paragraph : paragraphs) {
        const std::size_t first = shaped_.size();
        for (const MTextPiece& piece : paragraph) {
            shaped_.emplace_back();
            if (!Measure(piece, shaped_.back()))
                return false;
        }
        Wrap(paragraph, first);
    }
    // Each line as high as its tallest piece; an empty line as the text.
    for (Line& line : lines_) {
        line.height = 0.0;
        // Spaces are left out, so a large space does not push the lines apart.
        for (const auto& [piece, index] : line.pieces)
            if (piece->kind != MTextPiece::Kind::space)
                line.height = std::max(line.height, piece->format.height);
        if (!(line.height > 0.0))
            line.height = record_.height;
    }
    const double spacing = record_.lineSpacing > 0.0 ? record_.lineSpacing : 1.0;
    std::vector<double> baselines;
    double total = 0.0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // The first baseline lies one line height below the top, the others a full pitch below the
        // one before: two lines of height 3 at spacing 1 have baselines at -3 and -8.
        total += i == 0 ? lines_[i].height : kLinePitch * spacing * lines_[i].height;
        baselines.push_back(-total);
    }
    // Counts row by row from the top left, so 5 is middle centre and 8 bottom centre. Values out
    // of range go to the nearest end.
    const int attachment = std::clamp(record_.attachment, 1, 9);
    const int column = (attachment - 1) % 3;  // left, centre, right
    const int row = (attachment - 1) / 3;     // top, middle, bottom
    // The total reaches from the top of the first line to the last baseline, so a bottom
    // attachment puts that baseline, not the descenders, on the insertion point. In the example
    // above, a middle attachment shifts by 4, to 1 and -4.
    const double shift = row == 0 ? 0.0 : row == 1 ? total / 2 : total;
    const geMatrix3 place = MTextFrame(record_);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Line& line = lines_[i];
        double x = column == 0 ? 0.0 : column == 1 ? -line.width / 2 : -line.width;
        for (const auto& [piece, index] : line.pieces) {
            Draw(*piece, shaped_[index], place, x, baselines[i] + shift, out);
            x += shaped_[index].width;
        }
    }
    return true;
}

} // namespace

// Maps layout coordinates, with x along the line and y up from the baselines, to the drawing, with
// the origin at the insertion point. A usable direction vector takes precedence over the rotation
// angle.
geMatrix3 MTextFrame(const DxfTextRecord& record)
{
    const double up = record.extrusionDown ? -1.0 : 1.0;
    geVector2 x = record.direction;
    // Catches a zero vector as well as NaN and infinite ones, which could not be normalized.
    if (!(x.LengthSq() > 0.0) || !std::isfinite(x.LengthSq())) {
        // The rotation turns the x axis of the entity's own plane, which the
        // arbitrary-axis rule points along -x when the extrusion points
        // down.
        const double radians = dz::import::DegreesToRadians(record.rotationDegrees);
        // At rotation 0 with the extrusion down this gives (-1, 0), and the y below becomes (0,
        // 1): the text is mirrored.
        x = {up * std::cos(radians), std::sin(radians)};
    }
    x.Normalize();
    // y = extrusion x x: a quarter turn from x, counter-clockwise seen from
    // above the plane, clockwise when the extrusion points down.
    const geVector2 y{-up * x.y, up * x.x};
    return geMatrix3({x.x, y.x, record.insertion.x}, {x.y, y.y, record.insertion.y}, {0.0, 0.0, 1.0});
}

std::vector<MTextParagraph> ParseMText(const QString& raw, const MTextFormat& base)
{
    return Parser(raw, base).Run();
}

// Returns true when there is nothing to draw and false only when a piece cannot be shaped. On
// false `out` is untouched, but `missing` may already have new entries.
bool LayoutMText(const DxfTextRecord& record, const QString& raw, const CadTextFont& font, CadTextShaper& shaper,
                 double tolerance, std::vector<std::unique_ptr<vdContour>>& out, std::vector<char32_t>& missing)
{
    if (!(record.height > 0.0))
        return true;
    MTextFormat base;
    base.font = font;
    base.height = record.height;
    const std::vector<MTextParagraph> paragraphs = ParseMText(raw, base);
    // A text of nothing but spaces and breaks ends here, before any shaping, so it cannot fail for
    // want of a font.
    bool any = false;
    for (const MTextParagraph& paragraph : paragraphs)
        for (const MTextPiece& piece : paragraph)
            any = any || piece.kind != MTextPiece::Kind::space;
    if (!any)
        return true;
    Layout layout(record, shaper, tolerance, missing);
    // Gathered apart, so that a failed layout leaves no partial text in `out`.
    std::vector<std::unique_ptr<vdContour>> made;
    if (!layout.Run(paragraphs, made))
        return false;
    for (auto& path : made)
        out.push_back(std::move(path));
    return true;
}

} // namespace cad_detail
