// The text block model: lines of words of characters made by a font, the
// small operations on them, and the stored form of every class.

#include "text/tests/support/TextFixtures.h"
#include "text/txtArcText.h"
#include "text/txtBaseCurve.h"
#include "text/txtBlock.h"
#include "text/txtChar.h"
#include "text/txtConstraints.h"
#include "text/txtKerningPairs.h"
#include "text/txtKorvaneChar.h"
#include "text/txtKorvaneFont.h"
#include "text/txtLine.h"
#include "text/txtPosition.h"
#include "text/txtWord.h"

#include "cad/tests/support/DrawingFixtures.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "platform/CMemFile.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// The words of each line as texts.
std::vector<std::vector<QString>> Words(const txtBlock& block)
{
    // A line without words still adds an empty list, so that blank lines show up in comparisons.
    std::vector<std::vector<QString>> lines;
    for (const auto& line : block.GetLines()) {
        std::vector<QString> words;
        for (const auto& word : line->GetWords()) {
            QString text;
            for (const auto& c : word->Characters())
                text += QChar(static_cast<char16_t>(c->Code()));
            words.push_back(text);
        }
        lines.push_back(words);
    }
    return lines;
}

// Builds a block anchored at the origin and running along +x. The font is gone when the function
// returns, so callers work on the block alone.
std::unique_ptr<txtBlock> BoxText(const QString& text, std::vector<int>* leftOut = nullptr)
{
    BoxFont font;
    return std::make_unique<txtBlock>(text, font, gePoint2{0, 0}, geVector2{1, 0}, false, leftOut);
}

TEST(TextBlock, LinesHoldWordsThatAlternateBetweenSpacesAndText)
{
    using L = std::vector<std::vector<QString>>;
    struct Case {
        const char* text;
        L words;
    };
    // A run of spaces forms one word, while spaces at either end of a line are dropped. "\r\n"
    // counts as one break, as "\r" and "\n" do by themselves. A break at the very end starts no
    // further line, yet an empty text still has one line without words.
    const Case cases[] = {
        {"A B", {{"A", " ", "B"}}},
        {"A  B", {{"A", "  ", "B"}}},
        {"  A B  ", {{"A", " ", "B"}}},
        {"AB\r\nC", {{"AB"}, {"C"}}},
        {"AB\nC", {{"AB"}, {"C"}}},
        {"AB\rC\n", {{"AB"}, {"C"}}},
        {"A\n\nB", {{"A"}, {}, {"B"}}},
        {"", {{}}},
    };
    for (const Case& c : cases) {
        const auto block = BoxText(QString::fromLatin1(c.text));
        EXPECT_EQ(Words(*block), c.words) << c.text;
    }
    // An empty line takes its height from its font.
    BoxFont font;
    font.SetHeight(2.5);
    txtBlock empty(QString(), font, gePoint2{0, 0}, geVector2{1, 0}, false);
    ASSERT_EQ(empty.GetLineCount(), 1);
    EXPECT_DOUBLE_EQ(empty.GetLine(0)->GetHeight(), 2.5);
    EXPECT_DOUBLE_EQ(empty.GetLine(0)->GetFontHeight(), 2.5);
}

// Fault: filling stopped at the first code the font could not make and
// dropped the rest of the line silently.
TEST(TextBlock, CodesTheFontCannotMakeAreLeftOutAndTheRestIsKept)
{
    std::vector<int> leftOut;
    const auto block = BoxText(QStringLiteral("ab~cd\n~e"), &leftOut);
    EXPECT_EQ(block->GetLine(0)->GetText(), QStringLiteral("abcd"));
    EXPECT_EQ(block->GetLine(1)->GetText(), QStringLiteral("e"));
    // One entry per occurrence: '~' is left out once on each line, so it is listed twice.
    EXPECT_EQ(leftOut, (std::vector<int>{'~', '~'}));
}

// Fault (found by fuzzing): a character made from a glyph with heights
// kept them, and stored a record that read back different.
TEST(TextBlock, CharactersMadeFromOutlinesWithHeightsAreFlat)
{
    auto outline = std::make_unique<vdContourGroup>();
    outline->AddTail(RectangleContour(0, 0, 1, 1));
    // 5e-320 is below the smallest normal double, about 2.2e-308, but is not zero, so the exact
    // comparison below notices even a height this small.
    outline->SetZHeight(5e-320);
    const txtChar character('x', QStringLiteral("3,1X,,"), std::move(outline), 1.2);
    EXPECT_EQ(character.Outline()->BoundingBox3D().maxZ, 0.0);
    const QByteArray stored = StoreObject(character);
    EXPECT_EQ(StoreObject(*LoadObject<txtChar>(stored)), stored);
}

// Spans of a glyph that meet only within the contour's tolerance are made
// to meet exactly: scaled up, the gap would pass the tolerance, and reading
// the text back would join it and change the text.
TEST(TextBlock, ScalingUpACharacterKeepsItsStoredBytesThroughReading)
{
    auto outline = std::make_unique<vdContourGroup>();
    std::unique_ptr<vdContour> square = RectangleContour(0, 0, 1, 1);
    // Moves the start of the second span 0.0004 off the end of the first. Left as it is, the gap
    // would grow to 0.4 under the scaling by 1000 below.
    square->GetSpanAt(1)->SetStartPoint3D(square->GetSpanAt(0)->End() + geVector3{0.0004, 0.0, 0.0});
    // The span was changed directly, so the contour has to be told that a box computed earlier no
    // longer holds.
    square->InvalidateBoundingBox();
    outline->AddTail(std::move(square));
    txtChar character('x', QStringLiteral("3,1X,,"), std::move(outline), 1.2);
    character.Scale(1000.0, 1000.0, 1.0, 1.0, 1.0);
    const QByteArray stored = StoreObject(character);
    EXPECT_EQ(StoreObject(*LoadObject<txtChar>(stored)), stored);
}

TEST(TextBlock, LineMeasuresAndScale)
{
    const auto block = BoxText(QStringLiteral("ab c"));
    txtLine& line = *block->GetLine(0);
    // Ink from the left edge of 'a' to the right edge of 'c': two advances
    // and a space, then the glyph, less the first bearing.
    const double width = 2 * BoxFont::kAdvance + BoxFont::kSpaceAdvance + BoxFont::kGlyphWidth;
    EXPECT_NEAR(line.GetWidth(), width, 1e-12);
    EXPECT_NEAR(line.GetSpaceWidth(), BoxFont::kSpaceAdvance, 1e-12);
    EXPECT_EQ(line.GetCharCount(), 4);
    EXPECT_DOUBLE_EQ(line.GetInkHeight(), 1.0);
    line.AddCharacterSpacing(0.1);
    const double spaced = line.GetWidth();
    // Four characters get the spacing, but only the three before 'c' widen the ink: 3 * 0.1 = 0.3.
    // What follows the last character lies outside the measured width.
    EXPECT_NEAR(spaced, width + 0.3, 1e-12);
    line.Scale(2, 2, 2, 2, 1);
    EXPECT_NEAR(line.GetWidth(), 2 * spaced, 1e-12);
    // The spacing added above has to grow with the glyphs, 0.1 * 2 = 0.2, or the width would not
    // have doubled exactly.
    for (const txtChar* c : line.Characters())
        EXPECT_NEAR(c->ExtraSpacing(), 0.2, 1e-12);
    EXPECT_DOUBLE_EQ(line.GetHeight(), 2.0);
}

TEST(TextBlock, PositionsStepThroughTheCharacters)
{
    const auto block = BoxText(QStringLiteral("ab c\n\nd"));
    txtPosition p;
    ASSERT_TRUE(p.First(*block));
    QString walked;
    // The loop reads a character before it steps, so it needs the First above to have succeeded.
    do {
        walked += QChar(static_cast<char16_t>(p.GetChar(*block)->Code()));
    } while (p.Next(*block));
    // The space is a character and is visited; the blank second line has none and is stepped over.
    EXPECT_EQ(walked, QStringLiteral("ab cd"));
    EXPECT_EQ(p, (txtPosition{2, 0, 0}));
    EXPECT_TRUE(p.IsSameLine(txtPosition{2, 0, 0}));
    EXPECT_FALSE(p.IsSameLine(txtPosition{}));
    const auto empty = BoxText(QString());
    // The position still points into the other block here, so a First that fails must clear it.
    EXPECT_FALSE(p.First(*empty));
    EXPECT_TRUE(p.IsUnset());
}

TEST(TextBlock, SplitIntoLinesKeepsEveryLineWhereItWas)
{
    const auto block = BoxText(QStringLiteral("ab\ncd\n\nef"));
    // Gives the block a size and place of its own first, so that parts rebuilt at the origin or at
    // the font's size would show.
    ASSERT_TRUE(block->ScaleToHeightAt(2.0, gePoint2{10, 20}, 0));
    const geBox2 before = block->GetBoundingBox();
    std::unique_ptr<vcCadObjectList> parts = block->SplitIntoLines();
    ASSERT_NE(parts, nullptr);
    // The text has four lines, but the blank one gives no part.
    ASSERT_EQ(parts->Count(), 3);
    geBox2 after;
    for (vcCadObject* part : *parts) {
        auto* line = dynamic_cast<txtBlock*>(part);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetLineCount(), 1);
        after.Merge(line->GetBoundingBox());
    }
    EXPECT_NEAR(after.minX, before.minX, 1e-9);
    EXPECT_NEAR(after.minY, before.minY, 1e-9);
    EXPECT_NEAR(after.maxX, before.maxX, 1e-9);
    EXPECT_NEAR(after.maxY, before.maxY, 1e-9);
}

// ---- Stored forms -----------------------------------------------------------

// The descriptor of the fixture font ("Trazo", scale 0.5, own value 7).
constexpr char kTrazoDescriptor[] = "3,1Trazo,,1.0000,0.500000,0.800000,0.200000,1.000000,1.0000,0,400,0,1,7,";

// Appends a 3x3 identity as nine doubles. The matrix is symmetric, so these bytes do not show
// whether rows or columns are stored first.
ByteBuilder& Identity(ByteBuilder& b)
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            b.f64(r == c ? 1.0 : 0.0);
    }
    return b;
}

// Sixteen equal bytes read the same in any byte order, so the expected id does not depend on how
// its parts are stored.
ByteBuilder& Guid(ByteBuilder& b, std::uint8_t n)
{
    for (int i = 0; i < 16; ++i)
        b.u8(n);
    return b;
}

// An empty outline group: the record a glyph without outline becomes.
ByteBuilder& EmptyGroupData(ByteBuilder& b)
{
    return b.i32(2).i32(0).u8(1);
}

// The block "AV" in the fixture font with glyphs without outlines, at the
// anchor (0, 0), in the stored version asked for.
QByteArray AvBlockBytes(int version)
{
    // Children are written inside their parent: block, line, word, character. The values a parent
    // has left follow its children, so the calls below must keep this order. Numbers such as the
    // line's word count of 1 and the word's character count of 2 have to match the children that
    // follow.
    ByteBuilder b;
    b.newClass("txtBlock");
    b.i32(3);
    // Must agree with the id that AvBlock sets, or the comparison of whole blocks fails.
    Guid(b, 7);
    Guid(b, 0);
    b.i32(0).i32(0).i32(0).i32(0x2A).i32(0).i32(-1).u16(0);
    b.i32(version).i32(1);
    // Class and object indices: txtBlock 1, the block 2, txtLine 3, the
    // line 4, txtWord 5, the word 6, txtChar 7, 'A' 8, vdContourGroup 9,
    // its group 10, 'V' 11, its group 12, txtBaseCurve 13, the curve 14,
    // vdContour 15, the contour 16, vdLineSpan 17, the span 18.
    b.newClass("txtLine").i32(1).i32(1);
    b.newClass("txtWord").i32(1).i32(2);
    b.newClass("txtChar").i32(3).i32('A').shortString(kTrazoDescriptor).f64(0.5);
    EmptyGroupData(b.newClass("vdContourGroup"));
    // The second value is the extra spacing of 'A', its kerning towards 'V': -100 units of 0.001
    // at the font's scale 0.5 make -0.05. 'V' has nothing after it and stores 0.
    b.f64(0.0).f64(-100 * 0.001 * 0.5).f64(1.0).f64(1.0).f64(1.0).f64(0.0).f64(1.0);
    // A class seen before is named by its index with the top bit set: 0x8007 is txtChar, index 7,
    // and 0x8009 below is vdContourGroup, index 9. Adding a class or object earlier in the record
    // shifts these numbers.
    b.u16(0x8007).i32(3).i32('V').shortString(kTrazoDescriptor).f64(0.5);
    EmptyGroupData(b.u16(0x8009));
    b.f64(0.0).f64(0.0).f64(1.0).f64(1.0).f64(1.0).f64(0.0).f64(1.0);
    b.f64(0.0).shortString(kTrazoDescriptor).f64(1.0).f64(1.0).f64(1.0).f64(1.0);
    Guid(b, 0);
    b.i32(-1);
    b.newClass("txtBaseCurve").i32(1);
    b.newClass("vdContour").i32(2).i32(-1).f64(0.001).u8(0).f64(0.0).u8(0).i32(1);
    // The base curve is one straight span from (0, 0, 0) to (3000, 0, 0), starting at the block's
    // anchor and following its direction (1, 0).
    b.newClass("vdLineSpan").i32(2).i32(1).f64(0).f64(0).f64(0).f64(3000).f64(0).f64(0).i32(1);
    Guid(b, 0);
    b.i32(0).i32(1).u8(0);
    Identity(b);
    Identity(b);
    b.u16(0);
    // Later versions only append: a byte from version 2, another from 3, a 32-bit integer from 4.
    // A version 1 record is therefore 6 bytes shorter than a version 4 one.
    if (version >= 2)
        b.u8(0);
    if (version >= 3)
        b.u8(0);
    if (version >= 4)
        b.i32(0);
    return b;
}

// Writes a font file for each test whose glyphs have no outlines. A block made from it stores
// empty groups, which keeps the expected bytes short enough to build by hand.
class TextArchiveTest : public ::testing::Test {
protected:
    // The file is made here and not in a constructor because a failing ASSERT returns from its
    // function, which a constructor does not allow.
    void SetUp() override
    {
        txtKorvaneFontDesign design = FixtureFontDesign(QStringLiteral("Trazo"));
        // Glyphs are indexed by character code. The letters are 1.0 wide in font units, which the
        // font's scale of 0.5 turns into the stored advance of 0.5.
        for (int code : {' ', 'A', 'V'})
            design.glyphs[static_cast<std::size_t>(code)] =
                std::make_unique<txtKorvaneChar>(code, code == ' ' ? 0.5 : 1.0, nullptr);
        path_ = folder_.file(QStringLiteral("plain.kfont"));
        ASSERT_TRUE(txtKorvaneFont::Write(path_, design));
    }

    std::unique_ptr<txtBlock> AvBlock() const
    {
        txtKorvaneFont font(path_, 10.0, true);
        // EXPECT, since ASSERT needs a function returning void.
        EXPECT_FALSE(font.LoadFailed()) << font.LoadError().toStdString();
        auto block = std::make_unique<txtBlock>(QStringLiteral("AV"), font, gePoint2{0, 0}, geVector2{1, 0}, false);
        block->SetId(FixedGuid(7));
        return block;
    }

    TempFolder folder_;
    QString path_;
};

TEST_F(TextArchiveTest, AOneLineBlockIsTheBytesBuiltByHandFromTheBlockDownToItsCharacters)
{
    const auto block = AvBlock();
    // Both dumps go into the failure message, so that the first differing byte can be found by
    // eye.
    EXPECT_EQ(StoreObject(*block), AvBlockBytes(4)) << HexDump(StoreObject(*block)) << "\n"
                                                    << HexDump(AvBlockBytes(4));
}

TEST_F(TextArchiveTest, OlderBlocksLoad)
{
    for (int version : {1, 2, 3, 4}) {
        std::unique_ptr<txtBlock> block = LoadObject<txtBlock>(AvBlockBytes(version));
        ASSERT_NE(block, nullptr) << version;
        ASSERT_EQ(block->GetLineCount(), 1);
        EXPECT_EQ(block->GetLine(0)->GetText(), QStringLiteral("AV"));
        // The link from a line to its block must point at the loaded object, so reading has to
        // restore it.
        EXPECT_EQ(block->GetLine(0)->Block(), block.get());
        EXPECT_FALSE(block->IsVertical());
        // The advance of 'A' less its kerning, 0.5 - 0.05, plus the width of 'V', which is 0
        // without an outline.
        EXPECT_NEAR(block->GetLine(0)->GetWidth(), 0.45, 1e-12) << version;
        // Saving writes version 4, so only a record of that version can come back byte for byte.
        if (version == 4) {
            EXPECT_EQ(StoreObject(*block), AvBlockBytes(4));
        }
    }
}

TEST(TextArchive, CharactersOfEveryVersionLoad)
{
    // Version 1 ends after the five values that follow the group; versions 2 and 3 add one double
    // each. The values differ from one another, so that fields read in the wrong order give wrong
    // results.
    const auto character = [](int version) {
        ByteBuilder b;
        b.newClass("txtChar").i32(version).i32('x').shortString("3,1X,,").f64(0.7);
        EmptyGroupData(b.newClass("vdContourGroup"));
        b.f64(0.3).f64(-0.05).f64(2.0).f64(3.0).f64(4.0);
        if (version >= 2)
            b.f64(0.5);
        if (version >= 3)
            b.f64(1.0);
        return QByteArray(b);
    };
    const auto v1 = LoadObject<txtChar>(character(1));
    // A version 1 record carries no glyph width, so it must be worked out from the other values,
    // while version 3 stores 0.5 and gets exactly that back.
    EXPECT_DOUBLE_EQ(v1->GlyphWidth(), 0.6);
    const auto v3 = LoadObject<txtChar>(character(3));
    EXPECT_DOUBLE_EQ(v3->GlyphWidth(), 0.5);
    // The stored advance plus the extra spacing, 0.7 - 0.05. The horizontal scale of 2.0 is not
    // applied to it again.
    EXPECT_DOUBLE_EQ(v3->GetAdvance(), 0.65);
    EXPECT_DOUBLE_EQ(v3->ScaleY(), 3.0);
    EXPECT_EQ(StoreObject(*v3), character(3));
}

TEST(TextArchive, ConstraintsAndPositionsAreTheBytesBuiltByHand)
{
    txtConstraints constraints(1, 2, 3, 1);
    constraints.right = txtConstraintValue{4.5, true};
    ByteBuilder b;
    // After the class comes the version, 1, then the four integers as 2, 3, 1, 1, which is not the
    // order of the constructor's arguments.
    b.newClass("txtConstraints").i32(1).i32(2).i32(3).i32(1).i32(1);
    // Four values, each a version byte, a double and a flag byte. The second is the right margin
    // set above; the others keep their default of 0.1 with the flag off.
    b.u8(1).f64(0.1).u8(0).u8(1).f64(4.5).u8(1).u8(1).f64(0.1).u8(0).u8(1).f64(0.1).u8(0);
    EXPECT_EQ(StoreObject(constraints), QByteArray(b));
    const auto loaded = LoadObject<txtConstraints>(b);
    // With the flag set the value is a length and is returned as it is, whatever the box. Without
    // it the value is a fraction of the box: the top margin below is 0.1 of the height 50, which
    // is 5.0.
    EXPECT_DOUBLE_EQ(loaded->GetRightMargin(geBox2(0, 0, 100, 50)), 4.5);
    EXPECT_DOUBLE_EQ(loaded->GetTopMargin(geBox2(0, 0, 100, 50)), 5.0);
    EXPECT_DOUBLE_EQ(loaded->GetTopMargin(geBox2()), 0.0);

    CMemFile file;
    {
        // The inner scope ends the archive before the file's bytes are looked at, so nothing can
        // still be waiting in its buffer.
        CArchive ar(file, CArchive::store);
        txtPosition p{1, 2, 3};
        p.Serialize(ar);
    }
    // A position is written without a class record: its version, 1, then line, word and character.
    EXPECT_EQ(file.Data(), QByteArray(ByteBuilder().i32(1).i32(1).i32(2).i32(3)));
}

TEST(TextArchive, WrongVersionsThrowTheirTexts)
{
    struct Case {
        const char* expected;
        std::function<void(CArchive&)> read;
        QByteArray bytes;
    };
    const auto readObject = [](const CRuntimeClass* cls) {
        // The class pointer is captured by value because the returned reader runs after this call
        // has ended.
        return [cls](CArchive& ar) { ar.ReadOwnedObject(cls); };
    };
    // Most records stop right after the bad version, so the version has to be checked before
    // anything else is read. In the full block it sits at byte 76: 14 for the class header, 4 for
    // the first integer, 32 for two ids, 24 for six integers and 2 for a short. A constraint value
    // has no object of its own and is reached through a valid txtConstraints.
    const Case cases[] = {
        {"txtBlock::Serialize - wrong version", readObject(RUNTIME_CLASS(txtBlock)),
         AvBlockBytes(4).replace(76, 4, QByteArray(ByteBuilder().i32(5)))},
        {"txtLine::Serialize - wrong version", readObject(RUNTIME_CLASS(txtLine)),
         ByteBuilder().newClass("txtLine").i32(2)},
        {"txtWord::Serialize - wrong version", readObject(RUNTIME_CLASS(txtWord)),
         ByteBuilder().newClass("txtWord").i32(0)},
        {"txtChar::Serialize - wrong version", readObject(RUNTIME_CLASS(txtChar)),
         ByteBuilder().newClass("txtChar").i32(4)},
        {"txtBaseCurve::Serialize - wrong version", readObject(RUNTIME_CLASS(txtBaseCurve)),
         ByteBuilder().newClass("txtBaseCurve").i32(2)},
        {"txtArcText::Serialize - wrong version", readObject(RUNTIME_CLASS(txtArcText)),
         ByteBuilder().newClass("txtArcText").i32(2)},
        {"txtConstraints::Serialize - wrong version", readObject(RUNTIME_CLASS(txtConstraints)),
         ByteBuilder().newClass("txtConstraints").i32(2)},
        {"txtConstraintValue::Serialize - wrong version", readObject(RUNTIME_CLASS(txtConstraints)),
         ByteBuilder().newClass("txtConstraints").i32(1).i32(0).i32(0).i32(0).i32(0).u8(2)},
        {"txtKerningPairs::Serialize - wrong version", readObject(RUNTIME_CLASS(txtKerningPairs)),
         ByteBuilder().newClass("txtKerningPairs").i32(2)},
        {"txtKorvaneChar::Serialize - wrong version", readObject(RUNTIME_CLASS(txtKorvaneChar)),
         ByteBuilder().newClass("txtKorvaneChar").i32(2)},
        {"txtPosition::Serialize - wrong version",
         [](CArchive& ar) {
             txtPosition p;
             p.Serialize(ar);
         },
         ByteBuilder().i32(2)},
    };
    for (const Case& c : cases) {
        CMemFile file(c.bytes);
        CArchive ar(file, CArchive::load);
        try {
            c.read(ar);
            // Reached only when the read returns normally. It does not end the test, so the
            // remaining cases still run.
            ADD_FAILURE() << c.expected << " was not thrown";
        } catch (const StringException& e) {
            EXPECT_EQ(e.text(), QString::fromLatin1(c.expected));
        }
    }
}

// Each text record's writer refuses what its reader refuses (a length
// beyond the drawing's reach, a value that is not a number), so that a save
// fails instead of leaving a file that no longer opens; the record says so
// beforehand, and a value at the reach itself is stored and read back.
TEST(TextArchive, WritersRefuseWhatTheirReadersRefuse)
{
    const auto character = [](double scale) {
        auto c = std::make_unique<txtChar>('x', QStringLiteral("3,1X,,"), std::make_unique<vdContourGroup>(), 1.0);
        c->Scale(scale, 1.0, 1.0, 1.0, 1.0);
        return c;
    };
    // The offset and the scale are set apart, so that a case can push one past the limit while the
    // other stays harmless.
    const auto line = [](double offset, double scale) {
        auto l = std::make_unique<txtLine>();
        l->SetLineOffset(offset);
        l->Scale(scale, 1.0, 1.0, 1.0, 1.0);
        return l;
    };
    const auto block = [](double move) {
        BoxFont font;
        auto b = std::make_unique<txtBlock>(QStringLiteral("a"), font, gePoint2{0, 0}, geVector2{1, 0}, false);
        b->Transform(dz::geometry::TranslationMatrix2D(geVector2{move, 0.0}));
        return b;
    };
    struct Case {
        const char* what;
        std::unique_ptr<CObject> object;
        bool storable;
    };
    // The reach is 1e6 in either direction and belongs to the allowed range. The factor 1 + 1e-15
    // lands about 1e-9 above it, which still differs from 1e6, since doubles of that size are
    // about 1.2e-10 apart.
    Case cases[] = {
        {"character at the reach", character(1e6), true},
        {"character beyond the reach", character(1e6 * (1.0 + 1e-15)), false},
        {"character of infinite size", character(std::numeric_limits<double>::infinity()), false},
        {"line at the reach", line(-1e6, 1.0), true},
        {"line beyond the reach", line(-1.5e6, 1.0), false},
        {"line of a scale that is not a number", line(0.0, std::nan("")), false},
        {"block moved to the reach", block(1e6), true},
        {"block moved beyond the reach", block(1.5e6), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool storable = false;
        // The three classes are asked through different methods, so the stored pointer is tried
        // against each. The last cast is to a reference and throws if a new case brings in yet
        // another class.
        if (const auto* ch = dynamic_cast<const txtChar*>(c.object.get()))
            storable = ch->IsStorable();
        else if (const auto* l = dynamic_cast<const txtLine*>(c.object.get()))
            storable = l->HasStorableValues();
        else
            storable = dynamic_cast<const txtBlock&>(*c.object).IsStorable();
        EXPECT_EQ(storable, c.storable);
        if (!c.storable) {
            // The writer must agree with the answer given beforehand. No bytes come out of a
            // refused object, so the reading below is skipped.
            EXPECT_THROW(StoreObject(*c.object), ArchiveException);
            continue;
        }
        const QByteArray stored = StoreObject(*c.object);
        CMemFile file(stored);
        CArchive ar(file, CArchive::load);
        // Reads by the runtime class, because the static type here is just CObject.
        EXPECT_EQ(StoreObject(*ar.ReadOwnedObject(c.object->GetRuntimeClass())), stored);
    }
}

// A damaged font's sizes beyond the drawing's reach make no part of a text:
// such a kerning is left out, a glyph whose outline reaches that far at the
// font's scale is not made, and such a height starts no second line; the
// text stores and reads back.
TEST(TextArchive, AFontBeyondTheReachMakesOnlyAStorableText)
{
    TempFolder folder;
    txtKorvaneFontDesign design = FixtureFontDesign(QStringLiteral("Trazo"));
    design.height = 1e75;
    design.scale = 2.0;
    // The pair's value is about -2.1e9 even before the font's scale, far past the reach of 1e6.
    design.kerning = std::make_unique<txtKerningPairs>(
        std::vector<txtKerningPairs::Pair>{{static_cast<std::uint16_t>('A'), static_cast<std::uint16_t>('V'),
                                            INT32_MIN}},
        1.0);
    auto wide = std::make_unique<vdContourGroup>();
    // At 6e5 the outline is within the reach by itself; only the font's scale of 2.0 takes it to
    // 1.2e6 and beyond.
    wide->AddTail(OpenContour({{0.0, 0.0}, {0.5, 6e5}}));
    design.glyphs['W'] = std::make_unique<txtKorvaneChar>('W', 1.0, std::move(wide));
    const QString path = folder.file(QStringLiteral("ancha.kfont"));
    ASSERT_TRUE(txtKorvaneFont::Write(path, design));
    txtKorvaneFont font(path, 10.0, true);
    ASSERT_FALSE(font.LoadFailed()) << font.LoadError().toStdString();

    std::vector<int> leftOut;
    const txtBlock block(QStringLiteral("AVW\nA"), font, gePoint2{0, 0}, geVector2{1, 0}, false, &leftOut);
    // The text after the break is gone with the second line, yet only 'W' is reported as left out.
    EXPECT_EQ(Words(block), (std::vector<std::vector<QString>>{{QStringLiteral("AV")}}));
    EXPECT_EQ(leftOut, std::vector<int>{'W'});
    // The oversized kerning is dropped altogether and not cut down to the largest allowed value.
    EXPECT_EQ(block.GetLine(0)->Characters()[0]->ExtraSpacing(), 0.0);
    EXPECT_TRUE(block.IsStorable());
    const QByteArray stored = StoreObject(block);
    EXPECT_EQ(StoreObject(*LoadObject<txtBlock>(stored)), stored);
}

TEST(TextArchive, CountsLargerThanTheBytesLeftAreRefused)
{
    for (const char* cls : {"txtLine", "txtWord"}) {
        // The version is valid, so reading gets as far as the count, which promises 0x7FFFFFFF
        // children with no bytes behind it. The reader must refuse this with an ArchiveException.
        CMemFile file(ByteBuilder().newClass(cls).i32(1).i32(0x7FFFFFFF));
        CArchive ar(file, CArchive::load);
        EXPECT_THROW(ar.ReadOwnedObject(nullptr), ArchiveException) << cls;
    }
}

} // namespace
