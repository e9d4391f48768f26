// The configuration tokenizer: status codes, quoted and bracketed tokens,
// comments and the line and token limits.

#include "util/ConfigTokenizer.h"
#include "util/tests/SpanishLocale.h"
#include "util/tests/WriteFile.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Copies the current line's tokens out, so that a test can compare the whole line, count included,
// in one step.
std::vector<QByteArray> Tokens(const ConfigTokenizer& tokenizer)
{
    std::vector<QByteArray> tokens;
    for (int i = 0; i < tokenizer.GetTokenCount(); ++i)
        tokens.push_back(tokenizer.GetToken(i));
    return tokens;
}

// The space after the last copy matters: Repeated("t", 98) followed by a quoted "q" makes the
// quote start a 99th token instead of continuing the 98th.
QByteArray Repeated(const QByteArray& token, int count)
{
    QByteArray line;
    for (int i = 0; i < count; ++i)
        line += token + ' ';
    return line;
}

// The status is written as a plain number: 0 for a line that was split, 4 for an unclosed quote, 5
// for an unclosed bracket and 6 for more than 98 tokens.
struct SplitCase {
    const char* name;
    QByteArray line;
    int status;
    std::vector<QByteArray> tokens;
};

class ConfigTokenizerSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ConfigTokenizerSplit, GivesStatusAndTokens)
{
    TempFolder folder;
    ConfigTokenizer tokenizer(WriteFile(folder, "line.pp", GetParam().line + "\n"));
    // Before the first read the status tells only how the opening went, so a file that cannot be
    // opened stops the test here.
    ASSERT_EQ(tokenizer.GetStatus(), ConfigTokenizer::ok);
    EXPECT_EQ(tokenizer.ReadNextLine(), GetParam().status);
    EXPECT_EQ(tokenizer.GetStatus(), GetParam().status);
    // Tokens finished before an error stay readable: x followed by an unclosed quote gives status
    // 4 and still the one token x.
    EXPECT_EQ(Tokens(tokenizer), GetParam().tokens);
    EXPECT_EQ(tokenizer.GetLineNumber(), 1);
}

std::vector<QByteArray> Many(const QByteArray& token, int count)
{
    return std::vector<QByteArray>(static_cast<std::size_t>(count), token);
}

// A quote groups and is dropped only where it begins a token; inside a token it still protects
// spaces but stays in the text. Brackets are kept as part of their token. The zero-byte case
// passes the length 7, because a QByteArray made from the bare literal would itself stop at the
// zero. The literals with \xA0 are split before the b, which would otherwise be read as another
// hexadecimal digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigTokenizerSplit,
    ::testing::Values(
        SplitCase{"plain", "UNITS = MM", 0, {"UNITS", "=", "MM"}},
        SplitCase{"tabsAndSpaces", "\t A \t\vB  ", 0, {"A", "B"}},
        SplitCase{"quoted", "POST_NAME = \"Tavik  3 ejes\"", 0, {"POST_NAME", "=", "Tavik  3 ejes"}},
        SplitCase{"emptyQuoted", "\"\" x", 0, {"", "x"}},
        SplitCase{"quoteEndsToken", "\"ab\"cd", 0, {"ab", "cd"}},
        SplitCase{"quotesInsideAToken", "a\"b c\"d e", 0, {"a\"b c\"d", "e"}},
        SplitCase{"bracketLast", "FORMAT = [X|Y]", 0, {"FORMAT", "=", "[X|Y]"}},
        // The character after the closing bracket is its separator.
        SplitCase{"bracketSeparator", "[a b]:c d", 0, {"[a b]", "c", "d"}},
        SplitCase{"unclosedQuote", "x \"open", 4, {"x"}},
        SplitCase{"unclosedBracket", "x y [open", 5, {"x", "y"}},
        SplitCase{"mostTokens", Repeated("t", 98), 0, Many("t", 98)},
        SplitCase{"tooManyTokens", Repeated("t", 99), 6, Many("t", 98)},
        SplitCase{"tooManyBeforeQuote", Repeated("t", 98) + "\"q\"", 6, Many("t", 98)},
        // Bytes above 0x7F are never white space, whatever the locale.
        SplitCase{"highBytes", "caf\xE9 a\xA0" "b", 0, {"caf\xE9", "a\xA0" "b"}},
        SplitCase{"zeroByteEndsTheLine", QByteArray("a b\0c d", 7), 0, {"a", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

class ConfigTokenizerSpanish : public SpanishLocale {};

TEST_F(ConfigTokenizerSpanish, SkipsCommentsAndBlankLinesCountingThem)
{
    TempFolder folder;
    // The second argument lists the characters that start a comment line. The value 2,5 must come
    // back as written, since the tokenizer hands out text and converts no numbers here.
    ConfigTokenizer tokenizer(WriteFile(folder, "post.pp",
                                        "+ comment\r\n"
                                        "    \r\n"
                                        "# another\r\n"
                                        "   | indented comment\r\n"
                                        "RAPID_RATE = 2,5\r\n"
                                        "\r\n"
                                        "END\n"),
                              "|+#");
    ASSERT_EQ(tokenizer.ReadNextLine(), ConfigTokenizer::ok);
    EXPECT_EQ(tokenizer.GetLineNumber(), 5);
    EXPECT_EQ(Tokens(tokenizer), (std::vector<QByteArray>{"RAPID_RATE", "=", "2,5"}));
    ASSERT_EQ(tokenizer.ReadNextLine(), ConfigTokenizer::ok);
    EXPECT_EQ(tokenizer.GetLineNumber(), 7);
    EXPECT_EQ(Tokens(tokenizer), (std::vector<QByteArray>{"END"}));
    EXPECT_EQ(tokenizer.ReadNextLine(), ConfigTokenizer::endOfFile);
    // Reading on after the end repeats the same status. No tokens are left then, and an index
    // outside the list, negative ones included, gives an empty array.
    EXPECT_EQ(tokenizer.ReadNextLine(), ConfigTokenizer::endOfFile);
    EXPECT_EQ(tokenizer.GetToken(0), QByteArray());
    EXPECT_EQ(tokenizer.GetToken(-1), QByteArray());
}

TEST(ConfigTokenizer, LongLinesAreReadInPieces)
{
    TempFolder folder;
    ConfigTokenizer tokenizer(WriteFile(folder, "long.pp", QByteArray(5000, 'x') + "\nnext\n"));
    ASSERT_EQ(tokenizer.ReadNextLine(), ConfigTokenizer::ok);
    ASSERT_EQ(tokenizer.GetTokenCount(), 1);
    // A line over the limit is not an error: the first read gives kMostLineBytes bytes and the
    // next read the remainder of the 5000.
    EXPECT_EQ(tokenizer.GetToken(0).size(), ConfigTokenizer::kMostLineBytes);
    ASSERT_EQ(tokenizer.ReadNextLine(), ConfigTokenizer::ok);
    EXPECT_EQ(tokenizer.GetToken(0).size(), 5000 - ConfigTokenizer::kMostLineBytes);
    EXPECT_EQ(tokenizer.GetLineNumber(), 2);
    ASSERT_EQ(tokenizer.ReadNextLine(), ConfigTokenizer::ok);
    EXPECT_EQ(tokenizer.GetToken(0), QByteArray("next"));
    EXPECT_EQ(tokenizer.GetLineNumber(), 3);
}

TEST(ConfigTokenizer, Utf8FilesGiveWindows1252Tokens)
{
    TempFolder folder;
    // The three leading bytes are the UTF-8 byte order mark and must not end up in NAME. C3 B1
    // becomes the single byte F1, and E2 82 AC becomes 80.
    ConfigTokenizer tokenizer(WriteFile(folder, "utf8.pp", "\xEF\xBB\xBFNAME = \"A\xC3\xB1o \xE2\x82\xAC\"\n"));
    ASSERT_EQ(tokenizer.ReadNextLine(), ConfigTokenizer::ok);
    EXPECT_EQ(Tokens(tokenizer), (std::vector<QByteArray>{"NAME", "=", "A\xF1o \x80"}));
}

TEST(ConfigTokenizer, OpeningFailuresStayInTheStatus)
{
    TempFolder folder;
    // Braces are needed: with round brackets this would declare a function.
    ConfigTokenizer unnamed{QString()};
    EXPECT_EQ(unnamed.GetStatus(), ConfigTokenizer::noFileName);
    EXPECT_EQ(unnamed.ReadNextLine(), ConfigTokenizer::noFileName);

    ConfigTokenizer missing(folder.file("missing.pp"));
    EXPECT_EQ(missing.GetStatus(), ConfigTokenizer::cannotOpen);
    EXPECT_EQ(missing.ReadNextLine(), ConfigTokenizer::cannotOpen);
    EXPECT_EQ(missing.GetFileName(), folder.file("missing.pp"));

    ConfigTokenizer closed(WriteFile(folder, "closed.pp", "A\nB\n"));
    ASSERT_EQ(closed.ReadNextLine(), ConfigTokenizer::ok);
    // Line B is still unread, yet a closed file reads as ended.
    closed.CloseFile();
    EXPECT_EQ(closed.ReadNextLine(), ConfigTokenizer::endOfFile);
}

} // namespace
