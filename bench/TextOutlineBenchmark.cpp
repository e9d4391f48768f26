// A 1,000-character paragraph in two installed families, DejaVu Sans (a
// TrueType face) and Nimbus Sans (a CFF face): the text engine's building
// of the block and of its placed character contours, against FreeType
// loading the same glyphs and decomposing their outlines. The faces come
// from the machine's fontconfig configuration (fonts-dejavu-core and
// fonts-urw-base35).

#include "bench/RatioReporter.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupList.h"
#include "text/txtAutoLayout.h"
#include "text/txtBlock.h"
#include "text/txtFontConfig.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <QString>

#include <cstdio>

namespace {

// Our outlines may take at most this many times FreeType's.
constexpr double kLimit = 5.0;

// A Spanish paragraph of exactly 1,000 characters, spaces and accents
// included.
QString Paragraph()
{
    const QString sentence = QString::fromUtf8(
        "El pingüino Wenceslao hizo kilómetros bajo exhaustiva lluvia y frío, añoraba a su querido cachorro. ");
    QString text;
    while (text.size() < 1000)
        text += sentence;
    return text.left(1000);
}

const QString kFamilies[] = {QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans")};

void Ours(benchmark::State& state)
{
    txtAutoLayout layout;
    layout.fontName = kFamilies[state.range(0)];
    layout.height = 10.0;
    layout.anchor = gePoint2{0.0, 0.0};
    const QString text = Paragraph();
    for (auto _ : state) {
        txtBuildReport report;
        std::unique_ptr<txtBlock> block = layout.CreateTextBlock(text, &report);
        if (!block) {
            state.SkipWithError(report.error.toStdString().c_str());
            return;
        }
        vdContourGroupList characters;
        block->GetCharacterContours(characters);
        benchmark::DoNotOptimize(characters.Count());
    }
}

struct Counter {
    long segments = 0;
};
int Move(const FT_Vector*, void* user)
{
    ++static_cast<Counter*>(user)->segments;
    return 0;
}
int Line(const FT_Vector*, void* user)
{
    ++static_cast<Counter*>(user)->segments;
    return 0;
}
int Conic(const FT_Vector*, const FT_Vector*, void* user)
{
    ++static_cast<Counter*>(user)->segments;
    return 0;
}
int Cubic(const FT_Vector*, const FT_Vector*, const FT_Vector*, void* user)
{
    ++static_cast<Counter*>(user)->segments;
    return 0;
}

void FreeType(benchmark::State& state)
{
    const std::optional<txtFaceMatch> match = dz::text::FindInstalledFace(kFamilies[state.range(0)], false, false);
    if (!match) {
        state.SkipWithError("the family is not installed");
        return;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType(&library);
    if (FT_New_Face(library, match->file.toUtf8().constData(), match->index, &face) != 0) {
        state.SkipWithError("FreeType cannot open the face");
        FT_Done_FreeType(library);
        return;
    }
    const QString text = Paragraph();
    const FT_Outline_Funcs funcs{Move, Line, Conic, Cubic, 0, 0};
    for (auto _ : state) {
        Counter counter;
        for (const QChar c : text) {
            const FT_UInt index = FT_Get_Char_Index(face, c.unicode());
            if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0)
                continue;
            FT_Outline_Decompose(&face->glyph->outline, &funcs, &counter);
        }
        benchmark::DoNotOptimize(counter.segments);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

} // namespace

BENCHMARK(Ours)->Arg(0)->Arg(1)->Name("Ours/family")->Unit(benchmark::kMillisecond);
BENCHMARK(FreeType)->Arg(0)->Arg(1)->Name("FreeType/family")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    RatioReporter reporter("family (0 DejaVu Sans, 1 Nimbus Sans)", "ours (ms)", "FreeType (ms)",
                           [](const std::string& name) { return SplitByPrefix(name, "Ours/", "FreeType/"); });
    for (const char* family : {"family/0", "family/1"})
        reporter.SetLimit(family, kLimit);
    return RunWithRatios(argc, argv, reporter);
}
