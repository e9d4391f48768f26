// Values and strings as the archive writes and reads them, against bytes
// built by hand.

#include "platform/ArchiveException.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The bytes are copied out while the archive still exists, so what the callback wrote must already
// be in the file without waiting for the archive's destructor. The file is declared first because
// the archive refers to it and must be destroyed before it.
QByteArray Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    CArchive ar(file, CArchive::store);
    write(ar);
    return file.Data();
}

TEST(ArchiveValues, AreLittleEndianAndPacked)
{
    // Each braced type picks the stored width. The record is 1 + 2 + 2 + 4 + 4 + 4 + 8 + 1 + 1 =
    // 27 bytes, with no padding to align the wider values.
    const QByteArray bytes = Store([](CArchive& ar) {
        ar << std::uint8_t{0xAB} << std::int16_t{-2} << std::uint16_t{0x1234} << std::int32_t{-1}
           << std::uint32_t{0x01020304} << 1.5f << 2.25 << true << false;
    });
    // Raw bytes spell out the order by hand: -2 in 16 bits is 0xFFFE, so FE comes first, and
    // 0x01020304 starts with 04.
    const QByteArray expected = ByteBuilder()
                                    .u8(0xAB)
                                    .raw({0xFE, 0xFF})
                                    .raw({0x34, 0x12})
                                    .raw({0xFF, 0xFF, 0xFF, 0xFF})
                                    .raw({0x04, 0x03, 0x02, 0x01})
                                    .f32(1.5f)
                                    .f64(2.25)
                                    .raw({0x01, 0x00});
    EXPECT_EQ(HexDump(bytes), HexDump(expected));

    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    std::uint8_t a = 0;
    std::int16_t b = 0;
    std::uint16_t c = 0;
    std::int32_t d = 0;
    std::uint32_t e = 0;
    float f = 0;
    double g = 0;
    // Each flag starts as the opposite of its stored value, so a read that leaves it untouched
    // fails the test.
    bool h = false, i = true;
    // The types must follow the order of the writes, as nothing in the stored bytes tells where
    // one value ends.
    ar >> a >> b >> c >> d >> e >> f >> g >> h >> i;
    EXPECT_EQ(a, 0xAB);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(c, 0x1234);
    EXPECT_EQ(d, -1);
    EXPECT_EQ(e, 0x01020304u);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(g, 2.25);
    EXPECT_TRUE(h);
    EXPECT_FALSE(i);
    EXPECT_EQ(ar.BytesRemaining(), 0);
}

TEST(ArchiveValues, AnyNonZeroByteReadsAsTrue)
{
    CMemFile file(ByteBuilder().u8(7));
    CArchive ar(file, CArchive::load);
    bool value = false;
    ar >> value;
    EXPECT_TRUE(value);
}

// The length prefix of the Unicode string record for each length class.
struct StringLengthCase {
    // Counted in UTF-16 units, each of which takes two bytes of text after the prefix.
    std::uint32_t length;
    QByteArray prefix;
};

class ArchiveStringLength : public ::testing::TestWithParam<StringLengthCase> {};

TEST_P(ArchiveStringLength, PrefixMatchesAndReadsBack)
{
    const auto& param = GetParam();
    // The text starts uninitialized, so the loop has to set every unit before it is stored.
    QString text(static_cast<qsizetype>(param.length), Qt::Uninitialized);
    // The letters run a to z and start over, so unit 26 is 'a' again and a shifted or lost unit
    // shows up in the comparison.
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(static_cast<char16_t>(u'a' + i % 26));

    const QByteArray bytes = Store([&](CArchive& ar) { ar << text; });
    // This is an assertion because the checks below index by the prefix size. For length 254 it
    // expects 4 + 2 * 254 = 512 bytes.
    ASSERT_EQ(bytes.size(), param.prefix.size() + 2 * static_cast<qsizetype>(param.length));
    EXPECT_EQ(HexDump(bytes.left(param.prefix.size())), HexDump(param.prefix));
    // An empty string ends with its prefix, so there is no first unit to look at.
    if (param.length > 0) {
        EXPECT_EQ(bytes[param.prefix.size()], 'a');
        EXPECT_EQ(bytes[param.prefix.size() + 1], 0);
    }

    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    QString read;
    ar >> read;
    EXPECT_EQ(read, text);
    EXPECT_EQ(ar.BytesRemaining(), 0);
}

// Lengths sit on both sides of each change of form. After FF FE FF, 254 still fits one byte. For
// 255 that byte is FF and a 16-bit length follows, FF 00. From 0xFFFE on the word is FFFF and a
// 32-bit length follows, so 65536 ends in 00 00 01 00.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ArchiveStringLength,
    ::testing::Values(
        StringLengthCase{0, ByteBuilder().raw({0xFF, 0xFE, 0xFF, 0x00})},
        StringLengthCase{254, ByteBuilder().raw({0xFF, 0xFE, 0xFF, 0xFE})},
        StringLengthCase{255, ByteBuilder().raw({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00})},
        StringLengthCase{0xFFFD, ByteBuilder().raw({0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF})},
        StringLengthCase{0xFFFE, ByteBuilder().raw({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        StringLengthCase{65536, ByteBuilder().raw({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00})}));

TEST(ArchiveStrings, NonAsciiTextIsUtf16)
{
    // The length byte is 2 because it counts UTF-16 units, U+00F1 and U+20AC, not the five bytes
    // the text takes in UTF-8.
    const QByteArray bytes = Store([](CArchive& ar) { ar << QString::fromUtf8("ñ€"); });
    EXPECT_EQ(HexDump(bytes), HexDump(ByteBuilder().raw({0xFF, 0xFE, 0xFF, 0x02, 0xF1, 0x00, 0xAC, 0x20})));
}

struct NarrowStringCase {
    // Becomes the end of the test's name, so it must be unique in the suite and hold only
    // characters GoogleTest accepts there.
    const char* name;
    QByteArray stored;
    QString expected;
};

class ArchiveNarrowString : public ::testing::TestWithParam<NarrowStringCase> {};

TEST_P(ArchiveNarrowString, ReadsAsWindows1252)
{
    CMemFile file(GetParam().stored);
    CArchive ar(file, CArchive::load);
    EXPECT_EQ(ar.ReadString(), GetParam().expected);
    EXPECT_EQ(ar.BytesRemaining(), 0);
}

// The narrow form has the same length steps without the FF FE FF marker. The reader also takes a
// wider length field than the value needs: "xy" has its 2 in a word after FF, and "z" its 1 in 32
// bits after FFFF.
INSTANTIATE_TEST_SUITE_P(
    Forms, ArchiveNarrowString,
    ::testing::Values(
        NarrowStringCase{"empty", ByteBuilder().u8(0), QString()},
        NarrowStringCase{"short", ByteBuilder().u8(3).ascii("abc"), QStringLiteral("abc")},
        NarrowStringCase{"codePage", ByteBuilder().u8(3).raw({0x80, 0xF1, 0x9C}), QString::fromUtf8("€ñœ")},
        NarrowStringCase{"wordLength", ByteBuilder().u8(0xFF).u16(2).ascii("xy"), QStringLiteral("xy")},
        NarrowStringCase{"dwordLength", ByteBuilder().u8(0xFF).u16(0xFFFF).u32(1).ascii("z"), QStringLiteral("z")},
        NarrowStringCase{"unicodeWordLength",
                         ByteBuilder().raw({0xFF, 0xFE, 0xFF, 0xFF}).u16(1).u16(u'q'), QStringLiteral("q")}),
    [](const auto& info) { return std::string(info.param.name); });

using Cause = ArchiveException::Cause;

struct MalformedCase {
    const char* name;
    QByteArray stored;
    Cause cause;
};

class ArchiveMalformedString : public ::testing::TestWithParam<MalformedCase> {};

// A length the data cannot hold is refused as a bad length before the text
// is allocated; only a record cut inside its length prefix runs out of data.
TEST_P(ArchiveMalformedString, IsRefusedWithoutReadingPastTheEnd)
{
    CMemFile file(GetParam().stored);
    CArchive ar(file, CArchive::load);
    // The exception is caught by hand because its cause is compared, not just its type.
    try {
        ar.ReadString();
        ADD_FAILURE() << "read a malformed string";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.cause(), GetParam().cause) << e.what();
    }
    // The archive stays unusable after a failure.
    try {
        ar.ReadString();
        ADD_FAILURE() << "read after a failure";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.cause(), Cause::failedBefore) << e.what();
    }
}

// In truncatedText the prefix promises 3 units, 6 bytes, and only 2 follow; textOneByteShort needs
// 2 and has 1. A 32-bit length of FFFFFFFF leads on to a 64-bit one, which is refused in the same
// way.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveMalformedString,
    ::testing::Values(
        MalformedCase{"empty", QByteArray(), Cause::endOfFile},
        MalformedCase{"truncatedMarker", ByteBuilder().raw({0xFF, 0xFE}), Cause::endOfFile},
        MalformedCase{"truncatedText", ByteBuilder().raw({0xFF, 0xFE, 0xFF, 0x03}).u16('a'), Cause::badLength},
        MalformedCase{"textOneByteShort", ByteBuilder().raw({0xFF, 0xFE, 0xFF, 0x01}).u8('a'), Cause::badLength},
        MalformedCase{"hugeLength", ByteBuilder().raw({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF}).u32(0x7FFFFFF0),
                      Cause::badLength},
        MalformedCase{"hugeNarrowLength", ByteBuilder().u8(0xFF).u16(0xFFFF).u32(0xFFFFFFFE).ascii("ab"),
                      Cause::badLength},
        MalformedCase{"hugeQwordLength",
                      ByteBuilder().u8(0xFF).u16(0xFFFF).u32(0xFFFFFFFF).u64(0xFFFFFFFFFFFFFFFFull),
                      Cause::badLength}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArchiveCounts, CheckCountRefusesCountsTheDataCannotHold)
{
    // Eight bytes remain: 4 items of at least 2 bytes fit exactly, while 5 would need 10.
    CMemFile file(ByteBuilder().u32(0).u32(0));
    CArchive ar(file, CArchive::load);
    EXPECT_NO_THROW(ar.CheckCount(4, 2));
    EXPECT_NO_THROW(ar.CheckCount(0, 2));
    EXPECT_THROW(ar.CheckCount(5, 2), ArchiveException);
}

TEST(ArchiveCounts, NegativeCountIsRefused)
{
    CMemFile file(ByteBuilder().u32(0));
    CArchive ar(file, CArchive::load);
    // A negative count is below any number of remaining bytes, so an upper limit alone would let
    // it through.
    EXPECT_THROW(ar.CheckCount(-1, 1), ArchiveException);
}

TEST(ArchiveVersions, AVersionOutsideTheRangeThrowsTheGivenText)
{
    struct Case {
        std::int32_t stored;
        std::int32_t oldest;
        std::int32_t newest;
        bool accepted;
    };
    // Both limits are inclusive. With kAnyOlderVersion the lower one falls away, so -5 passes, but
    // 4 is still above the newest, 3.
    const Case cases[] = {
        {2, 2, 2, true},  {1, 2, 2, false}, {3, 2, 2, false}, {1, 1, 3, true},
        {0, 1, 3, false}, {-5, kAnyOlderVersion, 3, true}, {4, kAnyOlderVersion, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " in " << c.oldest << ".." << c.newest);
        // Each case gets its own file and archive, since reading the version uses up the bytes.
        CMemFile file(ByteBuilder().i32(c.stored).bytes());
        CArchive ar(file, CArchive::load);
        if (c.accepted) {
            EXPECT_EQ(dz::platform::ReadVersion(ar, c.oldest, c.newest, "Some::Serialize"), c.stored);
            continue;
        }
        try {
            dz::platform::ReadVersion(ar, c.oldest, c.newest, "Some::Serialize");
            ADD_FAILURE() << "accepted";
        } catch (const StringException& e) {
            // The message is the caller's text with a fixed ending, and holds neither the stored
            // version nor the range.
            EXPECT_EQ(e.text(), QStringLiteral("Some::Serialize - wrong version"));
        }
    }
}

TEST(ArchiveDirection, ReadingAStoringArchiveFails)
{
    CMemFile file;
    CArchive ar(file, CArchive::store);
    int value = 0;
    EXPECT_THROW(ar >> value, ArchiveException);
}

} // namespace
