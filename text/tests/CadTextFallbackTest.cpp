// Characters a drawing text's font lacks: drawn from the installed face
// that has them, at the line's cap height, as FreeType reads that face's
// glyph; those no installed face has come back as missing. The Chinese
// texts of 2013_gh109_1 (a shape-font style with a big font for its wide
// characters) draw in the face the set-up installs.

#include "geometry/vdContour.h"
#include "import/CadDrawing.h"
#include "import/CadDxfReader.h"
#include "text/tests/support/TextFixtures.h"
#include "text/txtCadTextShaper.h"
#include "text/txtKorvaneFontList.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <algorithm>
#include <cmath>
#include <optional>

using namespace dz::import;

namespace {

// The face the set-up installs for Chinese, Japanese and Korean text.
QString WenQuanYiFile()
{
    return QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
}

// FreeType's own reading of a face, in its units divided by the height of
// its capital H: the scale at which the shaper sets every letter.
class FaceReading {
public:
    struct Glyph {
        int contours = 0;
        geBox2 box;
        double advance = 0.0;
    };

    explicit FaceReading(const QString& file)
    {
        FT_Init_FreeType(&library_);
        if (FT_New_Face(library_, file.toUtf8().constData(), 0, &face_) != 0)
            face_ = nullptr;
        if (const std::optional<FT_BBox> h = Box(U'H'))
            capHeight_ = static_cast<double>(h->yMax - h->yMin);
    }
    ~FaceReading()
    {
        if (face_)
            FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    FaceReading(const FaceReading&) = delete;
    FaceReading& operator=(const FaceReading&) = delete;

    // The glyph with its box moved along by pen; nothing without one.
    std::optional<Glyph> Read(char32_t character, double pen = 0.0) const
    {
        const std::optional<FT_BBox> box = Box(character);
        if (!box || !(capHeight_ > 0.0))
            return std::nullopt;
        const FT_Outline& outline = face_->glyph->outline;
        Glyph glyph;
        // A contour of one point draws nothing.
        for (int c = 0, first = 0; c < outline.n_contours; first = outline.contours[c++] + 1)
            glyph.contours += outline.contours[c] > first ? 1 : 0;
        glyph.box.Merge(gePoint2(pen + box->xMin / capHeight_, box->yMin / capHeight_));
        glyph.box.Merge(gePoint2(pen + box->xMax / capHeight_, box->yMax / capHeight_));
        glyph.advance = static_cast<double>(face_->glyph->advance.x) / capHeight_;
        return glyph;
    }

private:
    std::optional<FT_BBox> Box(char32_t character) const
    {
        if (face_ == nullptr)
            return std::nullopt;
        const FT_UInt index = FT_Get_Char_Index(face_, character);
        FT_BBox box;
        if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE) != 0 ||
            FT_Outline_Get_BBox(&face_->glyph->outline, &box) != 0)
            return std::nullopt;
        return box;
    }

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    double capHeight_ = 0.0;
};

// Boxes of curves may be found on their flattening, which the shaper's
// letters allow to stray by 0.001 of the cap height.
constexpr double kBoxTolerance = 0.001;

geBox2 BoxOf(const std::vector<const vdContour*>& contours)
{
    geBox2 box;
    for (const vdContour* contour : contours)
        box.Merge(contour->BoundingBox2D());
    return box;
}

::testing::AssertionResult SameBox(const geBox2& ours, const geBox2& judged, double tolerance)
{
    const double far = std::max({std::fabs(ours.minX - judged.minX), std::fabs(ours.minY - judged.minY),
                                 std::fabs(ours.maxX - judged.maxX), std::fabs(ours.maxY - judged.maxY)});
    if (far <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "box (" << ours.minX << ", " << ours.minY << ")-(" << ours.maxX << ", "
                                         << ours.maxY << ") against FreeType's (" << judged.minX << ", "
                                         << judged.minY << ")-(" << judged.maxX << ", " << judged.maxY << ")";
}

CadTextFont OutlineStyle(const char* file)
{
    CadTextFont font;
    font.fontFile = QString::fromLatin1(file);
    return font;
}

CadTextFont SingleLineStyle()
{
    CadTextFont font;
    font.fontFile = QStringLiteral("txt");
    font.singleLine = true;
    return font;
}

// The fixture single-line font (Trazo: the space, 'A' and 'V') as the
// program's single-line font while it lives.
struct SingleLineFixture {
    TempFolder folder;
    SingleLineFixture()
    {
        EXPECT_TRUE(WriteFixtureFont(folder.file(QStringLiteral("Trazo.kfont"))));
        txtKorvaneFontList::Instance().ScanFolder(folder.path(), false);
    }
    ~SingleLineFixture() { txtKorvaneFontList::Instance().Clear(); }
};

// The last letter of each text is one the style's font lacks: it comes
// after the letters before it, with the contours and the box of its glyph
// in the face that has it (the only one of the configuration that does),
// at that face's cap height; the line ends after its advance.
TEST(CadTextFallback, ALetterTheFontLacksIsTheGlyphOfAnInstalledFaceThatHasIt)
{
    SingleLineFixture singleLine;
    struct Case {
        const char* what;
        CadTextFont font;
        QString before;
        char32_t lacking;
        QString face;
        std::vector<QString> installed;
    };
    const Case cases[] = {
        {"a Chinese letter after a Latin face's letter", OutlineStyle("DejaVuSans.ttf"), QStringLiteral("H"), U'房',
         WenQuanYiFile(), {DejaVuSansFile(), WenQuanYiFile()}},
        {"the single-line font: a letter beyond its 256 codes", SingleLineStyle(), QStringLiteral("A"), U'Ω',
         DejaVuSansFile(), {DejaVuSansFile()}},
        {"the single-line font: one of its codes it has no glyph for", SingleLineStyle(), QStringLiteral("AV"), U'B',
         DejaVuSansFile(), {DejaVuSansFile()}},
        {"the single-line font: a Chinese letter", SingleLineStyle(), QStringLiteral("A"), U'间', WenQuanYiFile(),
         {DejaVuSansFile(), WenQuanYiFile()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrivateFontConfig fonts{c.installed};
        ASSERT_TRUE(fonts.Refused().empty());
        txtCadTextShaper shaper;
        const std::optional<CadShapedLine> before = shaper.Shape(c.before, c.font);
        const std::optional<CadShapedLine> line = shaper.Shape(c.before + QString::fromUcs4(&c.lacking, 1), c.font);
        ASSERT_TRUE(before && line);
        EXPECT_TRUE(line->missing.empty());
        const FaceReading reading(c.face);
        const std::optional<FaceReading::Glyph> glyph = reading.Read(c.lacking, before->advance);
        ASSERT_TRUE(glyph);
        ASSERT_EQ(line->outlines.size(), before->outlines.size() + static_cast<std::size_t>(glyph->contours));
        std::vector<const vdContour*> added;
        for (std::size_t i = before->outlines.size(); i < line->outlines.size(); ++i)
            added.push_back(line->outlines[i].get());
        EXPECT_TRUE(SameBox(BoxOf(added), glyph->box, kBoxTolerance));
        EXPECT_NEAR(line->advance, before->advance + glyph->advance, 1e-9);
    }
}

// Only the faces of the configuration in force count: with the Latin face
// alone, the Chinese letter is missing as much as a private-use code;
// spaces, tabs and line breaks draw nothing and are never missing.
TEST(CadTextFallback, LettersNoFaceOfTheConfigurationHasAreMissingAndTakeNoRoom)
{
    SingleLineFixture singleLine;
    PrivateFontConfig fonts{{DejaVuSansFile()}};
    txtCadTextShaper shaper;
    const QString lacking = QString::fromUcs4(U"房\uE000A\t \n\u3000\U000F0000\uE000");
    for (const CadTextFont& font : {OutlineStyle("DejaVuSans.ttf"), SingleLineStyle()}) {
        SCOPED_TRACE(font.singleLine ? "single-line" : "outline");
        const std::optional<CadShapedLine> line = shaper.Shape(lacking, font);
        const std::optional<CadShapedLine> drawn = shaper.Shape(QString::fromUcs4(U"A\t \n\u3000"), font);
        ASSERT_TRUE(line && drawn);
        EXPECT_EQ(line->missing, (std::vector<char32_t>{U'房', 0xE000, 0xF0000, 0xE000}));
        EXPECT_TRUE(drawn->missing.empty());
        EXPECT_EQ(line->outlines.size(), drawn->outlines.size());
        EXPECT_NEAR(line->advance, drawn->advance, 1e-9);
    }
}

QString DrawingFile(const char* name)
{
    return QStringLiteral(DZ_SOURCE_DIR "/tests/data/dwg/") + QString::fromLatin1(name);
}

const CadEntity* EntityOfHandle(const CadDrawing& drawing, std::uint64_t handle)
{
    for (const CadEntity& entity : drawing.Entities())
        if (entity.handle == handle)
            return &entity;
    return nullptr;
}

// 2013_gh109_1's Chinese texts, in a shape-font style ("txt" with a big
// font): each letter is the installed face's glyph, one after the other
// from the text's place at its height (an MTEXT hangs its first line from
// its insertion point, a TEXT stands on it); the "1" after two of them is
// the single-line font's.
TEST(CadTextFallback, TheChineseTextsOf2013gh109DrawEachLetterInTheInstalledFace)
{
    txtKorvaneFontList::Instance().ScanFolder(QStringLiteral(DZ_SOURCE_DIR "/data/Fonts"), false);
    PrivateFontConfig fonts{{WenQuanYiFile()}};
    txtCadTextShaper shaper;
    CadTextShaper* previous = SetCadTextShaper(&shaper);
    const CadDxfReadResult read = ReadDxfFile(DrawingFile("2013_gh109_1.dxf"));
    SetCadTextShaper(previous);
    txtKorvaneFontList::Instance().Clear();
    ASSERT_TRUE(read.drawing) << read.reason.toStdString();
    EXPECT_TRUE(read.drawing->Skipped().missingCharacters.empty());

    struct Text {
        std::uint64_t handle;
        const char32_t* letters;
        double height;
        gePoint2 insertion;
        bool hangs;
        // Open strokes of the single-line font follow the letters.
        bool strokesAfter;
    };
    // As Debian's ezdxf reads them.
    const Text texts[] = {
        {0x9AE, U"房间", 482.2695035460993, {11955.02910438043, 5316.119697925923}, true, false},
        {0x9B0, U"天正单行文字输入", 337.5886524822695, {5163.074134367047, 4763.935688809104}, true, false},
        {0xA02, U"隔日", 1412.59015008909, {10446.93730486135, 2316.253655965973}, false, true},
    };
    const FaceReading reading(WenQuanYiFile());
    for (const Text& text : texts) {
        SCOPED_TRACE(text.handle);
        const CadEntity* entity = EntityOfHandle(*read.drawing, text.handle);
        ASSERT_NE(entity, nullptr);
        const double baseline = text.insertion.y - (text.hangs ? text.height : 0.0);
        std::size_t next = 0;
        double pen = 0.0;
        for (const char32_t* letter = text.letters; *letter != 0; ++letter) {
            SCOPED_TRACE(static_cast<unsigned>(*letter));
            const std::optional<FaceReading::Glyph> glyph = reading.Read(*letter, pen);
            ASSERT_TRUE(glyph);
            ASSERT_LE(next + static_cast<std::size_t>(glyph->contours), entity->paths.size());
            std::vector<const vdContour*> contours;
            for (int k = 0; k < glyph->contours; ++k)
                contours.push_back(entity->paths[next++].get());
            geBox2 placed;
            placed.Merge(gePoint2(text.insertion.x + glyph->box.minX * text.height,
                                  baseline + glyph->box.minY * text.height));
            placed.Merge(gePoint2(text.insertion.x + glyph->box.maxX * text.height,
                                  baseline + glyph->box.maxY * text.height));
            EXPECT_TRUE(SameBox(BoxOf(contours), placed, kBoxTolerance * text.height));
            pen += glyph->advance;
        }
        if (!text.strokesAfter) {
            EXPECT_EQ(next, entity->paths.size());
            continue;
        }
        ASSERT_LT(next, entity->paths.size());
        for (; next < entity->paths.size(); ++next) {
            EXPECT_FALSE(entity->paths[next]->IsClosed());
            EXPECT_GE(entity->paths[next]->BoundingBox2D().minX, text.insertion.x + pen * text.height);
        }
    }
}

} // namespace
