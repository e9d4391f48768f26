// The table of stored objects: every key added is found with its index
// across the table's growth, keys never added are not, whatever bits the
// addresses share, and maps that share the thread's table keep apart.

#include "platform/ArchiveStoreMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using dz::detail::ArchiveStoreMap;

const void* Address(std::uintptr_t value)
{
    return reinterpret_cast<const void*>(value);
}

struct KeyPattern {
    const char* name;
    // The i-th key; distinct for distinct i, never null.
    std::function<std::uintptr_t(std::size_t)> key;
};

// Heap-like runs, and addresses that agree in the bits a table is indexed
// by: equal low bits, equal offsets in their page, one page apart, 8 bytes
// apart (two in one 16-byte unit).
const KeyPattern kPatterns[] = {
    {"consecutive objects", [](std::size_t i) { return 0x7f0000001000u + i * 48; }},
    {"equal low 32 bits", [](std::size_t i) { return (std::uintptr_t{i + 1} << 32) | 0x10; }},
    {"equal page offsets", [](std::size_t i) { return 0x55550000000u + (i << 12) + 0x40; }},
    {"8 bytes apart", [](std::size_t i) { return 0x10000u + i * 8; }},
    {"single bits", [](std::size_t i) { return (std::uintptr_t{1} << (4 + i % 40)) | (std::uintptr_t{i / 40} << 44); }},
};

TEST(ArchiveStoreMap, FindsEveryKeyAddedAndNoOtherAcrossGrowth)
{
    // Around the first growth, and well beyond it.
    const std::size_t sizes[] = {0, 1, 191, 192, 193, 5000, 200000};
    for (const KeyPattern& pattern : kPatterns) {
        for (std::size_t size : sizes) {
            SCOPED_TRACE(testing::Message() << pattern.name << ", " << size << " keys");
            ArchiveStoreMap map;
            for (std::size_t i = 0; i < size; ++i) {
                ASSERT_EQ(map.Find(Address(pattern.key(i))), 0u) << "key " << i << " before it was added";
                map.Insert(Address(pattern.key(i)), static_cast<std::uint32_t>(i + 1));
            }
            EXPECT_EQ(map.Size(), size);
            for (std::size_t i = 0; i < size; ++i)
                ASSERT_EQ(map.Find(Address(pattern.key(i))), i + 1) << "key " << i;
            for (std::size_t i = size; i < size + 100; ++i)
                ASSERT_EQ(map.Find(Address(pattern.key(i))), 0u) << "key " << i << " never added";
        }
    }
}

TEST(ArchiveStoreMap, IndicesWithGapsSurviveTheFirstKeyMetAgain)
{
    // An archive numbers objects in turn, but a new class takes a number
    // between two of them; the keys added before the first lookup that
    // finds a known key keep their own numbers.
    ArchiveStoreMap map;
    std::vector<std::uint32_t> indices;
    std::uint32_t next = 1;
    for (std::size_t i = 0; i < 3000; ++i) {
        next += (i % 7 == 0) ? 2 : (i % 500 == 0 ? 40 : 1);
        indices.push_back(next);
        map.Insert(Address(0x7f0000001000u + i * 64), next);
    }
    for (std::size_t i = 0; i < indices.size(); ++i)
        ASSERT_EQ(map.Find(Address(0x7f0000001000u + i * 64)), indices[i]) << "key " << i;
    EXPECT_EQ(map.Find(Address(0x7f0000001000u + 3000 * 64)), 0u);
}

TEST(ArchiveStoreMap, MapsOneAfterAnotherAndSideBySideKeepApart)
{
    const void* a = Address(0x1000);
    const void* b = Address(0x2000);
    {
        ArchiveStoreMap first;
        first.Insert(a, 1);
        {
            // Made while the first holds the thread's table.
            ArchiveStoreMap nested;
            EXPECT_EQ(nested.Find(a), 0u);
            nested.Insert(b, 7);
            nested.Insert(a, 8);
            EXPECT_EQ(nested.Find(a), 8u);
        }
        EXPECT_EQ(first.Find(a), 1u);
        EXPECT_EQ(first.Find(b), 0u);
    }
    // The next map takes over the table the first one left.
    ArchiveStoreMap next;
    EXPECT_EQ(next.Find(a), 0u);
    next.Insert(b, 3);
    EXPECT_EQ(next.Find(a), 0u);
    EXPECT_EQ(next.Find(b), 3u);
}

} // namespace
