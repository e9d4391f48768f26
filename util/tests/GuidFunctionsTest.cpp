#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "util/GuidFunctions.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace dz::util;

namespace {

GUID MakeGuid(std::uint32_t d1, std::uint16_t d2, std::uint16_t d3, std::array<std::uint8_t, 8> d4)
{
    GUID g;
    g.Data1 = d1;
    g.Data2 = d2;
    g.Data3 = d3;
    g.Data4 = d4;
    return g;
}

TEST(Guid, StoredInTheWindowsLayout)
{
    const GUID guid = MakeGuid(0x01020304, 0x0506, 0x0708, {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10});
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        ar << guid;
    }
    EXPECT_EQ(file.Data(), ByteBuilder().raw({0x04, 0x03, 0x02, 0x01, 0x06, 0x05, 0x08, 0x07, 0x09, 0x0A, 0x0B,
                                              0x0C, 0x0D, 0x0E, 0x0F, 0x10}).bytes());
    CMemFile in(file.Data());
    CArchive ar(in, CArchive::load);
    GUID read;
    ar >> read;
    EXPECT_EQ(read, guid);
}

TEST(Guid, NilAndEquality)
{
    GUID guid = NewUuid();
    EXPECT_FALSE(IsNilUuid(guid));
    EXPECT_TRUE(UuidEqual(guid, guid));
    EXPECT_FALSE(UuidEqual(guid, NewUuid()));
    CreateNilUuid(guid);
    EXPECT_TRUE(IsNilUuid(guid));
}

struct OrderCase {
    const char* name;
    GUID a, b;
    int expected;
};

class CompareGuidTable : public ::testing::TestWithParam<OrderCase> {};

TEST_P(CompareGuidTable, OrdersByFourUnsignedWords)
{
    EXPECT_EQ(CompareGuid(GetParam().a, GetParam().b), GetParam().expected);
    EXPECT_EQ(CompareGuid(GetParam().b, GetParam().a), -GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareGuidTable,
    ::testing::Values(
        OrderCase{"equal", MakeGuid(1, 2, 3, {4}), MakeGuid(1, 2, 3, {4}), 0},
        // Unsigned: a top bit in Data1 sorts after.
        OrderCase{"topBitOfData1", MakeGuid(0x80000000, 0, 0, {}), MakeGuid(1, 0, 0, {}), 1},
        // Data3 is the upper half of the second word, so it outweighs Data2.
        OrderCase{"data3OutweighsData2", MakeGuid(0, 0xFFFF, 0, {}), MakeGuid(0, 0, 1, {}), -1},
        // Data4 bytes are read little-endian: byte 3 outweighs byte 0.
        OrderCase{"data4LittleEndian", MakeGuid(0, 0, 0, {0xFF, 0, 0, 0}), MakeGuid(0, 0, 0, {0, 0, 0, 1}), -1},
        OrderCase{"lastWord", MakeGuid(0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}),
                  MakeGuid(0, 0, 0, {0, 0, 0, 0, 0xFF, 0, 0, 1}), 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Guid, GeneratorCanBeScripted)
{
    const GUID scripted = MakeGuid(0xDEADBEEF, 1, 2, {3});
    {
        ScopedUuidGenerator generator([&] { return scripted; });
        GUID made;
        CreateUuid(made);
        EXPECT_EQ(made, scripted);
    }
    EXPECT_NE(NewUuid(), scripted);
}

TEST(Guid, SystemGuidsAreVersion4InTheWindowsLayout)
{
    const GUID guid = NewUuid();
    EXPECT_EQ(guid.Data3 >> 12, 4);
    EXPECT_EQ(guid.Data4[0] & 0xC0, 0x80);
}

} // namespace
