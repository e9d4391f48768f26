/*
 * Compares the digest text of a few fixed inputs with known MD5 results, written as 32 upper-case
 * hex digits.
 */
#include "util/utMD5.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct DigestCase {
    const char* input;
    const char* digest;
};

class MD5TestSuite : public ::testing::TestWithParam<DigestCase> {};

TEST_P(MD5TestSuite, MatchesRfc1321InUpperCase)
{
    utMD5 md5;
    const char* input = GetParam().input;
    // The length is passed separately and leaves out the terminating zero, so the empty input
    // hashes no bytes at all.
    EXPECT_EQ(md5.GetDigestText(input, std::strlen(input)), QString::fromLatin1(GetParam().digest));
}

// MD5 works in blocks of 64 bytes. The 62-character input leaves no room for the padding and
// length, so it needs a second block, as does the 80-character one.
INSTANTIATE_TEST_SUITE_P(
    Rfc1321, MD5TestSuite,
    ::testing::Values(
        DigestCase{"", "D41D8CD98F00B204E9800998ECF8427E"},
        DigestCase{"a", "0CC175B9C0F1B6A831C399E269772661"},
        DigestCase{"abc", "900150983CD24FB0D6963F7D28E17F72"},
        DigestCase{"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        DigestCase{"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        DigestCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                   "D174AB98D277D9F5A5611C2C9F419D9F"},
        DigestCase{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                   "57EDF4A22BE3C955AC49DA2E2107B67A"}));

} // namespace
