/*
 * Checks the conversion between Windows-1252 bytes and QString in both directions.
 */
#include "platform/Cp1252.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace dz::platform;

namespace {

TEST(Cp1252, EveryByteRoundTrips)
{
    // Starts at 1, so the zero byte is not covered.
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(EncodeCp1252(DecodeCp1252(all)), all);
}

TEST(Cp1252, TypographicBytesAndLatin1)
{
    EXPECT_EQ(DecodeCp1252(QByteArray("\x80\x93\x94\xE1\xD1", 5)), QString::fromUtf8("€“”áÑ"));
    EXPECT_EQ(EncodeCp1252(QString::fromUtf8("Año €")), QByteArray("A\xF1o \x80"));
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach)
{
    // U+1F600 takes two UTF-16 units but must give a single question mark.
    EXPECT_EQ(EncodeCp1252(QString::fromUtf8("a\u4E2Db\U0001F600c")), QByteArray("a?b?c"));
}

} // namespace
