// Writes the program's single-line fonts (data/Fonts) from the stroke fonts
// in the ".jhf" format of Debian's hershey-fonts-data: every glyph is a set
// of open strokes (pen down, pen up), which the font file keeps as open
// contours, so that an engraving tool follows each stroke once.
//
// Usage: MakeSingleLineFont <hershey-fonts folder> <Fonts folder>
// (the Debian folder is /usr/share/hershey-fonts); the fonts made are the
// table Fonts() below.
//
// The sources cover the printable ASCII codes. For the Latin fonts the
// letters of the Latin-1 range that Spanish and its neighbours use
// (accented vowels, ñ, ç, ý, the inverted marks, the ordinal and degree
// signs, the angle quotes) are composed here from the source's glyphs and
// accent strokes drawn by this tool; the Greek and Cyrillic sources keep
// their letters on the ASCII codes (typed as Latin letters) and get nothing
// above them.
//
// Coordinates: the source's units are divided by the height of its capital
// H, so that a capital is one unit high, with the baseline at y = 0 and the
// glyph's left edge at x = 0.

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "text/txtKorvaneChar.h"
#include "text/txtKorvaneFont.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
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
        // A stroke that ends where it began (the loop of an O) is still a
        // line for the tool to follow, not an area to carve.
        contour->SetOpenFlag(true);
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

// The glyph scaled about the origin, then moved.
Glyph Transformed(const Glyph& base, double scale, double dx, double dy)
{
    Glyph glyph;
    glyph.advance = base.advance * scale;
    for (const Stroke& s : base.strokes) {
        Stroke moved;
        for (const gePoint2& p : s)
            moved.push_back({p.x * scale + dx, p.y * scale + dy});
        glyph.strokes.push_back(moved);
    }
    return glyph;
}

// A small raised letter with a bar under it (ª from a, º from o).
Glyph Ordinal(const Glyph& letter)
{
    Glyph glyph = Transformed(letter, 0.6, 0.1, 0.45);
    double right = 0.0;
    for (const Stroke& s : glyph.strokes)
        for (const gePoint2& p : s)
            right = std::max(right, p.x);
    glyph.strokes.push_back({{0.1, 0.35}, {right, 0.35}});
    glyph.advance = right + 0.2;
    return glyph;
}

// Two of the glyph side by side (« from <).
Glyph Doubled(const Glyph& single)
{
    const Glyph small = Transformed(single, 0.6, 0.0, 0.15);
    Glyph glyph = small;
    const double step = small.advance * 0.55;
    for (Stroke s : small.strokes) {
        for (gePoint2& p : s)
            p.x += step;
        glyph.strokes.push_back(s);
    }
    glyph.advance = small.advance + step;
    return glyph;
}

std::map<int, Glyph> ReadSource(const QString& path, QString& error)
{
    std::map<int, Glyph> glyphs;
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read ") + path;
        return glyphs;
    }
    QTextStream in(&source);
    int code = ' ';
    while (!in.atEnd() && code < 127) {
        const QString line = in.readLine();
        Glyph glyph;
        if (!ParseGlyph(line, glyph))
            continue;
        // An empty slot of the source (no strokes, no width) is no glyph.
        if (code == ' ' || !glyph.strokes.empty())
            glyphs[code] = glyph;
        ++code;
    }
    if (code != 127)
        error = QStringLiteral("expected the 95 printable codes in ") + path;
    return glyphs;
}

// The Latin-1 letters and signs made from the ASCII glyphs.
void ComposeLatin1(std::map<int, Glyph>& glyphs)
{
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
        {0xD9, 'U', '`'}, {0xDA, 'U', '\''}, {0xDB, 'U', '^'}, {0xDC, 'U', ':'}, {0xDD, 'Y', '\''},
        {0xE0, 'a', '`'}, {0xE1, 'a', '\''}, {0xE2, 'a', '^'}, {0xE3, 'a', '~'}, {0xE4, 'a', ':'},
        {0xE7, 'c', ','}, {0xE8, 'e', '`'}, {0xE9, 'e', '\''}, {0xEA, 'e', '^'}, {0xEB, 'e', ':'},
        {0xEC, 'i', '`'}, {0xED, 'i', '\''}, {0xEE, 'i', '^'}, {0xEF, 'i', ':'}, {0xF1, 'n', '~'},
        {0xF2, 'o', '`'}, {0xF3, 'o', '\''}, {0xF4, 'o', '^'}, {0xF5, 'o', '~'}, {0xF6, 'o', ':'},
        {0xF9, 'u', '`'}, {0xFA, 'u', '\''}, {0xFB, 'u', '^'}, {0xFC, 'u', ':'}, {0xFD, 'y', '\''},
        {0xFF, 'y', ':'},
    };
    for (const Composed& c : composed) {
        if (glyphs.count(c.base) != 0)
            glyphs[c.code] = Compose(glyphs[c.base], c.accent, c.base == 'i');
    }
    const auto from = [&glyphs](int code, int base, const std::function<Glyph(const Glyph&)>& make) {
        if (glyphs.count(base) != 0)
            glyphs[code] = make(glyphs[base]);
    };
    from(0xA0, ' ', [](const Glyph& g) { return g; });
    from(0xAD, '-', [](const Glyph& g) { return g; });
    from(0xA1, '!', Inverted);
    from(0xBF, '?', Inverted);
    from(0xAA, 'a', Ordinal);
    from(0xBA, 'o', Ordinal);
    from(0xB0, 'o', [](const Glyph& g) { return Transformed(g, 0.5, 0.05, 0.6); });
    from(0xB7, '.', [](const Glyph& g) { return Transformed(g, 1.0, 0.0, 0.35); });
    from(0xAB, '<', Doubled);
    from(0xBB, '>', Doubled);
}

struct FontSource {
    const char* source;
    const char* file;
    const char* name;
    bool latin;
};

// The fonts the program ships. Sencilla is Hershey's Roman simplex.
const std::vector<FontSource>& Fonts()
{
    static const std::vector<FontSource> fonts = {
        {"futural.jhf", "Sencilla.kfont", "Sencilla", true},
        {"rowmand.jhf", "RomanaDoble.kfont", "Romana doble", true},
        {"scripts.jhf", "Manuscrita.kfont", "Manuscrita", true},
        {"timesi.jhf", "Cursiva.kfont", "Cursiva", true},
        {"greek.jhf", "Griega.kfont", "Griega", false},
        {"cyrillic.jhf", "Cirilica.kfont", "Cirílica", false},
    };
    return fonts;
}

bool WriteFont(const std::map<int, Glyph>& glyphs, const QString& name, const QString& path)
{
    txtKorvaneFontDesign design;
    design.name = name;
    design.height = 1.0;
    design.scale = 1.0;
    design.ascent = 16.0 / kCapHeight;
    design.descent = 7.0 / kCapHeight;
    design.referenceHeight = 1.0;
    for (const auto& [c, glyph] : glyphs) {
        const bool blank = glyph.strokes.empty();
        design.glyphs[static_cast<std::size_t>(c)] =
            std::make_unique<txtKorvaneChar>(c, glyph.advance, blank ? nullptr : Outline(glyph));
    }
    return txtKorvaneFont::Write(path, design);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <hershey-fonts folder> <Fonts folder>\n", argv[0]);
        return 2;
    }
    const QDir sources(QString::fromLocal8Bit(argv[1]));
    const QDir target(QString::fromLocal8Bit(argv[2]));
    for (const FontSource& font : Fonts()) {
        QString error;
        std::map<int, Glyph> glyphs = ReadSource(sources.filePath(QString::fromLatin1(font.source)), error);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        if (font.latin)
            ComposeLatin1(glyphs);
        const QString path = target.filePath(QString::fromLatin1(font.file));
        if (!WriteFont(glyphs, QString::fromUtf8(font.name), path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("wrote %zu glyphs to %s\n", glyphs.size(), qPrintable(path));
    }
    return 0;
}
