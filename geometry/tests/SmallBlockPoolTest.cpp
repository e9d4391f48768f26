// The pool behind spans and contour list nodes: blocks come back to the
// thread that frees them, whichever thread took them, and a thread that
// ends leaves its free blocks to the others.

#include "geometry/SmallBlockPool.h"
#include "geometry/vdContour.h"
#include "geometry/vdLineSpan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

using namespace dz::geometry;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

TEST(SmallBlockPool, BlocksAreDistinctWritableAndAlignedAtEverySize)
{
    std::vector<std::pair<void*, std::size_t>> taken;
    for (std::size_t bytes : {20u, 32u, 50u, 64u, 96u, 127u, 128u, 129u, 4000u}) {
        for (int i = 0; i < 300; ++i) {
            void* block = TakeSmallBlock(bytes);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
            std::memset(block, i & 0xFF, bytes);
            taken.emplace_back(block, bytes);
        }
    }
    // No two blocks overlap: each holds the byte it was filled with.
    std::vector<std::pair<char*, std::size_t>> sorted;
    for (const auto& [block, bytes] : taken)
        sorted.emplace_back(static_cast<char*>(block), bytes);
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LE(sorted[i - 1].first + sorted[i - 1].second, sorted[i].first);
    for (const auto& [block, bytes] : taken)
        GiveBackSmallBlock(block, bytes);
}

TEST(SmallBlockPool, AFreedBlockIsTakenAgainByTheThreadThatFreedIt)
{
    if (!kPooled)
        GTEST_SKIP() << "sanitizer builds take every block from operator new";
    void* first = TakeSmallBlock(96);
    GiveBackSmallBlock(first, 96);
    EXPECT_EQ(TakeSmallBlock(90), first) << "the same size class";
    GiveBackSmallBlock(first, 90);

    // Taken on a worker, freed here: they come back here (a size no span
    // or list node has, so that nothing else is on the list).
    std::vector<void*> blocks(5000);
    std::thread([&] {
        for (void*& block : blocks)
            block = TakeSmallBlock(16);
    }).join();
    const std::size_t before = ThreadFreeSmallBlocks();
    for (void* block : blocks)
        GiveBackSmallBlock(block, 16);
    EXPECT_GT(ThreadFreeSmallBlocks(), before);
    std::set<void*> worker(blocks.begin(), blocks.end());
    std::size_t reused = 0;
    for (void*& block : blocks) {
        block = TakeSmallBlock(16);
        reused += worker.count(block);
    }
    EXPECT_EQ(reused, blocks.size());
    for (void* block : blocks)
        GiveBackSmallBlock(block, 16);
}

TEST(SmallBlockPool, AThreadThatEndsLeavesItsFreeBlocksToTheOthers)
{
    if (!kPooled)
        GTEST_SKIP() << "sanitizer builds take every block from operator new";
    // Blocks of a size no span or list node has, made and freed on a worker
    // that then ends: this thread takes them rather than new memory.
    std::set<void*> freedOnWorker;
    std::thread([&] {
        std::vector<void*> blocks(3000);
        for (void*& block : blocks)
            block = TakeSmallBlock(48);
        for (void* block : blocks) {
            GiveBackSmallBlock(block, 48);
            freedOnWorker.insert(block);
        }
    }).join();
    std::vector<void*> blocks(3000);
    std::size_t reused = 0;
    for (void*& block : blocks) {
        block = TakeSmallBlock(48);
        reused += freedOnWorker.count(block);
    }
    EXPECT_EQ(reused, blocks.size());
    for (void* block : blocks)
        GiveBackSmallBlock(block, 48);
}

// Contours hand spans and list nodes between threads as calculations do:
// built on workers, spliced and dropped elsewhere.
TEST(SmallBlockPool, ContoursBuiltOnWorkersLiveAndDieElsewhere)
{
    std::vector<std::unique_ptr<vdContour>> built(4);
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < built.size(); ++w) {
        workers.emplace_back([&built, w] {
            auto contour = std::make_unique<vdContour>(-1, 0.001);
            contour->AppendPoint(gePoint2{0.0, static_cast<double>(w)});
            for (int i = 1; i < 2000; ++i)
                contour->LineTo(gePoint2{static_cast<double>(i), static_cast<double>(w)});
            built[w] = std::move(contour);
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    vdContour joined(-1, 0.001);
    for (auto& contour : built) {
        ASSERT_EQ(contour->GetSpanCount(), 1999);
        while (std::unique_ptr<vdSpan> span = contour->RemoveHead())
            joined.InsertBefore(joined.End(), std::move(span));
    }
    EXPECT_EQ(joined.GetSpanCount(), 4 * 1999);
    EXPECT_EQ(joined.GetLastSpan()->End().XY(), (gePoint2{1999.0, 3.0}));
    std::thread([&] { joined.RemoveAll(); }).join();
    EXPECT_TRUE(joined.IsEmpty());
}

} // namespace
