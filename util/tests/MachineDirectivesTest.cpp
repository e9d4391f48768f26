// Machine directive files: every type letter, comments, bad lines with their
// message, and numbers read with a decimal point under a Spanish locale.

#include "util/MachineDirectives.h"
#include "util/MessageBoxes.h"
#include "util/utParameterList.h"
#include "util/tests/SpanishLocale.h"
#include "util/tests/WriteFile.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace dz::util;

namespace {

class MachineDirectivesSpanish : public SpanishLocale {};

TEST_F(MachineDirectivesSpanish, ReadsEveryTypeWithCommentsAndBlankLines)
{
    TempFolder folder;
    // Twelve of these lines become entries; the comments and the empty or blank lines give none.
    // Type letters work in either case, spaces around names and values are dropped, and a number
    // may be followed by other text: "2.5e-1mm" reads as 0.25.
    const QString path = WriteFile(folder, "Tavik.cfg",
                                   "; machine settings\r\n"
                                   "D|Feed = 12.5\r\n"
                                   "\r\n"
                                   "   ; indented comment\r\n"
                                   "\t\r\n"
                                   "b|Rotary=TRUE\r\n"
                                   "B|Spindle=0\r\n"
                                   "i|Count=abc\r\n"
                                   "I|Axes= 4 \r\n"
                                   "d|Scale=2.5e-1mm\r\n"
                                   "S|Name=\"a b\"\r\n"
                                   "s|Empty=\r\n"
                                   "S|Formula=x=y\r\n"
                                   "S|Quote=\"\r\n"
                                   "D|Ta\tb=1\r\n"
                                   "D|=7\r\n");
    // The sink has to exist before the load, since it collects the messages that are shown while
    // it lives.
    utRecordingMessageSink sink;
    utParameterList list;
    EXPECT_TRUE(LoadDirectives(list, path));
    EXPECT_TRUE(sink.Messages().empty());

    EXPECT_EQ(list.GetDouble("Feed", 0), 12.5);
    EXPECT_TRUE(list.GetBool("Rotary", false));
    EXPECT_FALSE(list.GetBool("Spindle", true));
    // A non-empty text without a number, such as "abc", is stored as 0 and not refused. The
    // default of -1 shows that the 0 comes from the entry.
    EXPECT_TRUE(list.Has("Count", utp_Int));
    EXPECT_EQ(list.GetInt("Count", -1), 0);
    EXPECT_EQ(list.GetInt("Axes", 0), 4);
    EXPECT_EQ(list.GetDouble("Scale", 0), 0.25);
    EXPECT_EQ(list.GetString("Name", ""), QStringLiteral("a b"));
    EXPECT_TRUE(list.Has("Empty", utp_String));
    // The default "x" proves that an empty value is stored as an entry of its own.
    EXPECT_EQ(list.GetString("Empty", "x"), QString());
    EXPECT_EQ(list.GetString("Formula", ""), QStringLiteral("x=y"));
    // One quote character is too short to lose its quotes.
    EXPECT_EQ(list.GetString("Quote", ""), QStringLiteral("\""));
    // Tabs disappear wherever they stand.
    EXPECT_EQ(list.GetDouble("Tab", 0), 1.0);
    // An entry with an empty name is added, but no lookup finds it.
    EXPECT_EQ(list.GetCount(), 12);
}

// The line number counts from 1 and includes comments and blank lines. entriesKept is the number
// of entries read before the bad line, which stay in the list after the failure.
struct BadLineCase {
    const char* name;
    QByteArray text;
    int line;
    int entriesKept;
};

class MachineDirectivesBadLine : public ::testing::TestWithParam<BadLineCase> {};

TEST_P(MachineDirectivesBadLine, StopsWithTheMessageForItsLine)
{
    TempFolder folder;
    const QString path = WriteFile(folder, "Bad.cfg", GetParam().text);
    utRecordingMessageSink sink;
    utParameterList list;
    // Reading ends at the first bad line, so exactly one message appears and later directives are
    // not loaded. In "boolNotAWord" the list keeps Feed, while After never gets in.
    EXPECT_FALSE(LoadDirectives(list, path));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text,
              QStringLiteral("Invalid machine directive on line %1 of file\n%2").arg(GetParam().line).arg(path));
    EXPECT_EQ(sink.Messages()[0].type, unsigned(MB_OK));
    EXPECT_EQ(list.GetCount(), GetParam().entriesKept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MachineDirectivesBadLine,
    ::testing::Values(
        BadLineCase{"boolNotAWord", "; header\n\nD|Feed=1\nB|Flag=yes\nD|After=2\n", 4, 1},
        BadLineCase{"emptyBool", "B|Flag=\n", 1, 0},
        BadLineCase{"emptyInt", "I|Count=\n", 1, 0},
        BadLineCase{"emptyDouble", "I|Count=1\nD|Feed=\n", 2, 1},
        BadLineCase{"unknownType", "X|Name=1\n", 1, 0},
        BadLineCase{"noEquals", "D|ab\n", 1, 0},
        BadLineCase{"threeCharacters", "D|=\n", 1, 0},
        BadLineCase{"noBar", "D:Feed=1\n", 1, 0},
        BadLineCase{"notFinite", "D|Feed=nan\n", 1, 0},
        // A line longer than a piece goes on as a line of its own.
        BadLineCase{"longLineSplits", QByteArray(";") + QByteArray(1100, 'x') + "\n", 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A lookup goes by name, ignoring case, and by type, and takes the first match. That also protects
// values set before the load: Held stays 5 although the file says 9. The count of 5 is that one
// entry plus the four lines of the file.
TEST(MachineDirectives, FirstEntryOfANameWins)
{
    TempFolder folder;
    utParameterList list;
    list.SetInt("Held", 5);
    EXPECT_TRUE(LoadDirectives(list, WriteFile(folder, "Dup.cfg", "D|A=1\nD|a=2\nI|Held=9\nI|A=3\n")));
    EXPECT_EQ(list.GetDouble("A", 0), 1.0);
    EXPECT_EQ(list.GetInt("Held", 0), 5);
    // The same name with another type is another entry.
    EXPECT_EQ(list.GetInt("A", 0), 3);
    // Every directive is appended: the repeated ones stay behind the first.
    EXPECT_EQ(list.GetCount(), 5);
}

// A missing file and an empty path return false just as a bad line does, but without a message. A
// caller that wants the user to know has to say so itself.
TEST(MachineDirectives, MissingFileFailsSilently)
{
    TempFolder folder;
    utRecordingMessageSink sink;
    utParameterList list;
    EXPECT_FALSE(LoadDirectives(list, folder.file("None.cfg")));
    EXPECT_FALSE(LoadDirectives(list, QString()));
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(MachineDirectives, StringsKeepTheirAccentsInEitherEncoding)
{
    TempFolder folder;
    utParameterList list;
    // The bytes C3 A1 are "á" in UTF-8. In the second file E1 is followed by a plain letter, which
    // is not valid UTF-8, so the text has to be read as Windows-1252, where E1 is "á" and 80 is
    // the euro sign.
    EXPECT_TRUE(LoadDirectives(list, WriteFile(folder, "Utf8.cfg", "S|Utf8=M\xC3\xA1quina\n")));
    EXPECT_TRUE(LoadDirectives(list, WriteFile(folder, "Ansi.cfg", "S|Ansi=M\xE1quina \x80\n")));
    EXPECT_EQ(list.GetString("Utf8", ""), QString::fromUtf8("Máquina"));
    EXPECT_EQ(list.GetString("Ansi", ""), QString::fromUtf8("Máquina €"));
}

TEST(MachineDirectives, ParseSplitsAtTheFirstEquals)
{
    // Only the first equals sign separates; the second belongs to the value. The spaces around
    // both parts go.
    const auto directive = ParseDirective(u"S| Title = a=b ");
    ASSERT_TRUE(directive);
    EXPECT_EQ(directive->type, QLatin1Char('S'));
    EXPECT_EQ(directive->name, QStringLiteral("Title"));
    EXPECT_EQ(directive->value, QStringLiteral("a=b"));

    EXPECT_FALSE(ParseDirective(u"D|="));
    EXPECT_FALSE(ParseDirective(u"D-A=1"));
    EXPECT_FALSE(ParseDirective(u"D|A1"));
    // An empty name is valid to the parser, so the entry reaches the list even though no lookup
    // finds it.
    ASSERT_TRUE(ParseDirective(u"D|=1"));
    EXPECT_EQ(ParseDirective(u"D|=1")->name, QString());
}

} // namespace
