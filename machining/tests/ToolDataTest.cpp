// Cutting values: copies between units, the checks of the forms, the
// profile section and the stored record.

#include "machining/mcToolData.h"
#include "machining/mcToolType.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"
#include "ToolTestSupport.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Copy takes the target unit as its flag (true for millimetres, false for inches). Four lengths
// are scaled: the diameter, the stepdown and both stepovers. The feed and plunge rates keep their
// numbers because RateUnits, copied unchanged, names their unit apart from the tool's. For example
// 6 mm becomes 6 * 0.03937007874 = 0.23622047244 inches, while a feed of 1000 stays 1000.
TEST(ToolData, CopyConvertsOnlyTheLengths)
{
    auto source = MakeData(6, true, "Fresa 6");
    source->ClearStepover = 2;
    source->SetLocked(true);
    mcToolData copy;
    copy.Copy(*source, false);
    EXPECT_FALSE(copy.ToolInMM);
    EXPECT_NEAR(copy.ToolDia, 0.23622047244, 1e-12);
    EXPECT_NEAR(copy.Stepdown, 1.5 * 0.03937007874, 1e-12);
    EXPECT_NEAR(copy.Stepover, 3 * 0.03937007874, 1e-12);
    EXPECT_NEAR(copy.ClearStepover, 2 * 0.03937007874, 1e-12);
    EXPECT_EQ(copy.FeedRate, 1000.0);
    EXPECT_EQ(copy.PlungeRate, 300.0);
    EXPECT_EQ(copy.RateUnits, 1);
    EXPECT_EQ(copy.SpindleSpeed, 18000);
    EXPECT_EQ(copy.ToolNumber, 3);
    EXPECT_EQ(copy.GetName(), QByteArray("Fresa 6"));
    EXPECT_TRUE(copy.IsLocked());

    // Back into millimetres by 25.4; the name stays the copy's own.
    mcToolData back;
    // The inch factor is 1/25.4 rounded to ten digits, so the way back gives 0.23622047244 * 25.4
    // = 5.999999999976 rather than 6. That needs the wider tolerance of 1e-9; 1e-12 would fail.
    back.Copy(copy, true);
    EXPECT_NEAR(back.ToolDia, 6.0, 1e-9);
    source->SetName("other");
    EXPECT_EQ(copy.GetName(), QByteArray("Fresa 6"));

    // Copying from data without a name must clear the name already held, not leave "Fresa 6"
    // behind.
    mcToolData unnamed;
    copy.Copy(unnamed, false);
    EXPECT_FALSE(copy.GetName().has_value());
}

// A query that inserted a default entry would change the stored bytes: the parameter list is
// written with its entry count, which StoredRecordIsByteExact expects to be 0 for an unlocked
// tool.
TEST(ToolData, LockIsAParameterThatReadingDoesNotAdd)
{
    mcToolData data;
    EXPECT_FALSE(data.IsLocked());
    EXPECT_EQ(data.Parameters().GetCount(), 0);
    data.SetLocked(true);
    EXPECT_TRUE(data.IsLocked());
    EXPECT_EQ(data.Parameters().GetCount(), 1);
}

// The position in the table is the stored RateUnits code, so the order is part of the record
// format: 1 is mm/min and 4 is pulg/min.
TEST(ToolData, RateUnitsTexts)
{
    const char* expected[] = {"mm/seg", "mm/min", "m/min", "pulg/seg", "pulg/min", "pies/min"};
    mcToolData data;
    for (int code = 0; code < 6; ++code) {
        data.RateUnits = code;
        EXPECT_EQ(data.GetRateUnitsText(), QString::fromUtf8(expected[code])) << code;
    }
    // Codes just outside both ends of 0 to 5, and one far outside, must give "?" instead of
    // indexing past the known texts.
    for (int code : {-1, 6, 1000}) {
        data.RateUnits = code;
        EXPECT_EQ(data.GetRateUnitsText(), QStringLiteral("?")) << code;
    }
}

// One change to an otherwise valid 6 mm tool and what Validate must report for it. The change is a
// plain function pointer, so the lambdas in the table cannot capture anything.
struct ValidateCase {
    const char* what;
    void (*change)(mcToolData&);
    bool checkStepover;
    bool checkClearStepover;
    // An empty list also means that Validate must return true.
    std::vector<int> messages;  // string ids, in order
};

class ToolDataValidate : public ::testing::TestWithParam<ValidateCase> {};

TEST_P(ToolDataValidate, CollectsTheMessagesInOrder)
{
    const ValidateCase& c = GetParam();
    auto data = MakeData(6, true);
    // Lies within the 6 mm diameter, so an unchanged tool passes both stepover checks and a
    // message can only come from the case's change.
    data->ClearStepover = 3;
    c.change(*data);
    QString expected;
    for (int id : c.messages)
        expected += dz::resources::ResourceString(id);
    // Starts with text of its own to show that Validate appends to the string and does not replace
    // it.
    QString text = QStringLiteral("before:");
    // Without the show option the messages go only into the string, so this sink must stay empty.
    utRecordingMessageSink sink;
    EXPECT_EQ(data->Validate({.checkStepover = c.checkStepover, .checkClearStepover = c.checkClearStepover}, &text),
              c.messages.empty());
    EXPECT_EQ(text, QStringLiteral("before:") + expected);
    EXPECT_TRUE(sink.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolDataValidate,
    ::testing::Values(
        ValidateCase{"valid", [](mcToolData&) {}, true, true, {}},
        ValidateCase{"stepover equal to the diameter passes", [](mcToolData& d) { d.Stepover = 6; }, true, true, {}},
        ValidateCase{"stepover just above the diameter",
                     [](mcToolData& d) { d.Stepover = std::nextafter(6.0, 7.0); }, true, true, {533}},
        ValidateCase{"stepover unchecked", [](mcToolData& d) { d.Stepover = 0; }, false, true, {}},
        ValidateCase{"clear stepover only after the stepover passed",
                     [](mcToolData& d) {
                         // Both values are wrong, yet only 533 is expected: a failed stepover
                         // check skips the clear stepover check.
                         d.Stepover = 0;
                         d.ClearStepover = 0;
                     },
                     true, true, {533}},
        ValidateCase{"clear stepover above the diameter", [](mcToolData& d) { d.ClearStepover = 7; }, true, true,
                     {534}},
        ValidateCase{"clear stepover unchecked", [](mcToolData& d) { d.ClearStepover = 7; }, true, false, {}},
        ValidateCase{"everything wrong",
                     [](mcToolData& d) {
                         // A zero diameter also makes the untouched stepover of 3 too large, which
                         // is where 533 comes from. The clear stepover of 3 is too large as well
                         // but goes unreported after that failure. The ids follow the order of the
                         // checks, not their numbers, so 234 comes last.
                         d.ToolDia = 0;
                         d.Stepdown = -1;
                         d.FeedRate = 0;
                         d.PlungeRate = 0;
                         d.SpindleSpeed = 0;
                     },
                     true, true, {231, 233, 533, 235, 236, 234}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ToolData, ValidateShowsTheHeaderAndTheMessages)
{
    auto data = MakeData(6, true);
    data->SpindleSpeed = 0;
    utRecordingMessageSink sink;
    EXPECT_FALSE(data->Validate({.show = true, .checkStepover = false}));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text,
              QString::fromUtf8("<h2><font color='maroon'>Datos de la herramienta no válidos...</font></h2><br><hr>"
                                "<br>\nLa velocidad del husillo debe ser superior a 0\n"));
    EXPECT_EQ(sink.Messages()[0].type, 128u);
    // The sink accumulates, so the first message has to go before the check that a valid tool
    // shows none.
    sink.Clear();
    data->SpindleSpeed = 1;
    EXPECT_TRUE(data->Validate({.show = true}));
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(ToolData, ProfileRoundTripAndClearStepoverDefault)
{
    ScopedTestProfile profile;
    auto data = MakeData(0.25, false);
    data->ClearStepover = 0.1;
    data->WriteToProfile(QStringLiteral("ToolDbVbit"));
    mcToolData read;
    read.ReadFromProfile(QStringLiteral("ToolDbVbit"));
    EXPECT_FALSE(read.ToolInMM);
    EXPECT_EQ(read.ToolDia, 0.25);
    EXPECT_EQ(read.Stepover, 0.125);
    EXPECT_EQ(read.ClearStepover, 0.1);
    EXPECT_EQ(read.RateUnits, 1);
    EXPECT_EQ(read.SpindleSpeed, 18000);
    EXPECT_EQ(read.ToolNumber, 3);
    EXPECT_FALSE(read.GetName().has_value());

    // A section without the clear stepover takes the stepover just read.
    dz::util::WriteProfileDouble(QStringLiteral("Other"), QStringLiteral("Stepover"), 2.5);
    // The preset values tell two fallbacks apart. A missing tool number keeps the 7 already there,
    // while a missing clear stepover does not keep its 9 but becomes 2.5. The stepover must
    // therefore be read first.
    mcToolData partial;
    partial.ClearStepover = 9;
    partial.ToolNumber = 7;
    partial.ReadFromProfile(QStringLiteral("Other"));
    EXPECT_EQ(partial.Stepover, 2.5);
    EXPECT_EQ(partial.ClearStepover, 2.5);
    EXPECT_EQ(partial.ToolNumber, 7);
}

// The data record of a 6 mm tool named "Fresa cónica" (Windows-1252),
// up to the name; the version and the tail follow per case.
ByteBuilder RecordHead(std::int32_t version, std::int32_t nameLength)
{
    ByteBuilder b;
    // Order after the version: unit flag, diameter, stepdown, stepover, feed rate, plunge rate,
    // rate units, spindle speed, tool number, name length. The length is written as given,
    // whatever bytes follow, so a case can state a false one.
    b.i32(version).u8(1).f64(6).f64(1.5).f64(3).f64(1000).f64(300).i32(1).i32(18000).i32(3).i32(nameLength);
    return b;
}

// Also checks that the whole record was consumed, so a version that reads too few fields fails
// here even if its values look right. It uses EXPECT because the ASSERT macros need a function
// returning void.
std::unique_ptr<mcToolData> ReadRecord(const QByteArray& bytes)
{
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    auto data = std::make_unique<mcToolData>();
    data->Serialize(ar);
    EXPECT_EQ(ar.BytesRemaining(), 0);
    return data;
}

TEST(ToolData, StoredRecordIsByteExact)
{
    auto data = MakeData(6, true);
    data->SetName(QByteArray("Fresa c\xF3nica"));
    data->ClearStepover = 2;
    CMemFile file;
    {
        // The inner block ends the archive before the file's bytes are compared, so whatever it
        // writes on closing is included.
        CArchive ar(file, CArchive::store);
        data->Serialize(ar);
    }
    // The length 13 is twelve characters plus the closing zero; the accented letter takes one byte
    // in Windows-1252.
    const QByteArray expected = RecordHead(3, 13)
                                    .ascii("Fresa c")
                                    .u8(0xF3)
                                    .ascii("nica")
                                    .u8(0)
                                    .f64(2)
                                    .i32(1)  // parameter list: its version,
                                    .i32(1)  // the list's version,
                                    .i32(0)  // no entries
                                    .bytes();
    EXPECT_EQ(HexDump(file.Data()), HexDump(expected));
}

TEST(ToolData, OlderRecordsRead)
{
    // Version 1: no clear stepover (it takes the stepover), no parameters.
    const auto v1 = ReadRecord(RecordHead(1, 0));
    EXPECT_EQ(v1->ClearStepover, 3.0);
    EXPECT_FALSE(v1->GetName().has_value());
    // Version 2 adds the clear stepover after the name but no parameter list, so the record ends
    // there. The 3 counts "ab" and its zero.
    const auto v2 = ReadRecord(RecordHead(2, 3).ascii("ab").u8(0).f64(0.5));
    EXPECT_EQ(v2->ClearStepover, 0.5);
    EXPECT_EQ(v2->GetName(), QByteArray("ab"));
}

TEST(ToolData, BadRecordsAreRefused)
{
    // A newer version.
    try {
        // Version 4 is one above the version written. It raises a StringException with a fixed
        // text, whereas the damaged records below raise an ArchiveException.
        ReadRecord(RecordHead(4, 0).f64(0));
        FAIL() << "version 4 was read";
    } catch (const StringException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("mcToolData::Serialize - wrong version"));
    }
    // A name longer than the record, or of negative length.
    EXPECT_THROW(ReadRecord(RecordHead(2, 1000).ascii("ab").u8(0).f64(0.5)), ArchiveException);
    // The largest int32 overflows if even 1 is added to it in 32 bits, so a bounds check built on
    // such a sum would miss it.
    EXPECT_THROW(ReadRecord(RecordHead(2, 0x7FFFFFFF).ascii("ab")), ArchiveException);
    EXPECT_THROW(ReadRecord(RecordHead(2, -2).f64(0.5)), ArchiveException);
    // A diameter that is not a number.
    ByteBuilder nan;
    // Built by hand because RecordHead fixes the diameter at 6. The rest of the record is
    // complete, and its zero spindle speed is accepted on loading, so the diameter alone causes
    // the refusal. Ordered comparisons with NaN are false, so a plain range test can let it
    // through.
    nan.i32(2).u8(1).f64(std::numeric_limits<double>::quiet_NaN()).f64(1.5).f64(3).f64(1000).f64(300);
    nan.i32(1).i32(0).i32(3).i32(0).f64(0);
    EXPECT_THROW(ReadRecord(nan), ArchiveException);
}

TEST(ToolData, StoredSpindleSpeedOfZeroStillLoads)
{
    ByteBuilder b;
    // Loading is more lenient than Validate: zero feed, plunge and spindle values are read as
    // stored, and only the later validation rejects them.
    b.i32(2).u8(0).f64(0.25).f64(0.05).f64(0.1).f64(0).f64(0).i32(4).i32(0).i32(1).i32(0).f64(0);
    const auto data = ReadRecord(b);
    EXPECT_EQ(data->SpindleSpeed, 0);
    EXPECT_FALSE(data->Validate({.checkStepover = false}));
}

} // namespace
