// Writes the outlines of a few letters of a TrueType font as closed polylines
// in integer font units, one text file per letter, for the geometry and
// Voronoi tests (tests/data/letters/). Curves are flattened into chords of
// about kChordLength font units; points are rounded to integers so that the
// outlines can also be fed to integer-only comparison libraries.
//
// Usage: MakeLetterOutlines <font.ttf> <output folder> <letters...>
// A letter is given as a character or as U+XXXX; the file is named after
// its code point (letter-0041.txt for "A").
//
// File format (text, one item per line, '#' starts a comment line):
//   contour <n>        a closed contour of n points follows
//   <x> <y>            integer coordinates, y upwards; the last point
//                      is not a copy of the first
// The contours come in the font's order: outer contours and holes run in
// opposite directions.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Chord length in font units (DejaVu has 2048 units to the em): fine enough
// to show curvature, coarse enough to keep the files small.
constexpr double kChordLength = 24.0;

struct Point {
    double x;
    double y;
};

struct Flattener {
    std::vector<std::vector<Point>> contours;
    Point current{0, 0};

    void Add(Point p)
    {
        current = p;
        contours.back().push_back(p);
    }
};

int Pieces(double length)
{
    const int n = static_cast<int>(std::ceil(length / kChordLength));
    return n < 1 ? 1 : n;
}

double Distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

Point ToPoint(const FT_Vector* v) { return {static_cast<double>(v->x), static_cast<double>(v->y)}; }

int MoveTo(const FT_Vector* to, void* user)
{
    auto* f = static_cast<Flattener*>(user);
    f->contours.emplace_back();
    f->Add(ToPoint(to));
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    static_cast<Flattener*>(user)->Add(ToPoint(to));
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* f = static_cast<Flattener*>(user);
    const Point p0 = f->current;
    const Point p1 = ToPoint(control);
    const Point p2 = ToPoint(to);
    const int n = Pieces(Distance(p0, p1) + Distance(p1, p2));
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double u = 1.0 - t;
        f->Add({u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x,
                u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
    }
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* f = static_cast<Flattener*>(user);
    const Point p0 = f->current;
    const Point p1 = ToPoint(c1);
    const Point p2 = ToPoint(c2);
    const Point p3 = ToPoint(to);
    const int n = Pieces(Distance(p0, p1) + Distance(p1, p2) + Distance(p2, p3));
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double u = 1.0 - t;
        f->Add({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
    }
    return 0;
}

// Rounds to integers and drops repeated points, including a last point that
// closes back onto the first.
std::vector<std::pair<long, long>> Integral(const std::vector<Point>& contour)
{
    std::vector<std::pair<long, long>> out;
    for (const Point& p : contour) {
        const std::pair<long, long> q{std::lround(p.x), std::lround(p.y)};
        if (out.empty() || out.back() != q)
            out.push_back(q);
    }
    while (out.size() > 1 && out.back() == out.front())
        out.pop_back();
    return out;
}

unsigned long ParseLetter(const std::string& text)
{
    if (text.size() > 2 && (text[0] == 'U' || text[0] == 'u') && text[1] == '+')
        return std::strtoul(text.c_str() + 2, nullptr, 16);
    return static_cast<unsigned char>(text[0]);
}

bool WriteLetter(FT_Face face, unsigned long code, const std::string& folder, const char* fontPath)
{
    if (FT_Load_Char(face, code, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) {
        std::fprintf(stderr, "cannot load U+%04lX\n", code);
        return false;
    }
    Flattener flattener;
    FT_Outline_Funcs funcs{};
    funcs.move_to = MoveTo;
    funcs.line_to = LineTo;
    funcs.conic_to = ConicTo;
    funcs.cubic_to = CubicTo;
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &flattener) != 0) {
        std::fprintf(stderr, "cannot decompose U+%04lX\n", code);
        return false;
    }
    char name[64];
    std::snprintf(name, sizeof name, "/letter-%04lX.txt", code);
    const std::string path = folder + name;
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    const char* slash = std::strrchr(fontPath, '/');
    std::fprintf(out, "# U+%04lX from %s, font units (%d to the em), chords of about %.0f units\n", code,
                 slash ? slash + 1 : fontPath, face->units_per_EM, kChordLength);
    for (const auto& contour : flattener.contours) {
        const auto points = Integral(contour);
        if (points.size() < 3)
            continue;
        std::fprintf(out, "contour %zu\n", points.size());
        for (const auto& [x, y] : points)
            std::fprintf(out, "%ld %ld\n", x, y);
    }
    std::fclose(out);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <font.ttf> <output folder> <letters...>\n", argv[0]);
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    for (int i = 3; i < argc; ++i)
        ok = WriteLetter(face, ParseLetter(argv[i]), argv[2], argv[1]) && ok;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok ? 0 : 1;
}
