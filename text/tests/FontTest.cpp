// The font interface, its descriptor and stored information record, and
// the program's own font files with the font list.

#include "text/tests/support/TextFixtures.h"
#include "text/txtChar.h"
#include "text/txtFontDescriptor.h"
#include "text/txtKerningPairs.h"
#include "text/txtKorvaneChar.h"
#include "text/txtKorvaneFont.h"
#include "text/txtKorvaneFontList.h"

#include "geometry/vdContourGroup.h"
#include "platform/CArchive.h"
#include "platform/COleStreamFile.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/TempFolder.h"
#include "util/utSSFile.h"

#include <QFile>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace dz::text;

namespace {

// Checks fonts from two sides: the BoxFont fixture shows the descriptor and height behaviour, and
// font files written to a temporary folder exercise txtKorvaneFont and txtKorvaneFontList. The
// helpers write and read compound files directly through utSSFile, and ByteBuilder spells out the
// records, so the stored form is compared with bytes and not only with what writer and reader
// agree on. InfoRecord ends before the font's own fields, which the tests append as two more
// integers. The file tests write their files, load or scan them, then check either the values read
// or the reason for the refusal.
constexpr unsigned kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr unsigned kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// Compound files want exclusive sharing for the elements inside them. STGM_CREATE is left out
// here, as it is only needed to replace something that already exists.
constexpr unsigned kChild = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// The bytes of one stream of a compound file; empty when it is missing.
QByteArray StreamBytes(const QString& path, const QString& storage, const QString& stream)
{
    utSSFile file;
    // The storage has to be opened before the stream, because OpenStream takes only the stream's
    // name and looks in the storage that is open.
    if (!file.Open(path, kRead) || !file.OpenStorage(storage, kRead))
        return {};
    COleStreamFile in;
    if (!file.OpenStream(stream, in, kRead))
        return {};
    // The array gets the stream's exact length before the read, so a stream with surplus or
    // lacking bytes differs from the expected array in size too.
    QByteArray bytes(static_cast<qsizetype>(in.GetLength()), '\0');
    in.Read(bytes.data(), bytes.size());
    return bytes;
}

// A font file holding the given stream bytes (an empty glyph stream leaves
// the glyph storage out).
void WriteRawFontFile(const QString& path, const QByteArray& info, const QByteArray& glyphs)
{
    utSSFile file;
    ASSERT_TRUE(file.Create(path, kCreate));
    // Writes one storage holding one stream. An ASSERT inside a lambda returns from the lambda
    // only, so after a failure here the function still goes on to the next part, with the failure
    // recorded.
    const auto part = [&](const char* storage, const char* stream, const QByteArray& bytes) {
        ASSERT_TRUE(file.CreateStorage(QString::fromLatin1(storage), true, kChild));
        COleStreamFile out;
        ASSERT_TRUE(file.CreateStream(QString::fromLatin1(stream), out, kChild));
        out.Write(bytes.constData(), bytes.size());
        // Closing runs from the inside out: stream, storage, file. The readers open the file with
        // exclusive sharing, so nothing may still hold it when this function returns.
        ASSERT_TRUE(out.Close());
        ASSERT_TRUE(file.CloseStorage());
    };
    part("KorvaneFontInfo", "Info", info);
    if (!glyphs.isEmpty())
        part("KorvaneFontData", "GLYPHS_0_255", glyphs);
    ASSERT_TRUE(file.Close());
}

// The information record of the fixture font ("Trazo", own value 7), in
// the version asked for, built by hand.
ByteBuilder InfoRecord(int version, std::int32_t kerningCount = 1, double scale = 0.5)
{
    ByteBuilder b;
    // The second double is the scale, which a loaded font reports as Scale(); the h-scale file
    // passes -0.5 here to have it refused.
    b.i32(version).i32(1).shortString("Trazo").f64(1.0).f64(scale).f64(0.8).f64(0.2).f64(1.0).f64(1.0);
    // The kerning table is stored as an object inside the record. Its count comes from the caller
    // while exactly one pair follows, so a test can claim 0x10000000 pairs without supplying them.
    b.newClass("txtKerningPairs").i32(1).i32(kerningCount).f64(0.001);
    b.u16('A').u16('V').i32(-100);
    // Version 2 adds the integers 0 and 400, version 3 one more byte. A record without them must
    // still load as ",0,400,0," in the descriptor, so the reader's defaults equal the values
    // written here. Version 4 gets the version 3 layout and differs in its number alone.
    if (version >= 2)
        b.i32(0).i32(400);
    if (version >= 3)
        b.u8(0);
    return b;
}

// The glyph stream of a font whose glyphs ' ', 'A' and 'V' have no outline.
ByteBuilder GlyphRecords(int version, int glyphVersion = 1)
{
    ByteBuilder b;
    b.i32(version);
    bool classWritten = false;
    // The stream has one entry for each code from 0 to 255 in order. An empty entry carries no
    // code, so its position alone tells which code it stands for.
    for (int code = 0; code < 256; ++code) {
        const double advance = code == ' ' ? 0.5 : 1.0;
        if (code != ' ' && code != 'A' && code != 'V') {
            // A tag of 0 is the archive's null object, so a code without a glyph takes two bytes.
            b.u16(0);
            continue;
        }
        // The class takes index 1 and the first object 2; later objects
        // name the class by its index.
        if (classWritten)
            b.u16(0x8001);
        else
            b.newClass("txtKorvaneChar");
        classWritten = true;
        // The closing 0 is again the null object, here in the place of the outline.
        b.i32(glyphVersion).i32(code).f64(advance).u16(0);
    }
    return b;
}

// The fixture's design with glyphs that have no outlines, so that every
// byte of both streams can be spelled out.
txtKorvaneFontDesign PlainDesign()
{
    txtKorvaneFontDesign design = FixtureFontDesign(QStringLiteral("Trazo"));
    // The codes and advances repeat those in GlyphRecords: 0.5 for the space, 1.0 for 'A' and 'V'.
    // Change one side without the other and the byte comparison fails.
    for (int code : {' ', 'A', 'V'})
        design.glyphs[static_cast<std::size_t>(code)] =
            std::make_unique<txtKorvaneChar>(code, code == ' ' ? 0.5 : 1.0, nullptr);
    return design;
}

// Switches the C locale for one scope and puts the former one back at its end. The former name is
// copied into a string because a later setlocale call may overwrite the text its result points to.
// The locale belongs to the whole process, so other threads formatting numbers meanwhile would see
// it too. When the named locale does not exist, setlocale changes nothing and Active() is false.
class LocaleGuard {
public:
    explicit LocaleGuard(const char* name) : saved_(std::setlocale(LC_ALL, nullptr))
    {
        active_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleGuard() { std::setlocale(LC_ALL, saved_.c_str()); }
    bool Active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

// Spanish writes a decimal comma, and the descriptor separates its fields with commas. Writing and
// parsing must therefore use the point whatever the C locale says, or 1,0000 would be cut into two
// fields.
TEST(FontDescriptor, TheOwnFontExampleHoldsUnderASpanishLocale)
{
    const LocaleGuard spanish("es_ES.UTF-8");
    ASSERT_TRUE(spanish.Active()) << "the es_ES.UTF-8 locale is missing (scripts/install-deps.sh makes it)";
    BoxFont font(QStringLiteral("Sans"));
    // The number of decimals is part of the format: four for the first and the last of the six
    // decimal fields, six for the four between them.
    EXPECT_EQ(font.GetDescriptor(), QStringLiteral("3,1Sans,,1.0000,1.000000,1.000000,0.000000,1.000000,1.0000,0,400,0,1,0,"));
    txtDescriptorFields fields;
    // The digit before the name is the kind, so "0Arial" gives 0. The parser takes 0.25 or 4 as
    // readily as the fixed number of decimals the writer produces.
    ASSERT_TRUE(ParseFontDescriptor(QStringLiteral("3,0Arial,,2.5000,0.25,1.5,0.5,4,1,1,700,1,"), fields));
    EXPECT_EQ(fields.kind, 0);
    EXPECT_DOUBLE_EQ(fields.height, 2.5);
    EXPECT_DOUBLE_EQ(fields.descent, 0.5);
    EXPECT_TRUE(fields.spareFlag);
    EXPECT_EQ(fields.spareInt, 700);
    EXPECT_TRUE(fields.vertical);
}

TEST(FontDescriptor, ParsesWhatItCanAndRefusesNewerVersions)
{
    struct Case {
        const char* descriptor;
        bool parses;
        double height;
        double ascent;
        double descent;
    };
    // Version 4 is refused, while 1 and even an empty string parse. In "3,1Sans,,2.5,1,0.75," the
    // height is 2.5, the next field is passed over and 0.75 is the ascent. Without a comma after
    // 2.5 that value is no token either, so the height stays 0.
    const Case cases[] = {
        {"4,1Sans,,1.0,1,1,0,1,1,0,400,0,", false, 0, 0, 0},
        {"3,1Sans,,2.5,1,0.75,", true, 2.5, 0.75, 0},  // too few commas: the rest is 0
        {"3,1Sans,,2.5", true, 0, 0, 0},                // the text after the last comma is no token
        {"", true, 0, 0, 0},
        {"1,0X,,1.5,1,2,3,", true, 1.5, 2, 3},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that a successful parse writes all three values, setting those
        // the text lacks to 0.
        double height = -1.0;
        double ascent = -1.0;
        double descent = -1.0;
        const bool parsed = GetDescriptorMetrics(QString::fromLatin1(c.descriptor), height, ascent, descent);
        EXPECT_EQ(parsed, c.parses) << c.descriptor;
        if (parsed) {
            EXPECT_DOUBLE_EQ(height, c.height) << c.descriptor;
            EXPECT_DOUBLE_EQ(ascent, c.ascent) << c.descriptor;
            EXPECT_DOUBLE_EQ(descent, c.descent) << c.descriptor;
        }
    }
    // TakeToken removes the token together with its separator from the text it is given. When
    // there is no separator it returns an empty string and leaves the text alone.
    QString text = QStringLiteral("a,b,c");
    EXPECT_EQ(TakeToken(text, u','), QStringLiteral("a"));
    EXPECT_EQ(text, QStringLiteral("b,c"));
    text = QStringLiteral("abc");
    EXPECT_EQ(TakeToken(text, u','), QString());
    EXPECT_EQ(text, QStringLiteral("abc"));
}

TEST(FontDescriptor, AVerticalFontEndsItsCommonPartWithOne)
{
    BoxFont font(QStringLiteral("@Sans"), true);
    // A horizontal BoxFont ends in ",0,400,0,1,0,", so only the value after 400 differs. The two
    // values behind it lie outside the common part; in a font file's descriptor the last of them
    // is the font's own value.
    EXPECT_TRUE(font.GetDescriptor().endsWith(QStringLiteral(",0,400,1,1,0,")));
}

TEST(Font, SetHeightRefusesNegativeHeightsOnly)
{
    BoxFont font;
    ASSERT_TRUE(font.SetHeight(2.0));
    EXPECT_DOUBLE_EQ(font.Scale(), 2.0);
    // A refused height must leave both the height and the scale as they were. Zero is accepted and
    // takes the scale to 0 with it.
    EXPECT_FALSE(font.SetHeight(-1.0));
    EXPECT_DOUBLE_EQ(font.GetHeight(), 2.0);
    EXPECT_DOUBLE_EQ(font.Scale(), 2.0);
    EXPECT_TRUE(font.SetHeight(0.0));
    EXPECT_DOUBLE_EQ(font.Scale(), 0.0);
}

TEST(KerningPairs, LooksUpTheFirstMatchingPairTimesTheScale)
{
    const txtKerningPairs none;
    EXPECT_EQ(none.GetKerning('A', 'V'), 0.0);
    // The search runs in list order, so 'A','V' meets -80 first and gives -80 * 0.5 = -40; the
    // later -10 is not reached. The order of the two codes matters: 'V','A' is another pair and
    // gives 0.
    const txtKerningPairs pairs({{'A', 'V', -80}, {'T', 'o', -40}, {'A', 'V', -10}}, 0.5);
    EXPECT_EQ(pairs.GetKerning('A', 'V'), -40.0);
    EXPECT_EQ(pairs.GetKerning('T', 'o'), -20.0);
    EXPECT_EQ(pairs.GetKerning('V', 'A'), 0.0);
}

// GoogleTest builds a new fixture object for each test, so each one starts with a folder of its
// own. Path only joins the names and creates no file.
class FontFileTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return folder_.path() + u'/' + QString::fromLatin1(name); }
    TempFolder folder_;
};

TEST_F(FontFileTest, BothStreamsOfTheFixtureAreTheBytesBuiltByHand)
{
    txtKorvaneFontDesign design = PlainDesign();
    ASSERT_TRUE(txtKorvaneFont::Write(Path("trazo.kfont"), design));
    // The two integers appended are the font's own part: its version 1 and its value 7, which a
    // loaded font returns from OwnValue().
    const QByteArray info = InfoRecord(3).i32(1).i32(7);
    EXPECT_EQ(StreamBytes(Path("trazo.kfont"), QStringLiteral("KorvaneFontInfo"), QStringLiteral("Info")), info)
        << HexDump(StreamBytes(Path("trazo.kfont"), QStringLiteral("KorvaneFontInfo"), QStringLiteral("Info")));
    EXPECT_EQ(StreamBytes(Path("trazo.kfont"), QStringLiteral("KorvaneFontData"), QStringLiteral("GLYPHS_0_255")),
              GlyphRecords(1).bytes());
}

TEST_F(FontFileTest, OlderInformationRecordsLoadWithTheirDefaults)
{
    struct Case {
        int version;
        int ownVersion;
    };
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{3, 1}}) {
        const QString path = Path("old.kfont");
        // Each round creates the same path anew. The font of the round before is local to the loop
        // body and so is gone by then.
        WriteRawFontFile(path, InfoRecord(c.version).i32(c.ownVersion).i32(7), GlyphRecords(1));
        txtKorvaneFont font(path, 10.0, true);
        ASSERT_FALSE(font.LoadFailed()) << c.version << ": " << font.LoadError().toStdString();
        EXPECT_EQ(font.Name(), QStringLiteral("Trazo"));
        // The file's scale stays in force: the 10.0 handed to the constructor does not change it.
        EXPECT_DOUBLE_EQ(font.Scale(), 0.5);
        EXPECT_EQ(font.OwnValue(), 7);
        EXPECT_FALSE(font.IsVertical());
        EXPECT_TRUE(font.GetDescriptor().endsWith(QStringLiteral(",0,400,0,1,7,"))) << c.version;
        ASSERT_NE(font.KerningPairs(), nullptr);
        // The table applies only its own factor, -100 * 0.001 = -0.1. The font's scale of 0.5
        // comes in later, when GetChar kerns a character.
        EXPECT_DOUBLE_EQ(font.KerningPairs()->GetKerning('A', 'V'), -0.1);
    }
}

TEST_F(FontFileTest, AnOwnFontMakesItsGlyphsSubstitutesTheSpaceAndKerns)
{
    ASSERT_TRUE(WriteFixtureFont(Path("trazo.kfont")));
    txtKorvaneFont font(Path("trazo.kfont"), 10.0, true);
    ASSERT_FALSE(font.LoadFailed()) << font.LoadError().toStdString();
    std::unique_ptr<txtChar> a = font.GetChar('A', nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_DOUBLE_EQ(a->Advance(), 0.5);  // the file's scale 0.5 times the advance 1
    ASSERT_EQ(a->Outline()->Count(), 1);
    EXPECT_DOUBLE_EQ(a->GlyphWidth(), 0.4);
    // The kerning goes into the previous character, so this call changes a, not v. The pair
    // 'A','V' gives it -100 * 0.001 * 0.5 = -0.05; with a null previous character there is nothing
    // to kern.
    std::unique_ptr<txtChar> v = font.GetChar('V', a.get());
    EXPECT_DOUBLE_EQ(a->ExtraSpacing(), -100 * 0.001 * 0.5);
    // Codes without a glyph come out as the space, with the space's code.
    for (int code : {256, -5, int('B'), 0x20AC}) {
        std::unique_ptr<txtChar> c = font.GetChar(code, nullptr);
        ASSERT_NE(c, nullptr) << code;
        EXPECT_EQ(c->Code(), ' ') << code;
        EXPECT_FALSE(c->HasContours());
    }
    // The characters own copies: changing one leaves the font's glyph.
    a->Scale(3.0, 3.0, 1.0, 1.0, 1.0);
    EXPECT_DOUBLE_EQ(font.GetChar('A', nullptr)->GlyphWidth(), 0.4);

    txtKorvaneFontDesign design = FixtureFontDesign(QStringLiteral("Trazo"));
    // The space is the substitute for missing codes. In a font without one, GetChar has nothing to
    // fall back on and returns null, so callers must check for it.
    design.glyphs[' '].reset();
    ASSERT_TRUE(txtKorvaneFont::Write(Path("nospace.kfont"), design));
    txtKorvaneFont noSpace(Path("nospace.kfont"), 10.0, true);
    EXPECT_EQ(noSpace.GetChar('B', nullptr), nullptr);

    // A glyph whose sizes are out of range at the font's scale cannot be
    // made; the others still are.
    design = FixtureFontDesign(QStringLiteral("Trazo"));
    // The design was built afresh because its space had been taken out. The advance 1e10 times the
    // scale 1e6 is 1e16, which is out of range, while 'V' passes at the same scale; the failure
    // stays with the one glyph.
    design.scale = 1e6;
    design.glyphs['A'] = std::make_unique<txtKorvaneChar>('A', 1e10, nullptr);
    ASSERT_TRUE(txtKorvaneFont::Write(Path("huge.kfont"), design));
    txtKorvaneFont huge(Path("huge.kfont"), 10.0, true);
    EXPECT_EQ(huge.GetChar('A', nullptr), nullptr);
    EXPECT_NE(huge.GetChar('V', nullptr), nullptr);
}

// Every kind of unreadable font file keeps its reason, naming the file;
// the readable fonts of the folder are still listed.
TEST_F(FontFileTest, EachKindOfBadFileGivesItsReasonAndTheOthersStayListed)
{
    // The letters in front of the names fix the order of the files, and with it the order of the
    // entries and problems expected below.
    ASSERT_TRUE(WriteFixtureFont(Path("a-good.kfont")));
    QFile text(Path("b-text.kfont"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("esto no es una fuente\n");
    text.close();
    QFile good(Path("a-good.kfont"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QFile truncated(Path("c-truncated.kfont"));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    // The cut file still starts with a compound file's signature but lacks much of the rest. It is
    // therefore reported as a file that could not be opened, not as one that is no font, which is
    // the text file's reason.
    truncated.write(good.readAll().left(700));
    truncated.close();
    WriteRawFontFile(Path("d-info-v4.kfont"), InfoRecord(4).i32(1).i32(7), GlyphRecords(1));
    // This file has the wrong version at the head of its glyph stream; g-glyph-record-v2 has it
    // inside the single glyph records. Both information records are good.
    WriteRawFontFile(Path("e-glyph-v2.kfont"), InfoRecord(3).i32(1).i32(7), GlyphRecords(2));
    WriteRawFontFile(Path("f-kerning-count.kfont"), InfoRecord(3, 0x10000000).i32(1).i32(7), GlyphRecords(1));
    WriteRawFontFile(Path("g-glyph-record-v2.kfont"), InfoRecord(3).i32(1).i32(7), GlyphRecords(1, 2));
    WriteRawFontFile(Path("h-scale.kfont"), InfoRecord(3, 1, -0.5).i32(1).i32(7), GlyphRecords(1));

    txtKorvaneFontList list;
    ASSERT_TRUE(list.ScanFolder(folder_.path(), false));
    // The glyphs are read only when a font is made, so files whose glyph
    // stream is bad are listed and fail then.
    std::vector<QString> listed;
    for (const txtKorvaneFontInfo& entry : list.Entries())
        listed.push_back(entry.path.section(u'/', -1));
    EXPECT_EQ(listed, (std::vector<QString>{QStringLiteral("a-good.kfont"), QStringLiteral("e-glyph-v2.kfont"),
                                            QStringLiteral("g-glyph-record-v2.kfont")}));
    struct Expected {
        const char* file;
        const char* reason;
    };
    // These five fail during the scan itself, because their fault shows on opening the file or in
    // its information record. The reason is searched for as a part of the text, which must name
    // the file as well.
    const Expected expected[] = {
        {"b-text.kfont", "no es un archivo de fuente"},
        {"c-truncated.kfont", "no se ha podido abrir"},
        {"d-info-v4.kfont", "txtFont::SerializeVersionInfo - wrong version"},
        {"f-kerning-count.kfont", "txtKerningPairs::Serialize - out of memory"},
        {"h-scale.kfont", "the stored scale is not above 0"},
    };
    // The loop indexes Problems() by the expected table, so a differing size has to end the test
    // here.
    ASSERT_EQ(list.Problems().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const txtFontProblem& problem = list.Problems()[i];
        EXPECT_TRUE(problem.path.endsWith(QString::fromLatin1(expected[i].file))) << problem.path.toStdString();
        EXPECT_TRUE(problem.reason.contains(QString::fromLatin1(expected[i].file))) << problem.reason.toStdString();
        EXPECT_TRUE(problem.reason.contains(QString::fromLatin1(expected[i].reason))) << problem.reason.toStdString();
    }
    // A failed load still leaves a usable object: LoadFailed and LoadError tell what happened, and
    // GetChar answers null.
    for (const char* file : {"e-glyph-v2.kfont", "g-glyph-record-v2.kfont"}) {
        txtKorvaneFont font(Path(file), 10.0, true);
        EXPECT_TRUE(font.LoadFailed()) << file;
        EXPECT_TRUE(font.LoadError().contains(QString::fromLatin1(file))) << font.LoadError().toStdString();
        EXPECT_EQ(font.GetChar('A', nullptr), nullptr) << file;
    }
}

TEST_F(FontFileTest, TheListFindsNamesExactlyInTheOrderOfTheFileNames)
{
    // The names tell a case-blind order from one by character code. Ignoring case, alfa comes
    // before Zeta, so "Trazo" is found in alfa.kfont; by character code the capital Z would come
    // first and Zeta.kfont would win.
    ASSERT_TRUE(WriteFixtureFont(Path("Zeta.kfont"), QStringLiteral("Trazo")));
    ASSERT_TRUE(WriteFixtureFont(Path("alfa.kfont"), QStringLiteral("Trazo")));
    ASSERT_TRUE(WriteFixtureFont(Path("Beta.kfont"), QStringLiteral("Otro")));
    // A complete font under another extension: the scan passes it over, which leaves 3 entries.
    ASSERT_TRUE(WriteFixtureFont(Path("nota.txt"), QStringLiteral("Ninguno")));
    txtKorvaneFontList list;
    ASSERT_FALSE(list.ScanFolder(QString(), false));
    ASSERT_TRUE(list.ScanFolder(folder_.path(), false));
    ASSERT_EQ(list.Entries().size(), 3u);
    EXPECT_TRUE(list.FindFont(QStringLiteral("Trazo")).endsWith(QStringLiteral("alfa.kfont")));
    // Font names, unlike the order of the files, are compared with their case.
    EXPECT_EQ(list.FindFont(QStringLiteral("trazo")), QString());
    EXPECT_EQ(list.Entries()[0].kind, 1);
    // Null comes back for a height of 0 as well as for an unknown name.
    EXPECT_EQ(list.CreateFont(QStringLiteral("Otro"), 0.0), nullptr);
    EXPECT_EQ(list.CreateFont(QStringLiteral("Nadie"), 10.0), nullptr);
    std::unique_ptr<txtKorvaneFont> font = list.CreateFont(QStringLiteral("Otro"), 10.0);
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->LoadFailed());
    // With true the scan adds to what is already listed and does not sift out repeats, so the same
    // three files count twice: 3 + 3 = 6.
    ASSERT_TRUE(list.ScanFolder(folder_.path(), true));
    EXPECT_EQ(list.Entries().size(), 6u);
}

} // namespace
