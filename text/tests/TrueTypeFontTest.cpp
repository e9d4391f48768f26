// Installed outline faces through fontconfig and FreeType: the lookup, the
// exact outlines, the metrics and the kerning, in a TrueType face, a CFF
// face and a Type 1 face, each in a private configuration of its own.

#include "text/tests/support/TextFixtures.h"
#include "text/txtAutoLayout.h"
#include "text/txtBlock.h"
#include "text/txtChar.h"
#include "text/txtFontConfig.h"
#include "text/txtKerningPairs.h"
#include "text/txtLine.h"
#include "text/txtStrings.h"
#include "text/txtTtfFont.h"
#include "text/txtWord.h"

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupList.h"
#include "geometry/vdContourTree.h"
#include "geometry/vdSpan.h"
#include "resources/StringTable.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "tests/support/TempFolder.h"
#include "voronoi/VoronoiDiagram.h"

#include <QFile>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <hb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

using namespace dz::text;

namespace {

struct FaceCase {
    const char* label;
    QString file;
    QString family;
};

std::vector<FaceCase> Faces()
{
    return {{"TrueType", DejaVuSansFile(), kDejaVuSans},
            {"CFF", NimbusSansOtfFile(), kNimbusSans},
            {"Type1", NimbusSansType1File(), kNimbusSans}};
}

// The characters every face is checked with.
QString CheckedText()
{
    QString text;
    for (char16_t c = 0x21; c < 0x7F; ++c)
        text += QChar(c);
    return text + QString::fromUtf8("áéñÑü¿¡€");
}

// What FreeType's own decomposition hands out: one record per segment.
struct Segment {
    int kind;  // 0 move, 1 line, 2 conic, 3 cubic
    double x;
    double y;
};

struct Decomposition {
    std::vector<std::vector<Segment>> contours;
};

int MoveTo(const FT_Vector* to, void* user)
{
    static_cast<Decomposition*>(user)->contours.push_back({{0, double(to->x), double(to->y)}});
    return 0;
}
int LineTo(const FT_Vector* to, void* user)
{
    static_cast<Decomposition*>(user)->contours.back().push_back({1, double(to->x), double(to->y)});
    return 0;
}
int ConicTo(const FT_Vector*, const FT_Vector* to, void* user)
{
    static_cast<Decomposition*>(user)->contours.back().push_back({2, double(to->x), double(to->y)});
    return 0;
}
int CubicTo(const FT_Vector*, const FT_Vector*, const FT_Vector* to, void* user)
{
    static_cast<Decomposition*>(user)->contours.back().push_back({3, double(to->x), double(to->y)});
    return 0;
}

class FreeTypeFace {
public:
    explicit FreeTypeFace(const QString& file)
    {
        FT_Init_FreeType(&library_);
        FT_New_Face(library_, file.toUtf8().constData(), 0, &face_);
    }
    ~FreeTypeFace()
    {
        if (face_)
            FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    FT_Face Get() const { return face_; }

    // The decomposition of a character's glyph at design size; false
    // without one.
    bool Decompose(int code, Decomposition& out) const
    {
        const FT_UInt index = FT_Get_Char_Index(face_, code);
        if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE) != 0)
            return false;
        const FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
        return FT_Outline_Decompose(&face_->glyph->outline, &funcs, &out) == 0;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

class TrueTypeFontTest : public ::testing::TestWithParam<FaceCase> {
protected:
    std::unique_ptr<txtTtfFont> OpenFont(bool bold = false) const
    {
        std::optional<txtFaceMatch> face = FindInstalledFace(GetParam().family, bold, false);
        if (!face)
            return nullptr;
        return std::make_unique<txtTtfFont>(*face, 10.0);
    }

    PrivateFontConfig fonts_{{GetParam().file}};
};

TEST_P(TrueTypeFontTest, TheFamilyIsFoundAndNothingElseIsSubstituted)
{
    ASSERT_TRUE(fonts_.Refused().empty());
    std::optional<txtFaceMatch> face = FindInstalledFace(GetParam().family, false, false);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->file, GetParam().file);
    EXPECT_EQ(ListOutlineFamilies(), QStringList{GetParam().family});
    QString reason;
    EXPECT_FALSE(FindInstalledFace(QStringLiteral("Arial"), false, false, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("Arial")));
    EXPECT_EQ(DefaultTrueTypeFamily(), GetParam().family);
    // What stands in for a missing family is asked for on its own, and
    // says which family it is.
    std::optional<txtFaceMatch> standIn = FindSubstituteFace(QStringLiteral("Arial"), false, false);
    ASSERT_TRUE(standIn);
    EXPECT_EQ(standIn->family, GetParam().family);
    EXPECT_EQ(standIn->file, GetParam().file);
}

// Each segment of FreeType's decomposition is one span of ours, with the
// same end point; only implied midpoints differ, by FreeType's truncation.
TEST_P(TrueTypeFontTest, OutlinesAreClosedAndFollowFreeTypesDecompositionSegmentBySegment)
{
    std::unique_ptr<txtTtfFont> font = OpenFont();
    ASSERT_NE(font, nullptr);
    ASSERT_FALSE(font->LoadFailed()) << font->LoadError().toStdString();
    const FreeTypeFace reference(GetParam().file);
    const double divisor = font->ReferenceHeight();
    for (const QChar c : CheckedText()) {
        const int code = c.unicode();
        Decomposition segments;
        if (!reference.Decompose(code, segments))
            continue;  // the face lacks the character
        // Our contours run in TrueType's direction: walk them back for a
        // face drawn the other way.
        const bool postScript =
            FT_Outline_Get_Orientation(&reference.Get()->glyph->outline) == FT_ORIENTATION_POSTSCRIPT;
        // A lone point marks nothing to draw or cut: it is no contour.
        std::erase_if(segments.contours, [](const std::vector<Segment>& c) {
            return std::all_of(c.begin() + 1, c.end(),
                               [&](const Segment& s) { return s.x == c.front().x && s.y == c.front().y; });
        });
        std::unique_ptr<vdContourGroup> outline = font->GlyphOutline(code);
        ASSERT_NE(outline, nullptr) << code;
        ASSERT_EQ(outline->Count(), static_cast<int>(segments.contours.size())) << code;
        int k = 0;
        for (vdContour* contour : *outline) {
            EXPECT_TRUE(contour->IsClosed()) << code;
            std::unique_ptr<vdContour> walked = contour->Clone();
            if (postScript)
                walked->Reverse();
            std::vector<Segment> expected;
            const std::vector<Segment>& all = segments.contours[static_cast<std::size_t>(k++)];
            for (std::size_t i = 1; i < all.size(); ++i) {
                const Segment& previous = all[i - 1];
                if (all[i].kind == 1 && all[i].x == previous.x && all[i].y == previous.y)
                    continue;  // FreeType closes with a line even when it has no length
                expected.push_back(all[i]);
            }
            ASSERT_EQ(walked->GetSpanCount(), static_cast<int>(expected.size())) << code;
            std::size_t i = 0;
            for (const auto& span : walked->Spans()) {
                const Segment& s = expected[i++];
                EXPECT_EQ(span->IsBezierType(), s.kind != 1) << code;
                EXPECT_NEAR(span->End().x * divisor, s.x, 0.5 + 1e-9) << code;
                EXPECT_NEAR(span->End().y * divisor, s.y, 0.5 + 1e-9) << code;
            }
        }
    }
}

TEST_P(TrueTypeFontTest, TheCapitalHIsExactlyOneUnitHighAndLettersKeepTheirIslands)
{
    std::unique_ptr<txtTtfFont> font = OpenFont();
    ASSERT_NE(font, nullptr);
    std::unique_ptr<txtChar> h = font->GetChar('H', nullptr);
    ASSERT_NE(h, nullptr);
    const geBox2 box = h->Outline()->BoundingBox2D();
    EXPECT_EQ(box.maxY - box.minY, 1.0);
    struct Islands {
        char code;
        std::vector<int> groupSizes;
    };
    for (const Islands& c : {Islands{'o', {2}}, Islands{'B', {3}}, Islands{'8', {3}}, Islands{'i', {1, 1}}}) {
        std::unique_ptr<txtChar> character = font->GetChar(c.code, nullptr);
        ASSERT_NE(character, nullptr) << c.code;
        vdContourTree tree(character->Outline()->Clone(), {}, 0.0001, nullptr);
        ASSERT_FALSE(tree.Failed());
        std::unique_ptr<vdContourGroupList> groups = tree.CreateGroupList();
        ASSERT_NE(groups, nullptr) << c.code;
        std::vector<int> sizes;
        for (const auto& group : *groups)
            sizes.push_back(group->Count());
        EXPECT_EQ(sizes, c.groupSizes) << c.code;
    }
}

// Fault: a face with PostScript (cubic) outlines gave no character at all.
TEST_P(TrueTypeFontTest, CubicOutlinesGiveCharactersWithBezierSpans)
{
    std::unique_ptr<txtTtfFont> font = OpenFont();
    ASSERT_NE(font, nullptr);
    std::unique_ptr<txtChar> s = font->GetChar('S', nullptr);
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(s->Outline()->IsEmpty());
    EXPECT_TRUE(s->Outline()->ContainsBeziers());
    std::unique_ptr<txtChar> space = font->GetChar(' ', nullptr);
    ASSERT_NE(space, nullptr);
    EXPECT_FALSE(space->HasContours());
    EXPECT_GT(space->Advance(), 0.0);
}

TEST_P(TrueTypeFontTest, TheOffsetAndVoronoiCodeTakeEveryCharacterOfAText)
{
    txtAutoLayout layout;
    layout.fontName = GetParam().family;
    layout.height = 10.0;
    layout.anchor = gePoint2{0.0, 0.0};
    txtBuildReport report;
    std::unique_ptr<txtBlock> block = layout.CreateTextBlock(QString::fromUtf8("Hola Ñandú 0189"), &report);
    ASSERT_NE(block, nullptr) << report.error.toStdString();
    EXPECT_TRUE(report.leftOut.empty());
    vdContourGroupList characters;
    ASSERT_TRUE(block->GetCharacterContours(characters));
    EXPECT_EQ(characters.Count(), 13);
    for (const auto& group : characters) {
        VoronoiDiagram diagram;
        diagram.Build(group.get(), vdBuildOptions{}, nullptr);
        EXPECT_FALSE(diagram.failed);
        std::unique_ptr<vdContourGroup> inset = group->Offset(-0.1, 0.0, 0, true);
        EXPECT_NE(inset, nullptr);
    }
}

// The kerning a shaper applies to a pair, in design units: how far the
// second glyph moves (GPOS pair adjustment where the face has it, else its
// 'kern' table, whose amount HarfBuzz splits between the first glyph's
// advance and the second's offset).
int HarfBuzzPairAdjustment(const QString& file, const char* pair)
{
    hb_blob_t* blob = hb_blob_create_from_file(file.toUtf8().constData());
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, pair, -1, 0, -1);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer, nullptr);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    const int amount =
        positions[0].x_advance - hb_font_get_glyph_h_advance(font, glyphs[0].codepoint) + positions[1].x_offset;
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return amount;
}

// The old 'kern' table's value, as FreeType reads it (for a Type 1 face,
// from the metrics file beside it).
int FreeTypePairAdjustment(const QString& file, const char* pair)
{
    const FreeTypeFace reference(file);
    FT_Face face = reference.Get();
    if (!FT_IS_SFNT(face))
        FT_Attach_File(face, (file.left(file.size() - 3) + QStringLiteral(".afm")).toUtf8().constData());
    FT_Vector delta{0, 0};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, pair[0]), FT_Get_Char_Index(face, pair[1]), FT_KERNING_UNSCALED,
                   &delta);
    return static_cast<int>(delta.x);
}

// A copy of DejaVu Sans whose GPOS table is hidden (its tag renamed, the
// directory still sorted): a face that kerns through its 'kern' table only.
QString WriteKernTableOnlyFace(const TempFolder& folder)
{
    QFile source(DejaVuSansFile());
    EXPECT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    const int tables = (static_cast<unsigned char>(bytes[4]) << 8) | static_cast<unsigned char>(bytes[5]);
    for (int i = 0; i < tables; ++i) {
        const qsizetype entry = 12 + 16 * i;
        if (bytes.mid(entry, 4) == "GPOS")
            bytes[entry + 3] = 'X';
    }
    const QString path = folder.file(QStringLiteral("DejaVuSansKernOnly.ttf"));
    QFile copy(path);
    EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(bytes);
    return path;
}

// Faces keep their kerning where modern ones do (GPOS), where old ones do
// (the 'kern' table) and, for Type 1, in the metrics file: every pair of a
// text kerns as the face says, and the font's pairs hold it in design units.
TEST(TrueTypeFont, PairsKernAsTheFaceSaysWhereverItKeepsItsKerning)
{
    const TempFolder folder;
    enum class Reference { kHarfBuzz, kFreeType };
    const struct {
        const char* label;
        QString file;
        Reference reference;
        bool freeTypeKerns;
    } faces[] = {
        {"GPOS only (URW OpenType)", NimbusSansOtfFile(), Reference::kHarfBuzz, false},
        {"GPOS and kern", DejaVuSansFile(), Reference::kHarfBuzz, true},
        {"kern only", WriteKernTableOnlyFace(folder), Reference::kFreeType, true},
        {"Type 1 with its metrics file", NimbusSansType1File(), Reference::kFreeType, true},
    };
    for (const auto& c : faces) {
        const PrivateFontConfig fonts({c.file});
        ASSERT_TRUE(fonts.Refused().empty()) << c.label;
        const QStringList families = ListOutlineFamilies();
        ASSERT_EQ(families.size(), 1) << c.label;
        std::optional<txtFaceMatch> face = FindInstalledFace(families.front(), false, false);
        ASSERT_TRUE(face) << c.label;
        txtTtfFont font(*face, 10.0);
        std::vector<txtKerningPairs::Pair> expectedPairs;
        for (const char* pair : {"AV", "To", "Wa"}) {
            const int expected = c.reference == Reference::kHarfBuzz ? HarfBuzzPairAdjustment(c.file, pair)
                                                                     : FreeTypePairAdjustment(c.file, pair);
            EXPECT_LT(expected, 0) << c.label << " " << pair;
            EXPECT_EQ(FreeTypePairAdjustment(c.file, pair) != 0, c.freeTypeKerns) << c.label << " " << pair;
            std::unique_ptr<txtChar> first = font.GetChar(pair[0], nullptr);
            std::unique_ptr<txtChar> second = font.GetChar(pair[1], first.get());
            ASSERT_TRUE(first && second) << c.label;
            EXPECT_DOUBLE_EQ(first->ExtraSpacing(), expected / font.ReferenceHeight()) << c.label << " " << pair;
            EXPECT_EQ(second->ExtraSpacing(), 0.0);
            expectedPairs.push_back({static_cast<std::uint16_t>(pair[0]), static_cast<std::uint16_t>(pair[1]),
                                     static_cast<std::int32_t>(expected)});
        }
        ASSERT_NE(font.KerningPairs(), nullptr);
        ASSERT_EQ(font.KerningPairs()->Count(), 3) << c.label;
        for (std::size_t i = 0; i < expectedPairs.size(); ++i) {
            const txtKerningPairs::Pair& stored = font.KerningPairs()->Pairs()[i];
            EXPECT_EQ(std::tie(stored.first, stored.second, stored.amount),
                      std::tie(expectedPairs[i].first, expectedPairs[i].second, expectedPairs[i].amount))
                << c.label;
        }
    }
}

// Implied points between two quadratic control points are exact halves,
// also where the two coordinates add up to an odd number.
TEST(TrueTypeFont, ImpliedMidpointsAreExactHalves)
{
    const PrivateFontConfig fonts({DejaVuSansFile()});
    std::optional<txtFaceMatch> face = FindInstalledFace(kDejaVuSans, false, false);
    ASSERT_TRUE(face);
    txtTtfFont font(*face, 10.0);
    const FreeTypeFace reference(DejaVuSansFile());
    int oddHalves = 0;
    for (char code : {'o', 'S', 'g', 'e'}) {
        Decomposition unused;
        ASSERT_TRUE(reference.Decompose(code, unused));
        const FT_Outline& outline = reference.Get()->glyph->outline;
        std::unique_ptr<vdContourGroup> ours = font.GlyphOutline(code);
        ASSERT_NE(ours, nullptr);
        std::vector<gePoint2> ends;
        for (const vdContour* contour : *ours) {
            for (const auto& span : contour->Spans())
                ends.push_back(span->End().XY());
        }
        int first = 0;
        for (int c = 0; c < outline.n_contours; ++c) {
            const int last = outline.contours[c];
            for (int i = first; i <= last; ++i) {
                const int j = i == last ? first : i + 1;
                if (FT_CURVE_TAG(outline.tags[i]) != FT_CURVE_TAG_CONIC ||
                    FT_CURVE_TAG(outline.tags[j]) != FT_CURVE_TAG_CONIC)
                    continue;
                const FT_Vector a = outline.points[i];
                const FT_Vector b = outline.points[j];
                if ((a.x + b.x) % 2 == 0 && (a.y + b.y) % 2 == 0)
                    continue;
                const gePoint2 half{(double(a.x) + double(b.x)) / 2.0 / font.ReferenceHeight(),
                                    (double(a.y) + double(b.y)) / 2.0 / font.ReferenceHeight()};
                EXPECT_NE(std::find(ends.begin(), ends.end(), half), ends.end()) << code << " point " << i;
                ++oddHalves;
            }
            first = last + 1;
        }
    }
    EXPECT_GT(oddHalves, 0) << "the face has no odd midpoint to check";
}

void PrintTo(const FaceCase& face, std::ostream* os)
{
    *os << face.label;
}

INSTANTIATE_TEST_SUITE_P(Faces, TrueTypeFontTest, ::testing::ValuesIn(Faces()),
                         [](const ::testing::TestParamInfo<FaceCase>& info) {
                             return std::string(info.param.label);
                         });

TEST(TrueTypeFont, TheDescriptorRecordsTheFaceAsTextsAreMadeWithIt)
{
    const PrivateFontConfig fonts({DejaVuSansFile(), DejaVuSansBoldFile()});
    std::optional<txtFaceMatch> bold = FindInstalledFace(kDejaVuSans, true, false);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->file, DejaVuSansBoldFile());
    EXPECT_FALSE(bold->embolden);
    txtTtfFont font(*bold, 10.0);
    EXPECT_DOUBLE_EQ(font.GetHeight(), 1.0);
    EXPECT_TRUE(font.GetDescriptor().startsWith(QStringLiteral("3,0DejaVu Sans,,1.0000,")));
    EXPECT_TRUE(font.GetDescriptor().endsWith(QStringLiteral(",1,-2048,0,0,0,700,0,0,0,1,0,0,4,0")))
        << font.GetDescriptor().toStdString();
}

// Fault: filling a line stopped at the first code the font could not make.
// A text whose face this machine lacks is made in the face fontconfig
// offers, says which, and keeps its own font name for where it is
// installed; with no face at all it is not made.
TEST(TrueTypeFont, AMissingFaceIsMadeInItsStandInAndTheTextKeepsItsFontName)
{
    const PrivateFontConfig fonts({DejaVuSansFile()});
    txtAutoLayout layout;
    layout.height = 10.0;
    layout.anchor = gePoint2{0.0, 0.0};
    layout.fontName = kDejaVuSans;
    txtBuildReport installedReport;
    std::unique_ptr<txtBlock> installed = layout.CreateTextBlock(QStringLiteral("AVATAR Wave"), &installedReport);
    ASSERT_NE(installed, nullptr);
    EXPECT_FALSE(installedReport.substitution);

    layout.fontName = QStringLiteral("Fuente Ausente");
    txtBuildReport report;
    std::unique_ptr<txtBlock> substituted = layout.CreateTextBlock(QStringLiteral("AVATAR Wave"), &report);
    ASSERT_NE(substituted, nullptr) << report.error.toStdString();
    ASSERT_TRUE(report.substitution);
    EXPECT_EQ(*report.substitution, (txtFontSubstitution{QStringLiteral("Fuente Ausente"), kDejaVuSans}));
    EXPECT_EQ(substituted->GetBoundingBox(), installed->GetBoundingBox());
    txtAutoLayout stored;
    QString text;
    ASSERT_TRUE(stored.Load(substituted.get(), text));
    EXPECT_EQ(stored.fontName, QStringLiteral("Fuente Ausente"));

    const PrivateFontConfig none({});
    txtBuildReport failed;
    EXPECT_EQ(layout.CreateTextBlock(QStringLiteral("AV"), &failed), nullptr);
    EXPECT_FALSE(failed.substitution);
    EXPECT_TRUE(failed.error.contains(QStringLiteral("Fuente Ausente"))) << failed.error.toStdString();
}

TEST(TrueTypeFont, CodesTheFaceCannotMakeAreLeftOutAndReported)
{
    const PrivateFontConfig fonts({DejaVuSansFile()});
    txtAutoLayout layout;
    layout.fontName = kDejaVuSans;
    layout.height = 5.0;
    layout.anchor = gePoint2{0.0, 0.0};
    txtBuildReport report;
    const QString text = QStringLiteral("a") + QString::fromUcs4(U"\U0001D11E") + QStringLiteral("b\x0378z");
    std::unique_ptr<txtBlock> block = layout.CreateTextBlock(text, &report);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetLine(0)->GetText(), QStringLiteral("abz"));
    EXPECT_EQ(report.leftOut, (std::vector<int>{0x1D11E, 0x378}));
}

namespace {

// The stored bytes of every placed character's contours, in reading order.
std::vector<QByteArray> PlacedCharacterBytes(const txtBlock& block)
{
    vdContourGroupList list;
    EXPECT_TRUE(block.GetCharacterContours(list));
    std::vector<QByteArray> bytes;
    for (const auto& group : list)
        bytes.push_back(StoreObject(*group));
    return bytes;
}

} // namespace

// Characters of one glyph share its outline, and its scaled copy once the
// text is sized; yet another text made from the same glyphs at another size
// leaves this one as it was, and storing writes every character's outline
// whole, so that the text reads back with outlines of their own.
TEST(TrueTypeFont, CharactersShareTheirGlyphsOutlineYetScaleAndStoreAsTheirOwn)
{
    const PrivateFontConfig fonts({DejaVuSansFile()});
    txtAutoLayout layout;
    layout.fontName = kDejaVuSans;
    layout.anchor = gePoint2{0.0, 0.0};
    layout.height = 5.0;
    const std::unique_ptr<txtBlock> block = layout.CreateTextBlock(QStringLiteral("aba a"));
    ASSERT_NE(block, nullptr);
    const std::vector<txtChar*> characters = block->GetLine(0)->Characters();
    ASSERT_EQ(characters.size(), 5u);
    EXPECT_EQ(characters[0]->Outline(), characters[2]->Outline());
    EXPECT_EQ(characters[0]->Outline(), characters[4]->Outline());
    const std::vector<QByteArray> placed = PlacedCharacterBytes(*block);
    ASSERT_EQ(placed.size(), 4u);

    layout.height = 50.0;
    ASSERT_NE(layout.CreateTextBlock(QStringLiteral("ab")), nullptr);
    EXPECT_EQ(PlacedCharacterBytes(*block), placed);

    const QByteArray stored = StoreObject(*block);
    const std::unique_ptr<txtBlock> read = LoadObject<txtBlock>(stored);
    ASSERT_NE(read, nullptr);
    const std::vector<txtChar*> readCharacters = read->GetLine(0)->Characters();
    ASSERT_EQ(readCharacters.size(), 5u);
    EXPECT_NE(readCharacters[0]->Outline(), readCharacters[2]->Outline());
    EXPECT_EQ(PlacedCharacterBytes(*read), placed);
    EXPECT_EQ(StoreObject(*read), stored);
}

// A text whose sizes would overflow, or lie beyond the drawing's reach,
// cannot be made: it could not be stored. "Hola" is about 2.5 heights wide.
TEST(TrueTypeFont, AHeightBeyondWhatCanBeStoredMakesNoText)
{
    const PrivateFontConfig fonts({DejaVuSansFile()});
    txtAutoLayout layout;
    layout.fontName = kDejaVuSans;
    layout.anchor = gePoint2{0.0, 0.0};
    txtBuildReport report;
    for (double height : {1e308, 1e12, 1e6}) {
        layout.height = height;
        EXPECT_EQ(layout.CreateTextBlock(QStringLiteral("Hola"), &report), nullptr) << height;
        EXPECT_EQ(report.error, dz::resources::ResourceString(kStrTextSizeOutOfRange)) << height;
    }
    layout.height = 1e5;
    const std::unique_ptr<txtBlock> block = layout.CreateTextBlock(QStringLiteral("Hola"), &report);
    ASSERT_NE(block, nullptr);
    const QByteArray stored = StoreObject(*block);
    EXPECT_EQ(StoreObject(*LoadObject<txtBlock>(stored)), stored);
}

TEST(TrueTypeFont, BadFontFilesAreReportedNamingTheFile)
{
    TempFolder folder;
    QFile source(DejaVuSansFile());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    const QString truncated = folder.file(QStringLiteral("Cortada.ttf"));
    QFile cut(truncated);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() / 3));
    cut.close();
    const QString textFile = folder.file(QStringLiteral("Texto.ttf"));
    QFile plain(textFile);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("Esto es un texto, no una fuente.\n");
    plain.close();

    const PrivateFontConfig fonts({NimbusSansOtfFile()});
    txtFontProblem problem;
    EXPECT_FALSE(AddTextFontFile(textFile, &problem));
    EXPECT_EQ(problem.path, textFile);
    EXPECT_FALSE(problem.reason.isEmpty());
    // A truncated face is refused when it is added, or fails when a text is
    // built with it; either way the file is named and the other faces stay.
    if (AddTextFontFile(truncated, &problem)) {
        txtAutoLayout layout;
        layout.fontName = kDejaVuSans;
        layout.height = 5.0;
        layout.anchor = gePoint2{0.0, 0.0};
        txtBuildReport report;
        EXPECT_EQ(layout.CreateTextBlock(QStringLiteral("Hola"), &report), nullptr);
        EXPECT_TRUE(report.error.contains(truncated)) << report.error.toStdString();
    } else {
        EXPECT_EQ(problem.path, truncated);
    }
    EXPECT_TRUE(ListOutlineFamilies().contains(kNimbusSans));
}

// Opened faces and found families are kept between texts: a face file
// changed on disk is read again, and a family that leaves the configuration
// is no longer found.
TEST(TrueTypeFont, KeptFacesFollowTheirFilesAndTheConfiguration)
{
    TempFolder folder;
    QFile source(DejaVuSansFile());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    const QString copy = folder.file(QStringLiteral("Cambiante.ttf"));
    const auto write = [&copy](const QByteArray& content) {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    };
    write(bytes);
    const PrivateFontConfig fonts({copy});
    txtAutoLayout layout;
    layout.fontName = kDejaVuSans;
    layout.height = 5.0;
    layout.anchor = gePoint2{0.0, 0.0};
    txtBuildReport report;
    ASSERT_NE(layout.CreateTextBlock(QStringLiteral("Hola"), &report), nullptr) << report.error.toStdString();

    write(bytes.left(bytes.size() / 3));
    EXPECT_EQ(layout.CreateTextBlock(QStringLiteral("Hola"), &report), nullptr) << "the old face was used";
    EXPECT_TRUE(report.error.contains(copy)) << report.error.toStdString();

    write(bytes);
    EXPECT_NE(layout.CreateTextBlock(QStringLiteral("Hola"), &report), nullptr) << report.error.toStdString();
    {
        const PrivateFontConfig others({NimbusSansOtfFile()});
        EXPECT_FALSE(FindInstalledFace(kDejaVuSans, false, false));
    }
    EXPECT_TRUE(FindInstalledFace(kDejaVuSans, false, false));
}

} // namespace
