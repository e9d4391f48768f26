// The liveness cell: a holder learns that its object died, copies are new
// objects without the original's cell, and the last reference frees it.

#include "geometry/vdLineSpan.h"
#include "platform/CObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ObjectLiveness, AHolderOutlivesTheObjectAndSeesItDead)
{
    auto span = std::make_unique<vdLineSpan>(gePoint3{0, 0, 0}, gePoint3{1, 0, 0});
    EXPECT_EQ(span->ExistingLiveness(), nullptr);
    CObjectLiveness& cell = span->Liveness();
    EXPECT_EQ(&span->Liveness(), &cell);
    cell.AddRef();
    cell.CountChange();
    EXPECT_TRUE(cell.IsAlive());
    EXPECT_EQ(cell.ChangeCount(), 1u);

    const std::uint64_t deaths = CObjectLiveness::DeathCount();
    span.reset();
    EXPECT_FALSE(cell.IsAlive());
    EXPECT_EQ(CObjectLiveness::DeathCount(), deaths + 1);
    cell.Release();
}

TEST(ObjectLiveness, ACopyIsANewObjectWithoutTheOriginalsCell)
{
    const vdLineSpan original(gePoint3{0, 0, 0}, gePoint3{1, 0, 0});
    CObjectLiveness& cell = original.Liveness();
    std::unique_ptr<vdSpan> copy = original.Clone();
    EXPECT_EQ(copy->ExistingLiveness(), nullptr);
    vdLineSpan assigned;
    assigned = original;
    EXPECT_EQ(assigned.ExistingLiveness(), nullptr);
    EXPECT_EQ(original.ExistingLiveness(), &cell);
    // Objects that die without a cell are not counted.
    const std::uint64_t deaths = CObjectLiveness::DeathCount();
    copy.reset();
    EXPECT_EQ(CObjectLiveness::DeathCount(), deaths);
}

} // namespace
