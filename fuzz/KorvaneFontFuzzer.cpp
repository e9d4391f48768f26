// Fuzz target: the program's own font files (".kfont"). The input is the
// file; the font list reads its information, the font reads its glyphs,
// and a text is written in it, which must store and read back to the same
// bytes.
//
// Seeds: font files written by the font writer: strokes with kerning, a
// font with outlined glyphs for the printable codes and a vertical font
// without a space.

#include "fuzz/FuzzModelSamples.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "text/txtBlock.h"
#include "text/txtChar.h"
#include "text/txtKerningPairs.h"
#include "text/txtKorvaneChar.h"
#include "text/txtKorvaneFont.h"
#include "text/txtKorvaneFontList.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

// The first point opens the contour and each later one adds a line, so the three points of the 'A'
// give two lines. Nothing here closes the contour, and an empty list gives a group holding a
// contour without points.
std::unique_ptr<vdContourGroup> Stroke(std::initializer_list<gePoint2> points)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    bool first = true;
    for (const gePoint2& p : points) {
        if (first)
            c->AppendPoint(p);
        else
            c->LineTo(p);
        first = false;
    }
    auto group = std::make_unique<vdContourGroup>();
    group->AddTail(std::move(c));
    return group;
}

// The font writer works on a path, so the bytes pass through a temporary file. The process id
// keeps parallel runs apart; successive calls in one process share the name, so each removes the
// file before it returns.
QByteArray WriteSeed(txtKorvaneFontDesign& design)
{
    const QString path = QDir::temp().filePath(QStringLiteral("dz-fuzz-font-%1.kfont").arg(getpid()));
    if (!txtKorvaneFont::Write(path, design))
        FuzzFailure("the font writer cannot write a seed");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        FuzzFailure("the seed font cannot be read back");
    const QByteArray bytes = file.readAll();
    file.close();
    QFile::remove(path);
    return bytes;
}

txtKorvaneFontDesign Strokes()
{
    txtKorvaneFontDesign design;
    design.name = QStringLiteral("Trazo");
    design.scale = 0.5;
    design.ascent = 0.8;
    design.descent = 0.2;
    design.ownValue = 3;
    design.kerning = std::make_unique<txtKerningPairs>(
        std::vector<txtKerningPairs::Pair>{{'A', 'V', -100}, {'V', 'A', -90}}, 0.001);
    design.glyphs[' '] = std::make_unique<txtKorvaneChar>(' ', 0.5, nullptr);
    design.glyphs['A'] = std::make_unique<txtKorvaneChar>('A', 1.0, Stroke({{0.1, 0}, {0.5, 1}, {0.9, 0}}));
    design.glyphs['V'] = std::make_unique<txtKorvaneChar>('V', 1.0, Stroke({{0.1, 1}, {0.5, 0}, {0.9, 1}}));
    return design;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = WriteScratchFile(InputBytes(data, size), "font.kfont");
    QString reason;
    if (!txtKorvaneFontList::AddFontFile(path, &reason))
        return 0;
    txtKorvaneFont font(path, 10.0, true);
    // Acceptance by the font list does not settle that the font loads, so bad input has this
    // second way out.
    if (font.LoadFailed())
        return 0;
    font.GetDescriptor();
    // The codes lie on both sides of the one-byte range: -1, 256 and 0x20AC fall outside it, 0 and
    // 255 are its ends. The results are dropped; the calls only have to survive.
    for (int code : {-1, 0, 32, 65, 86, 255, 256, 0x20AC})
        font.GetChar(code, nullptr);
    // The text meets both kerning pairs of the stroke seed, 'A' before 'V' and 'V' before 'A', and
    // has a space and a second line.
    const txtBlock block(QStringLiteral("AVA V\nA"), font, gePoint2{0, 0}, geVector2{1, 0}, font.IsVertical());
    block.GetBoundingBox();
    RequireStableRoundTrip(block);
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    FixedGuids guids;
    std::vector<FuzzSeed> seeds;
    txtKorvaneFontDesign strokes = Strokes();
    seeds.push_back({"seed-strokes", WriteSeed(strokes)});

    txtKorvaneFontDesign outlined;
    outlined.name = QStringLiteral("Bloques");
    for (int code = 32; code < 128; ++code) {
        auto group = std::make_unique<vdContourGroup>();
        // The first argument steps through seven values from 0 to 0.3, so neighbouring glyphs
        // differ: 'A' is 65, 65 % 7 is 2, which gives 0.1.
        group->AddTail(SampleArcSquare(0.05 * (code % 7), 0.0, 0.7));
        outlined.glyphs[static_cast<std::size_t>(code)] =
            std::make_unique<txtKorvaneChar>(code, 0.8, code == ' ' ? nullptr : std::move(group));
    }
    seeds.push_back({"seed-outlined", WriteSeed(outlined)});

    txtKorvaneFontDesign vertical = Strokes();
    vertical.name = QStringLiteral("@Trazo");
    vertical.vertical = true;
    // This empties the slot, whereas the space from Strokes is a glyph that merely has no outline.
    vertical.glyphs[' '].reset();
    seeds.push_back({"seed-vertical", WriteSeed(vertical)});
    return seeds;
}
