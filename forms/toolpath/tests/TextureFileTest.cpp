// The texture definition file: the bytes written equal a file built by hand
// from the format (under a Spanish locale too) and read back; a file made
// for one tool is rescaled to another; damaged files are refused with
// their messages and change nothing; a failed write keeps the old file.

#include "forms/toolpath/core/uiTextureDefinitionFile.h"
#include "machining/mcTextureParameterData.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"
#include "util/SaveFailureText.h"

#include <cerrno>

#include <QFile>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// The defaults of a millimetre record with a 6 mm tool, line by line.
const QByteArray kHandBuilt = "Korvane Vector Texture Definition\r\n"
                              "Version: 1\r\n"
                              "Type: 1\r\n"
                              "Units: 1\r\n"
                              "ToolRadius: 3.00000\r\n"
                              "Length: 10.00000 50\r\n"
                              "Depth: 4.00000 50\r\n"
                              "Stepover: 3.00000 50\r\n"
                              "Overlap: 0.30000 50\r\n"
                              "Angle: 0.00000 0\r\n";

QByteArray Replace(QByteArray text, const char* from, const char* to)
{
    return text.replace(from, to);
}

} // namespace

TEST(TextureFile, TheFileBuiltByHandIsWhatIsWrittenInEveryLocaleAndReadsBack)
{
    const mcTextureParameterData record;
    const std::string kept = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "es_ES.UTF-8"}) {
        std::setlocale(LC_ALL, locale);
        EXPECT_EQ(uiTextureFile::Format(uiTextureFile::DefinitionOf(record, 3.0, true)), kHandBuilt) << locale;
    }
    std::setlocale(LC_ALL, kept.c_str());

    const uiTextureReadResult read = uiTextureFile::Parse(kHandBuilt);
    ASSERT_TRUE(read.definition);
    EXPECT_EQ(read.definition->units, 1);
    EXPECT_EQ(read.definition->toolRadius, 3.0);
    EXPECT_EQ(read.definition->length, 10.0);
    EXPECT_EQ(read.definition->overlap, 0.3);
    EXPECT_EQ(read.definition->overlapSlider, 50);
    // Line feeds alone, and no version line, read the same.
    const uiTextureReadResult plain = uiTextureFile::Parse(Replace(Replace(kHandBuilt, "\r\n", "\n"), "Version: 1\n", ""));
    ASSERT_TRUE(plain.definition);
    EXPECT_EQ(plain.definition->depth, 4.0);
}

TEST(TextureFile, ADefinitionForA6mmToolIsHalvedForA3mmTool)
{
    uiTextureDefinition definition = *uiTextureFile::Parse(kHandBuilt).definition;
    definition.overlap = 0.45;
    definition.angle = 30.0;
    definition.lengthSlider = 70;
    mcTextureParameterData record;
    record.Length.SetRatios(0.25, 0.75);
    ASSERT_TRUE(uiTextureFile::ApplyTo(definition, 1.5, record));
    EXPECT_EQ(record.Length.GetBaseValue(), 5.0);
    EXPECT_EQ(record.Depth.GetBaseValue(), 2.0);
    EXPECT_EQ(record.Stepover.GetBaseValue(), 1.5);
    EXPECT_EQ(record.Overlap.GetBaseValue(), 0.45);
    EXPECT_EQ(record.Angle.GetBaseValue(), 30.0);
    EXPECT_EQ(record.LengthSlider, 70);
    // The ratios are the form's own.
    EXPECT_EQ(record.Length.GetMinRatio(), 0.25);
    EXPECT_EQ(record.Length.GetMaxRatio(), 0.75);
}

TEST(TextureFile, DamagedFilesAreRefusedWithTheirMessages)
{
    const QByteArray longLine(1024 * 1024, '7');
    QByteArray binary(64, '\0');
    binary[0] = '\x89';
    binary[1] = 'P';
    struct Case {
        const char* what;
        QByteArray bytes;
        int messageId;
        const char* message;
    };
    const Case cases[] = {
        {"magic", Replace(kHandBuilt, "Korvane", "Kervane"), 44149, ""},
        {"version 2", Replace(kHandBuilt, "Version: 1", "Version: 2"), 44150, ""},
        {"missing line", Replace(kHandBuilt, "Depth: 4.00000 50\r\n", ""), 337, ""},
        {"units 3", Replace(kHandBuilt, "Units: 1", "Units: 3"), 44151, ""},
        {"radius 0", Replace(kHandBuilt, "ToolRadius: 3.00000", "ToolRadius: 0.00000"), 44152, ""},
        // Below the finest step the file writes: it would be written as 0.
        {"radius 2.2e-19", Replace(kHandBuilt, "ToolRadius: 3.00000", "ToolRadius:.000000000000000000220"), 44152, ""},
        {"radius 0.000004", Replace(kHandBuilt, "ToolRadius: 3.00000", "ToolRadius: 0.000004"), 44152, ""},
        {"nan", Replace(kHandBuilt, "Length: 10.00000", "Length: nan"), 337, ""},
        {"inf", Replace(kHandBuilt, "Stepover: 3.00000", "Stepover: inf"), 337, ""},
        {"1 MB line", Replace(kHandBuilt, "Type: 1", "Type: 1 " + longLine), 337, ""},
        {"binary", binary, 44149, ""},
        {"empty", QByteArray(), 337, ""},
        {"ends after the version", "Korvane Vector Texture Definition\r\nVersion: 1\r\n", 337, ""},
    };
    for (const Case& c : cases) {
        const uiTextureReadResult result = uiTextureFile::Parse(c.bytes);
        EXPECT_FALSE(result.definition) << c.what;
        EXPECT_EQ(result.messageId, c.messageId) << c.what;
        EXPECT_EQ(result.message, QString::fromLatin1(c.message)) << c.what;
    }
    // Sliders are held to 0 .. 100.
    const uiTextureReadResult sliders =
        uiTextureFile::Parse(Replace(Replace(kHandBuilt, "Depth: 4.00000 50", "Depth: 4.00000 400"), "Overlap: 0.30000 50",
                                     "Overlap: 0.30000 -9"));
    ASSERT_TRUE(sliders.definition);
    EXPECT_EQ(sliders.definition->depthSlider, 100);
    EXPECT_EQ(sliders.definition->overlapSlider, 0);
    // A rescale that overflows changes nothing.
    uiTextureDefinition tiny = *uiTextureFile::Parse(kHandBuilt).definition;
    tiny.toolRadius = 1e-300;
    tiny.length = 1e300;
    mcTextureParameterData record;
    EXPECT_FALSE(uiTextureFile::ApplyTo(tiny, 3.0, record));
    EXPECT_EQ(record.Length.GetBaseValue(), mcTextureParameterData().Length.GetBaseValue());
}

// What the reader takes, the writer writes so that it reads back the same:
// found by fuzzing, a radius of 2.2e-19 was taken and written as 0.00000,
// which the reader then refused. Values at the edges of what is taken.
TEST(TextureFile, EveryDefinitionTakenReadsBackAsWritten)
{
    const QByteArray cases[] = {
        Replace(kHandBuilt, "ToolRadius: 3.00000", "ToolRadius: 0.00001"),
        Replace(kHandBuilt, "ToolRadius: 3.00000", "ToolRadius: 0.0000149"),
        Replace(Replace(kHandBuilt, "Depth: 4.00000", "Depth: 9999999025"), "Angle: 0.00000", "Angle:1999999000"),
        Replace(kHandBuilt, "Length: 10.00000", "Length: 0.000004"),
        Replace(kHandBuilt, "Stepover: 3.00000", "Stepover: -1e300"),
    };
    for (const QByteArray& input : cases) {
        const uiTextureReadResult read = uiTextureFile::Parse(input);
        ASSERT_TRUE(read.definition) << input.toStdString();
        const QByteArray written = uiTextureFile::Format(*read.definition);
        const uiTextureReadResult again = uiTextureFile::Parse(written);
        ASSERT_TRUE(again.definition) << written.toStdString();
        EXPECT_EQ(uiTextureFile::Format(*again.definition), written);
    }
}

TEST(TextureFile, AFailedWriteKeepsTheOldFile)
{
    utRecordingMessageSink messages;
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("Predeterminada.vtexture"));
    ASSERT_TRUE(uiTextureFile::Write(path, *uiTextureFile::Parse(kHandBuilt).definition));
    uiTextureDefinition other = *uiTextureFile::Parse(kHandBuilt).definition;
    other.length = 99.0;
    bool limited = false;
    bool written = true;
    {
        // Files may grow to 64 bytes only (root included): the write fails
        // half way.
        const FileSizeLimit limit(64);
        limited = limit.IsSet();
        written = uiTextureFile::Write(path, other);
    }
    ASSERT_TRUE(limited);
    EXPECT_FALSE(written);
    ASSERT_EQ(messages.Messages().size(), 1u);
    // The failure, then why in words.
    EXPECT_EQ(messages.Messages()[0].text,
              QStringLiteral("Error al escribir datos en el archivo\n") +
                  dz::util::SaveFailureText({dz::platform::SaveFailure::Step::write, EFBIG}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kHandBuilt);
}
