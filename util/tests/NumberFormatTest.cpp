/*
 * Checks how numbers are written as text and read back. The double and length tests run under the
 * SpanishLocale fixture and still expect a decimal point, so neither direction may follow the
 * locale. Writing covers padding, dropped zeros, document units and clock times. Reading takes the
 * number at the start of a text, ignores what follows, and gives nothing when there is no number.
 */
#include "util/MetricUnits.h"
#include "util/NumberFormat.h"
#include "tests/support/QtPrinters.h"
#include "util/tests/SpanishLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace dz::util;

namespace {

// width is a minimum, as in printf, and a negative one pads on the right. Zeros are dropped from
// the end until minDecimals are left.
struct FormatCase {
    double value;
    int width, decimals, minDecimals;
    const char* expected;
};

class FormatDoubleTable : public SpanishLocale, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatDoubleTable, MatchesPrintfWithTrailingZerosDropped)
{
    const auto& c = GetParam();
    EXPECT_EQ(FormatDouble(c.value, c.width, c.decimals, c.minDecimals), QString::fromLatin1(c.expected));
}

// With 3 decimals 2 is first "2.000"; a minimum of 1 leaves "2.0", and a minimum of 0 removes the
// point too. "1234.50" has 7 characters, so a width of 10 puts 3 spaces before it. Values as large
// as 1e16, of either sign, are written as zero.
INSTANTIATE_TEST_SUITE_P(Cases, FormatDoubleTable,
                         ::testing::Values(FormatCase{0.1, 1, 4, 1, "0.1"},
                                           FormatCase{-0.5, 1, 3, 1, "-0.5"},
                                           FormatCase{1234.5, 10, 2, 2, "   1234.50"},
                                           FormatCase{2.5, 1, 3, 1, "2.5"},
                                           FormatCase{2, 1, 3, 1, "2.0"},
                                           FormatCase{2.125, 1, 3, 1, "2.125"},
                                           FormatCase{1e16, 1, 3, 1, "0.0"},
                                           FormatCase{-1e16, 1, 3, 1, "0.0"},
                                           FormatCase{2, 1, 3, 0, "2"},
                                           FormatCase{0.0005, 1, 3, 1, "0.001"},
                                           FormatCase{1.25, 1, 10, 10, "1.2500000000"},
                                           FormatCase{3, -6, 1, 1, "3.0   "}));

class FormatLengthUnits : public SpanishLocale {};

TEST_F(FormatLengthUnits, DecimalsFollowTheDocumentUnits)
{
    // The units source is shared by the whole program, so the earlier one is kept and put back at
    // the end. Otherwise later tests would format with the units chosen here.
    const auto previous = SetMetricUnitsSource([] { return false; });
    EXPECT_EQ(FormatLength(0.12345), QStringLiteral("0.1235"));
    EXPECT_EQ(FormatLength(2), QStringLiteral("2.0"));
    SetMetricUnitsSource([] { return true; });
    EXPECT_EQ(FormatLength(0.12345), QStringLiteral("0.123"));
    SetMetricUnitsSource(previous);
}

TEST(FormatSecondsHMS, HoursAreNotLimited)
{
    EXPECT_EQ(FormatSecondsHMS(3725), QStringLiteral("01:02:05"));
    EXPECT_EQ(FormatSecondsHMS(0), QStringLiteral("00:00:00"));
    // 100000 seconds are 27 hours (97200), 46 minutes (2760) and 40 seconds; the hours do not wrap
    // at 24.
    EXPECT_EQ(FormatSecondsHMS(100000), QStringLiteral("27:46:40"));
}

struct ScanCase {
    const char* text;
    std::optional<double> expected;
};

class ScanDoubleTable : public SpanishLocale, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanDoubleTable, ReadsTheLeadingNumberWithADecimalPoint)
{
    const auto result = ScanDouble(QString::fromLatin1(GetParam().text));
    // This has to stop the test on a mismatch, because the comparison below dereferences both
    // values.
    ASSERT_EQ(result.has_value(), GetParam().expected.has_value()) << GetParam().text;
    if (result) {
        EXPECT_EQ(*result, *GetParam().expected) << GetParam().text;
    }
}

// A comma ends the number, so "1,5" reads as 1. A number out of range still counts as read: 1e400
// gives infinity and 1e-400 gives 0. Only a text that does not begin with a number gives nothing.
INSTANTIATE_TEST_SUITE_P(Cases, ScanDoubleTable,
                         ::testing::Values(ScanCase{"1.2500000000", 1.25},
                                           ScanCase{"  -12.5abc", -12.5},
                                           ScanCase{".5", 0.5},
                                           ScanCase{"+3", 3.0},
                                           ScanCase{"1,5", 1.0},
                                           ScanCase{"2e3x", 2000.0},
                                           ScanCase{"1e400", std::numeric_limits<double>::infinity()},
                                           ScanCase{"1e-400", 0.0},
                                           ScanCase{"abc", std::nullopt},
                                           ScanCase{"--1", std::nullopt},
                                           ScanCase{"", std::nullopt}));

TEST(ScanInt, LeadingNumberOnly)
{
    EXPECT_EQ(ScanInt(u"  42abc  "), 42);
    EXPECT_EQ(ScanInt(u"-7"), -7);
    EXPECT_EQ(ScanInt(u"x1"), std::nullopt);
    EXPECT_EQ(ScanInt(u"-"), std::nullopt);
    // Integers out of range are clamped to the nearest limit, while a lone sign or a leading
    // letter gives nothing.
    EXPECT_EQ(ScanInt(u"99999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ(ScanInt(u"-99999999999"), std::numeric_limits<int>::min());
}

} // namespace
