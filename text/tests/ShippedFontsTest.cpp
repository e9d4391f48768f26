// The single-line fonts the program ships (data/Fonts, made by
// tools/MakeSingleLineFont): every file lists under a name of its own and
// reads whole, and a text laid out in it is made of open strokes only, one
// group per character, so an engraving tool follows each line once.

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupList.h"
#include "text/txtAutoLayout.h"
#include "text/txtBlock.h"
#include "text/txtKorvaneFont.h"
#include "text/txtKorvaneFontList.h"

#include <QDir>

#include <gtest/gtest.h>

#include <set>

namespace {

// The path is joined to the macro at compile time, so DZ_SOURCE_DIR must expand to a string
// literal.
const QString kFonts = QStringLiteral(DZ_SOURCE_DIR "/data/Fonts");

// The font list is one shared instance, and GoogleTest builds a new fixture for each test. The
// constructor fills the list and the destructor empties it, so the entries of one test never reach
// the next.
class ShippedFontsTest : public ::testing::Test {
protected:
    ShippedFontsTest() { txtKorvaneFontList::Instance().ScanFolder(kFonts, false); }
    ~ShippedFontsTest() override { txtKorvaneFontList::Instance().Clear(); }
};

} // namespace

TEST_F(ShippedFontsTest, EveryFileListsUnderItsOwnNameAndReadsWhole)
{
    const QStringList files = QDir(kFonts).entryList({QStringLiteral("*.kfont")}, QDir::Files, QDir::Name);
    const auto& entries = txtKorvaneFontList::Instance().Entries();
    // A mismatch ends the test here, because the checks below go through the listed entries alone
    // and would pass over a file that was skipped.
    ASSERT_EQ(entries.size(), std::size_t(files.size())) << "a shipped font does not list";
    std::set<QString> names;
    for (const txtKorvaneFontInfo& entry : entries) {
        SCOPED_TRACE(entry.path.toStdString());
        EXPECT_TRUE(names.insert(entry.name).second) << "two fonts named " << entry.name.toStdString();
        txtKorvaneFont font(entry.path, 10.0, true);
        ASSERT_FALSE(font.LoadFailed()) << font.LoadError().toStdString();
        // Runs from 33 to 126, the 94 printable ASCII codes after the space.
        for (int code = '!'; code < 127; ++code)
            EXPECT_NE(font.Glyph(code), nullptr) << "code " << code;
    }
    for (const char* expected : {"Sencilla", "Romana doble", "Manuscrita", "Cursiva", "Griega", "Cirílica"})
        EXPECT_EQ(names.count(QString::fromUtf8(expected)), 1u) << expected;
}

TEST_F(ShippedFontsTest, ATextLaidOutInEachFontIsOpenSingleStrokes)
{
    for (const txtKorvaneFontInfo& entry : txtKorvaneFontList::Instance().Entries()) {
        SCOPED_TRACE(entry.name.toStdString());
        txtAutoLayout layout;
        layout.useTtfFont = false;
        layout.fontName = entry.name;
        layout.height = 20.0;
        layout.anchor = gePoint2{0.0, 0.0};
        txtBuildReport report;
        const std::unique_ptr<txtBlock> text = layout.CreateTextBlock(QStringLiteral("Korvane 2026"), &report);
        ASSERT_NE(text, nullptr) << report.error.toStdString();
        EXPECT_TRUE(report.leftOut.empty());
        vdContourGroupList characters;
        ASSERT_TRUE(text->GetCharacterContours(characters));
        // "Korvane" gives 7 groups and "2026" gives 4; the remaining character, the space, adds
        // none.
        EXPECT_EQ(characters.Count(), 11) << "the space carves nothing";
        for (const auto& group : characters) {
            // An empty group would let the loop over its strokes pass without checking anything.
            ASSERT_GT(group->Count(), 0);
            for (const vdContour* stroke : *group) {
                EXPECT_TRUE(stroke->IsOpen());
                EXPECT_GT(stroke->GetSpanCount(), 0);
            }
        }
    }
}

TEST_F(ShippedFontsTest, TheLatinFontsCarrySpanishLettersAndTheOthersOnlyTheirOwn)
{
    const QString spanish = QString::fromUtf8("ÁÉÍÓÚÜÑáéíóúüñ¿¡ªº");
    for (const txtKorvaneFontInfo& entry : txtKorvaneFontList::Instance().Entries()) {
        SCOPED_TRACE(entry.name.toStdString());
        txtKorvaneFont font(entry.path, 10.0, true);
        const bool latin = entry.name != QStringLiteral("Griega") && entry.name != QString::fromUtf8("Cirílica");
        // Comparing with the flag tests both directions: a Latin font must have each of these
        // letters, and the other two fonts must have none. Each letter is one UTF-16 unit, so a
        // QChar holds its whole code.
        for (const QChar c : spanish)
            EXPECT_EQ(font.Glyph(c.unicode()) != nullptr, latin) << QString(c).toStdString();
    }
}
