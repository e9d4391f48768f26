/*
 * Checks how GUIDs are stored, compared and generated. The fixed cases build their values field by
 * field, so the byte layout and the sort order can be worked out by hand. The generated ones come
 * from NewUuid or CreateUuid, whose source a ScopedUuidGenerator replaces for as long as it lives.
 * The last tests look at the system's ids themselves: their version and variant bits, and whether
 * they stay distinct when several threads ask at once.
 */
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "util/GuidFunctions.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

using namespace dz::util;

namespace {

// A shorter list for d4 fills the rest with zeros: {4} gives 4 followed by seven zero bytes.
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
    // All sixteen bytes differ, so any swap shows. The first three fields are stored low byte
    // first, 0x01020304 as 04 03 02 01, while Data4 keeps its order.
    const GUID guid = MakeGuid(0x01020304, 0x0506, 0x0708, {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10});
    CMemFile file;
    {
        // The inner scope ends the archive before the file's bytes are compared, so nothing can
        // still be waiting to be written.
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
    // Swapping the operands must flip the sign, so each row also checks the opposite order; 0
    // stays 0.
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
    // Once the scope has ended the scripted value must be gone. A version 4 id cannot equal it by
    // chance, because its Data3 of 2 has a top nibble of 0.
    EXPECT_NE(NewUuid(), scripted);
}

TEST(Guid, SystemGuidsAreVersion4InTheWindowsLayout)
{
    const GUID guid = NewUuid();
    // The version is the top nibble of Data3. The variant is the top two bits of Data4[0], which
    // must be 10, so that byte lies between 0x80 and 0xBF.
    EXPECT_EQ(guid.Data3 >> 12, 4);
    EXPECT_EQ(guid.Data4[0] & 0xC0, 0x80);
}

// Objects of a large project each get one, on several threads at once:
// none twice, every one a version 4 id, and every random bit both ways.
TEST(Guid, ManyIdsOnManyThreadsAreDistinct)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 50000;
    // The outer vector gets its full size before any thread starts and each thread appends only to
    // its own element, so no lock is needed.
    std::vector<std::vector<GUID>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] {
            for (int i = 0; i < kEach; ++i)
                made[static_cast<std::size_t>(t)].push_back(NewUuid());
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::array<std::uint8_t, 16>> distinct;
    // ones gathers by OR the bits that were ever set, and zeros keeps by AND the bits that were
    // never clear. That is why one starts at 0 and the other at 0xFF.
    std::array<std::uint8_t, 16> ones{}, zeros{};
    zeros.fill(0xFF);
    for (const auto& ids : made) {
        for (const GUID& id : ids) {
            ASSERT_EQ(id.Data3 >> 12, 4);
            ASSERT_EQ(id.Data4[0] & 0xC0, 0x80);
            std::array<std::uint8_t, 16> bytes;
            std::memcpy(bytes.data(), &id, sizeof id);
            distinct.insert(bytes);
            for (std::size_t b = 0; b < bytes.size(); ++b) {
                ones[b] |= bytes[b];
                zeros[b] &= bytes[b];
            }
        }
    }
    EXPECT_EQ(distinct.size(), std::size_t{kThreads} * kEach);
    // Only the version nibble and the variant bits are fixed.
    for (std::size_t b = 0; b < 16; ++b) {
        // Byte 7 is the high byte of Data3 in memory and byte 8 is Data4[0]. For byte 7 the OR
        // must reach 0x4F and the AND must fall to 0x40; for byte 8 they are 0xBF and 0x80. With
        // 200000 ids, a random bit that never changes is practically impossible.
        const std::uint8_t fixedOnes = b == 7 ? 0x40 : b == 8 ? 0x80 : 0x00;
        const std::uint8_t fixedZeros = b == 7 ? 0xB0 : b == 8 ? 0x40 : 0x00;
        EXPECT_EQ(ones[b], static_cast<std::uint8_t>(0xFF & ~fixedZeros)) << "byte " << b;
        EXPECT_EQ(zeros[b], fixedOnes) << "byte " << b;
    }
}

} // namespace
