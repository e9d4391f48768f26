// Text files: encoding chosen for the whole file, text-mode line ends.

#include "util/utTextFileReader.h"
#include "util/tests/WriteFile.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

std::vector<QString> ReadAll(const QByteArray& bytes)
{
    TempFolder folder;
    utTextFileReader reader;
    EXPECT_TRUE(reader.Open(WriteFile(folder, "text.txt", bytes)));
    std::vector<QString> lines;
    while (auto line = reader.ReadLine())
        lines.push_back(*line);
    return lines;
}

struct EncodingCase {
    const char* name;
    QByteArray bytes;
    std::vector<QString> lines;
};

class TextFileEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(TextFileEncoding, DecodesEveryLine)
{
    EXPECT_EQ(ReadAll(GetParam().bytes), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileEncoding,
    ::testing::Values(
        EncodingCase{"utf8WithBom", QByteArray("\xEF\xBB\xBF" "A\xC3\xB1o\r\nb"),
                     {QString::fromUtf8("Año\n"), "b"}},
        EncodingCase{"utf8WithoutBom", QByteArray("\xE2\x82\xAC 1\n"), {QString::fromUtf8("€ 1\n")}},
        // One byte that is no UTF-8 makes the whole file Windows-1252,
        // including a line that would be valid UTF-8 on its own.
        EncodingCase{"cp1252", QByteArray("\xC3\xB1\nA\xF1o\n"), {QString::fromUtf8("Ã±\n"), QString::fromUtf8("Año\n")}},
        // A sequence cut off by the end of the file is no UTF-8 either.
        EncodingCase{"truncatedUtf8", QByteArray("ok\n\xE2\x82"), {"ok\n", QString::fromUtf8("â‚")}},
        // Only "\r\n" is a line end pair; a lone "\r" stays.
        EncodingCase{"carriageReturns", QByteArray("a\rb\r\n\r\n"), {"a\rb\n", "\n"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFileReader, MissingFileDoesNotOpen)
{
    TempFolder folder;
    utTextFileReader reader;
    EXPECT_FALSE(reader.Open(folder.file("absent.txt")));
    EXPECT_FALSE(reader.Open(QString()));
    EXPECT_FALSE(reader.ReadLine().has_value());
}

} // namespace
