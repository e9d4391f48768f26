// Writes the program's single-line font (data/Fonts) from a stroke font in
// the ".jhf" format of Debian's hershey-fonts-data: every glyph is a set of
// open strokes (pen down, pen up), which the font file keeps as open
// contours, so that an engraving tool follows each stroke once.
//
// Usage: MakeSingleLineFont <font.jhf> <output.kfont> <font name>
//
// The source covers the printable ASCII codes; the letters of the
// Latin-1 range that Spanish and its neighbours use (accented vowels,
// ñ, ç, the inverted marks) are composed here from a base letter and an
// accent stroke drawn by this tool.
//
// Coordinates: the source's units are divided by the height of its capital
// H, so that a capital is one unit high, with the baseline at y = 0 and the
// glyph's left edge at x = 0.

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "text/txtKorvaneChar.h"
#include "text/txtKorvaneFont.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

// The source's vertical positions: the baseline, the top of a capital and
// the top of a small letter (y grows downwards there).
constexpr double kBaseline = 9.0;
constexpr double kCapHeight = 21.0;


using Stroke = std::vector<gePoint2>;
struct Glyph {
    std::vector<Stroke> strokes;
    double advance = 0.0;
};

// One glyph line: 5 columns of number, 3 of vertex count, then pairs of
// characters offset from 'R'; the first pair is the left and right edge,
// " R" lifts the pen.
bool ParseGlyph(const QString& line, Glyph& glyph)
{
    if (line.size() < 10)
        return false;
    const QString pairs = line.mid(8);
    const auto value = [](QChar c) { return c.unicode() - 'R'; };
    const double left = value(pairs[0]);
    const double right = value(pairs[1]);
    glyph.advance = (right - left) / kCapHeight;
    Stroke stroke;
    for (qsizetype i = 2; i + 1 < pairs.size(); i += 2) {
        if (pairs[i] == u' ' && pairs[i + 1] == u'R') {
            if (stroke.size() >= 2)
                glyph.strokes.push_back(stroke);
            stroke.clear();
            continue;
        }
        const double x = (value(pairs[i]) - left) / kCapHeight;
        const double y = (kBaseline - value(pairs[i + 1])) / kCapHeight;
        stroke.push_back({x, y});
    }
    if (stroke.size() >= 2)
        glyph.strokes.push_back(stroke);
    return true;
}

std::unique_ptr<vdContourGroup> Outline(const Glyph& glyph)
{
    auto group = std::make_unique<vdContourGroup>();
    for (const Stroke& stroke : glyph.strokes) {
        auto contour = std::make_unique<vdContour>(-1, 0.001);
        contour->AppendPoint(stroke.front());
        for (std::size_t i = 1; i < stroke.size(); ++i)
            contour->LineTo(stroke[i]);
        group->AddTail(std::move(contour));
    }
    return group;
}

double Width(const Glyph& glyph)
{
    double minX = 1e9;
    double maxX = -1e9;
    for (const Stroke& s : glyph.strokes) {
        for (const gePoint2& p : s) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
        }
    }
    return minX <= maxX ? (minX + maxX) / 2.0 : glyph.advance / 2.0;
}

double Top(const Glyph& glyph)
{
    double top = 0.0;
    for (const Stroke& s : glyph.strokes) {
        for (const gePoint2& p : s)
            top = std::max(top, p.y);
    }
    return top;
}

// The accent strokes, centred on x = 0 with their foot at y = 0.
std::vector<Stroke> Accent(char kind)
{
    switch (kind) {
    case '\'': return {{{-0.08, 0.0}, {0.12, 0.2}}};
    case '`': return {{{0.08, 0.0}, {-0.12, 0.2}}};
    case '^': return {{{-0.16, 0.0}, {0.0, 0.16}, {0.16, 0.0}}};
    case ':': return {{{-0.14, 0.0}, {-0.14, 0.04}}, {{0.14, 0.0}, {0.14, 0.04}}};
    case '~':
        return {{{-0.22, 0.02}, {-0.14, 0.1}, {-0.05, 0.1}, {0.05, 0.04}, {0.14, 0.04}, {0.22, 0.12}}};
    case ',': return {{{0.0, 0.0}, {0.0, -0.1}, {0.08, -0.14}, {0.0, -0.24}}};
    default: return {};
    }
}

// A letter with an accent above (or a cedilla under) the base glyph.
Glyph Compose(const Glyph& base, char accent, bool dropDot)
{
    Glyph glyph = base;
    if (dropDot) {
        // The dot of an i gives way to the accent: strokes above the stem.
        std::erase_if(glyph.strokes, [](const Stroke& s) {
            return std::all_of(s.begin(), s.end(), [](const gePoint2& p) { return p.y > 0.75; });
        });
    }
    const double centre = Width(glyph);
    const double foot = accent == ',' ? 0.0 : Top(glyph) + 0.1;
    for (Stroke stroke : Accent(accent)) {
        for (gePoint2& p : stroke)
            p = {p.x + centre, p.y + foot};
        glyph.strokes.push_back(stroke);
    }
    return glyph;
}

// The glyph turned half round about the middle of its box (¿ from ?).
Glyph Inverted(const Glyph& base)
{
    Glyph glyph = base;
    const double cx = Width(base);
    double minY = 1e9;
    double maxY = -1e9;
    for (const Stroke& s : base.strokes) {
        for (const gePoint2& p : s) {
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    // Turned so that the mark hangs from the line top to below the baseline.
    const double shift = -(maxY - minY) * 0.3;
    for (Stroke& s : glyph.strokes) {
        for (gePoint2& p : s)
            p = {2 * cx - p.x, maxY + minY - p.y + shift};
    }
    return glyph;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <font.jhf> <output.kfont> <font name>\n", argv[0]);
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::map<int, Glyph> glyphs;
    QTextStream in(&source);
    int code = ' ';
    while (!in.atEnd() && code < 127) {
        const QString line = in.readLine();
        Glyph glyph;
        if (!ParseGlyph(line, glyph))
            continue;
        glyphs[code++] = glyph;
    }
    if (glyphs.size() != 95) {
        std::fprintf(stderr, "expected the 95 printable codes, found %zu\n", glyphs.size());
        return 1;
    }
    struct Composed {
        int code;
        char base;
        char accent;
    };
    const Composed composed[] = {
        {0xC0, 'A', '`'}, {0xC1, 'A', '\''}, {0xC2, 'A', '^'}, {0xC3, 'A', '~'}, {0xC4, 'A', ':'},
        {0xC7, 'C', ','}, {0xC8, 'E', '`'}, {0xC9, 'E', '\''}, {0xCA, 'E', '^'}, {0xCB, 'E', ':'},
        {0xCC, 'I', '`'}, {0xCD, 'I', '\''}, {0xCE, 'I', '^'}, {0xCF, 'I', ':'}, {0xD1, 'N', '~'},
        {0xD2, 'O', '`'}, {0xD3, 'O', '\''}, {0xD4, 'O', '^'}, {0xD5, 'O', '~'}, {0xD6, 'O', ':'},
        {0xD9, 'U', '`'}, {0xDA, 'U', '\''}, {0xDB, 'U', '^'}, {0xDC, 'U', ':'}, {0xE0, 'a', '`'},
        {0xE1, 'a', '\''}, {0xE2, 'a', '^'}, {0xE3, 'a', '~'}, {0xE4, 'a', ':'}, {0xE7, 'c', ','},
        {0xE8, 'e', '`'}, {0xE9, 'e', '\''}, {0xEA, 'e', '^'}, {0xEB, 'e', ':'}, {0xEC, 'i', '`'},
        {0xED, 'i', '\''}, {0xEE, 'i', '^'}, {0xEF, 'i', ':'}, {0xF1, 'n', '~'}, {0xF2, 'o', '`'},
        {0xF3, 'o', '\''}, {0xF4, 'o', '^'}, {0xF5, 'o', '~'}, {0xF6, 'o', ':'}, {0xF9, 'u', '`'},
        {0xFA, 'u', '\''}, {0xFB, 'u', '^'}, {0xFC, 'u', ':'},
    };
    for (const Composed& c : composed)
        glyphs[c.code] = Compose(glyphs[c.base], c.accent, c.base == 'i');
    glyphs[0xA1] = Inverted(glyphs['!']);
    glyphs[0xBF] = Inverted(glyphs['?']);

    txtKorvaneFontDesign design;
    design.name = QString::fromLocal8Bit(argv[3]);
    design.height = 1.0;
    design.scale = 1.0;
    design.ascent = 16.0 / kCapHeight;
    design.descent = 7.0 / kCapHeight;
    design.referenceHeight = 1.0;
    for (const auto& [c, glyph] : glyphs) {
        const bool space = c == ' ';
        design.glyphs[static_cast<std::size_t>(c)] =
            std::make_unique<txtKorvaneChar>(c, glyph.advance, space ? nullptr : Outline(glyph));
    }
    if (!txtKorvaneFont::Write(QString::fromLocal8Bit(argv[2]), design)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("wrote %zu glyphs to %s\n", glyphs.size(), argv[2]);
    return 0;
}
