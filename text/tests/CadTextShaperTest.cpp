// The drawing import's text shaper: a style's font is found by its file's
// name, by its family, or replaced by the usual face; letters stand at cap
// height 1 on the baseline one after the other; shape-font styles are set
// in the program's own single-line font.

#include "geometry/vdContour.h"
#include "text/tests/support/TextFixtures.h"
#include "text/txtCadTextShaper.h"
#include "text/txtKorvaneFontList.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

geBox2 Box(const CadShapedLine& line)
{
    geBox2 box;
    for (const auto& outline : line.outlines)
        box.Merge(outline->BoundingBox2D());
    return box;
}

CadTextFont OutlineFont(const char* file, const char* family)
{
    CadTextFont font;
    font.fontFile = QString::fromLatin1(file);
    font.family = QString::fromLatin1(family);
    return font;
}

TEST(CadTextShaper, AStylesFontIsFoundByFileByFamilyOrReplaced)
{
    PrivateFontConfig fonts{{DejaVuSansFile(), DejaVuSerifFile()}};
    txtCadTextShaper shaper;
    const auto advance = [&](const CadTextFont& font) {
        const std::optional<CadShapedLine> line = shaper.Shape(QStringLiteral("Hamburgo"), font);
        EXPECT_TRUE(line);
        return line ? line->advance : 0.0;
    };
    const double serif = advance(OutlineFont("", "DejaVu Serif"));
    const double sans = advance(OutlineFont("", "DejaVu Sans"));
    ASSERT_NE(serif, sans);
    // The file's name wins over the family; a file named like a family.
    EXPECT_EQ(advance(OutlineFont("dejavuserif.TTF", "DejaVu Sans")), serif);
    EXPECT_EQ(advance(OutlineFont("C:\\Windows\\Fonts\\DejaVuSans.ttf", "")), sans);
    // Nothing of it installed: the usual face, never no text.
    const double replaced = advance(OutlineFont("arial.ttf", "Arial"));
    EXPECT_TRUE(replaced == serif || replaced == sans);
}

TEST(CadTextShaper, LettersStandAtCapHeightOneOnTheBaselineOneAfterTheOther)
{
    PrivateFontConfig fonts{{DejaVuSansFile()}};
    txtCadTextShaper shaper;
    const CadTextFont sans = OutlineFont("DejaVuSans.ttf", "");
    const std::optional<CadShapedLine> h = shaper.Shape(QStringLiteral("H"), sans);
    const std::optional<CadShapedLine> hh = shaper.Shape(QStringLiteral("HH"), sans);
    ASSERT_TRUE(h && hh);
    const geBox2 one = Box(*h);
    EXPECT_NEAR(one.minY, 0.0, 1e-9);
    EXPECT_NEAR(one.maxY, 1.0, 1e-9);
    EXPECT_GT(one.minX, 0.0);
    EXPECT_LT(one.maxX, h->advance);
    EXPECT_NEAR(hh->advance, 2 * h->advance, 1e-9);
    EXPECT_NEAR(Box(*hh).maxX - one.maxX, h->advance, 1e-9);
    EXPECT_GT(h->descent, 0.0);
    // A character the face lacks is left out.
    const std::optional<CadShapedLine> lacking = shaper.Shape(QString(QChar(0xE000)) + u'H', sans);
    ASSERT_TRUE(lacking);
    EXPECT_NEAR(lacking->advance, h->advance, 1e-9);
}

TEST(CadTextShaper, ShapeFontStylesUseTheSingleLineFont)
{
    TempFolder folder;
    ASSERT_TRUE(WriteFixtureFont(folder.file(QStringLiteral("Trazo.kfont"))));
    txtKorvaneFontList::Instance().ScanFolder(folder.path(), false);
    txtCadTextShaper shaper;
    CadTextFont shapeFont;
    shapeFont.fontFile = QStringLiteral("txt");
    shapeFont.singleLine = true;
    const std::optional<CadShapedLine> line = shaper.Shape(QStringLiteral("AV"), shapeFont);
    const std::optional<CadShapedLine> first = shaper.Shape(QStringLiteral("A"), shapeFont);
    txtKorvaneFontList::Instance().Clear();
    ASSERT_TRUE(line && first);
    ASSERT_EQ(line->outlines.size(), 2u);
    for (const auto& stroke : line->outlines)
        EXPECT_FALSE(stroke->IsClosed());
    // The second letter's stroke stands after the first.
    EXPECT_GT(Box(*line).maxX, Box(*first).maxX);
    EXPECT_GT(line->advance, first->advance);
}

} // namespace
