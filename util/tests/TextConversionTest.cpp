/*
 * Checks the conversions between QString and Windows-1252 text: null stays null, empty stays
 * empty, and long texts are not cut.
 */
#include "util/TextConversion.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace dz::util;

namespace {

TEST(TextConversion, MissingAndEmptyTexts)
{
    EXPECT_TRUE(ToWide(static_cast<const char*>(nullptr)).isNull());
    EXPECT_TRUE(ToWide(QByteArray()).isNull());
    const QString empty = ToWide("");
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(ToNarrow(QString()).isNull());
    EXPECT_FALSE(ToNarrow(QString("")).isNull());
}

TEST(TextConversion, NarrowTextIsWindows1252)
{
    // In Windows-1252 the letter ñ is the byte F1 and the euro sign is 80; the escape for F1 ends
    // at o, which is no hexadecimal digit.
    EXPECT_EQ(ToNarrow(QString::fromUtf8("Año 2€")), QByteArray("A\xF1o 2\x80"));
    EXPECT_EQ(ToWide("A\xF1o 2\x80"), QString::fromUtf8("Año 2€"));
}

TEST(TextConversion, StopsAtTheFirstZeroOfANarrowPointer)
{
    // The c behind the first zero must not reach the result.
    const char text[] = {'a', 'b', '\0', 'c', '\0'};
    EXPECT_EQ(ToWide(text), QStringLiteral("ab"));
}

// Long texts convert whole: a fixed buffer would silently turn them into
// empty ones.
TEST(TextConversion, LongTextsConvertWhole)
{
    const QString longText(100000, QLatin1Char('x'));
    const QByteArray narrow = ToNarrow(longText);
    EXPECT_EQ(narrow.size(), 100000);
    EXPECT_EQ(ToWide(narrow), longText);
}

} // namespace
