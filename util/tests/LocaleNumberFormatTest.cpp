// The one reader of numbers typed into forms: a whole field is one number,
// with the locale's separator or a point, and a text that is not one number
// reads as nothing (never as the number at its start). Shown numbers use the
// locale's separator and sign.

#include "util/LocaleNumberFormat.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const LocaleNumberFormat kSpanish(QLocale(QLocale::Spanish, QLocale::Spain));
const LocaleNumberFormat kPoint;

struct ReadCase {
    const char* text;
    std::optional<double> spanish;  // read under es_ES
    std::optional<double> point;    // read under a point locale
};

} // namespace

TEST(LocaleNumberFormat, ReadsAWholeFieldAsOneNumberWithEitherSeparator)
{
    const ReadCase cases[] = {
        {"2,5", 2.5, std::nullopt},
        {"2.5", 2.5, 2.5},
        {"  -0,3 ", -0.3, std::nullopt},
        {"+,5", 0.5, std::nullopt},
        {"5.", 5.0, 5.0},
        {"1e3", 1000.0, 1000.0},
        {"2,5e-1", 0.25, std::nullopt},
        // What used to be cut at the first character that is no digit.
        {"1,5mm", std::nullopt, std::nullopt},
        {"1.234,5", std::nullopt, std::nullopt},
        {"1,2,3", std::nullopt, std::nullopt},
        {"12 5", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {",", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"1e", std::nullopt, std::nullopt},
        {"1e999", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"٣", std::nullopt, std::nullopt},
    };
    for (const ReadCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(kSpanish.Read(text), c.spanish) << c.text;
        EXPECT_EQ(kPoint.Read(text), c.point) << c.text;
    }
}

TEST(LocaleNumberFormat, WholeNumbersRefuseFractionsAndOverflow)
{
    EXPECT_EQ(kSpanish.ReadInteger(u"3"), 3);
    EXPECT_EQ(kSpanish.ReadInteger(u" -12 "), -12);
    EXPECT_EQ(kSpanish.ReadInteger(u"3,0"), 3);
    EXPECT_EQ(kSpanish.ReadInteger(u"2,5"), std::nullopt);
    EXPECT_EQ(kSpanish.ReadInteger(u"99999999999"), std::nullopt);
    EXPECT_EQ(kSpanish.ReadInteger(u"3 piezas"), std::nullopt);
}

TEST(LocaleNumberFormat, ShowsNumbersWithTheLocalesSeparatorAndSign)
{
    EXPECT_EQ(kSpanish.ToUser(QStringLiteral("-12.500")), QStringLiteral("-12,500"));
    EXPECT_EQ(kPoint.ToUser(QStringLiteral("-12.500")), QStringLiteral("-12.500"));
    // A locale whose minus is its own character reads it back.
    const LocaleNumberFormat swedish(QLocale(QLocale::Swedish, QLocale::Sweden));
    EXPECT_EQ(swedish.Read(swedish.ToUser(QStringLiteral("-1.5"))), -1.5);
}

// "0,0,25,5" could be read as two, three or four numbers: under a comma
// separator a list of numbers is parted by semicolons.
TEST(LocaleNumberFormat, ListsOfNumbersStayReadableWithACommaSeparator)
{
    EXPECT_EQ(kSpanish.ListSeparator(), u';');
    EXPECT_EQ(kPoint.ListSeparator(), u',');
    const QStringList home = {QStringLiteral("0"), QStringLiteral("-1.5"), QStringLiteral("25.5")};
    const LocaleNumberFormat saved = LocaleNumberFormat::SetProgram(kSpanish);
    EXPECT_EQ(dz::util::JoinUserNumbers(home), QStringLiteral("0; -1,5; 25,5"));
    LocaleNumberFormat::SetProgram(kPoint);
    EXPECT_EQ(dz::util::JoinUserNumbers(home), QStringLiteral("0, -1.5, 25.5"));
    LocaleNumberFormat::SetProgram(saved);
}

// The "drawing too small" message wrote "0.0001 x 5e-05 mm" where the
// read-outs write "0,0001", and then "50000,0" and "0,0" where they write
// "50000,000" and "0,000": a size in a message is written as the read-outs
// write a length in its units, with all their decimals, and neither a tiny
// nor an absurd size reads as 0 or as the smallest side it falls short of.
TEST(LocaleNumberFormat, SizesInMessagesAreWrittenAsTheReadOutsWriteLengths)
{
    struct Case {
        double size;
        bool millimetres;
        const char* shown;
    };
    const LocaleNumberFormat saved = LocaleNumberFormat::SetProgram(kSpanish);
    for (const Case c : {Case{300, true, "300,000"}, Case{50000, true, "50000,000"}, Case{12.34567, true, "12,346"},
                         Case{12.34567, false, "12,3457"}, Case{2, false, "2,0000"}, Case{0.0001, true, "0,0001"},
                         Case{5e-05, true, "0,00005"}, Case{100 * 1e-7, true, "0,00001"}, Case{0.0009, true, "0,0009"},
                         Case{0.0009, false, "0,0009"},
                         Case{0.001, true, "0,001"}, Case{0, true, "0,000"}, Case{0, false, "0,0000"},
                         Case{-2.5, true, "-2,500"}, Case{3.527777e29, true, "3,52778e+29"}}) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(dz::util::FormatUserSize(c.size, c.millimetres), QString::fromLatin1(c.shown));
    }
    LocaleNumberFormat::SetProgram(kPoint);
    EXPECT_EQ(dz::util::FormatUserSize(5e-05, true), QStringLiteral("0.00005"));
    LocaleNumberFormat::SetProgram(saved);
}

// A limit in a message is written as the read-outs write a length (3
// decimals in millimetres, 4 in inches, more for a tiny one) and rounded
// at those decimals into its range, so that the number given is taken.
TEST(LocaleNumberFormat, LimitsAreWrittenAsReadOutsAndRoundedIntoTheirRange)
{
    using dz::util::LimitSide;
    struct Case {
        double limit;
        bool millimetres;
        LimitSide side;
        const char* shown;
    };
    const LocaleNumberFormat saved = LocaleNumberFormat::SetProgram(kSpanish);
    for (const Case c : {Case{0.001, true, LimitSide::least, "0,001"}, Case{1e6, true, LimitSide::greatest, "1000000,0"},
                         Case{1.0 / 3.0, true, LimitSide::least, "0,334"}, Case{1.0 / 3.0, true, LimitSide::greatest, "0,333"},
                         Case{1.0 / 3.0, false, LimitSide::least, "0,3334"}, Case{0.0394, false, LimitSide::least, "0,0394"},
                         Case{4e-05, true, LimitSide::least, "0,00004"}, Case{-1e6, true, LimitSide::least, "-1000000,0"},
                         Case{-1e-16, true, LimitSide::least, "0,0"}}) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(dz::util::FormatUserLimit(c.limit, c.millimetres, c.side), QString::fromLatin1(c.shown));
    }
    LocaleNumberFormat::SetProgram(saved);
}
