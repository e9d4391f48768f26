#include "voronoi/EdgeFlags.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Clearing the visits of every edge (a count past any whole block of
// bytes) leaves the other flags alone; edges listed as usable outside the
// flags are ignored.
TEST(EdgeFlags, ClearingVisitsKeepsTheOtherFlagsAndUsableListsStayInRange)
{
    constexpr int kCount = 37;
    EdgeFlags flags(kCount);
    const std::vector<int> usable = {-1, 0, 5, kCount - 1, kCount, 1000};
    flags.SetUsable(usable.data(), static_cast<int>(usable.size()));
    for (int e = 0; e < kCount; ++e) {
        flags.SetVisited(e, true);
        flags.SetMarked(e, e % 3 == 0);
    }
    flags.ClearVisited();
    for (int e = 0; e < kCount; ++e) {
        SCOPED_TRACE(e);
        EXPECT_FALSE(flags.IsVisited(e));
        EXPECT_EQ(flags.IsMarked(e), e % 3 == 0);
        EXPECT_EQ(flags.IsUsable(e), e == 0 || e == 5 || e == kCount - 1);
    }
    EXPECT_FALSE(flags.IsUsable(kCount));
}

// Visits stay settled until any visit flag changes.
TEST(EdgeFlags, AnyChangeOfAVisitUnsettlesTheVisits)
{
    EdgeFlags flags(4);
    EXPECT_FALSE(flags.VisitedSettled());
    flags.SettleVisited();
    flags.SetMarked(1, true);
    flags.SetUsable(2, true);
    EXPECT_TRUE(flags.VisitedSettled());
    flags.SetVisited(1, true);
    EXPECT_FALSE(flags.VisitedSettled());
    flags.SettleVisited();
    flags.ClearVisited();
    EXPECT_FALSE(flags.VisitedSettled());
}

} // namespace
