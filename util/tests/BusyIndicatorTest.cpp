// A long step shows its busy indicator once it has lasted a second, keeps
// it moving, and takes it down when it ends; short steps, inner steps and
// other threads show nothing.

#include "util/utBusyIndicator.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace dz::util;

namespace {

struct Shown {
    QString text;
    int ticks = 0;
    bool alive = true;
};

class RecordedIndicator : public utBusyIndicator {
public:
    explicit RecordedIndicator(Shown& shown) : shown_(shown) {}
    ~RecordedIndicator() override { shown_.alive = false; }
    void Tick() override { ++shown_.ticks; }

private:
    Shown& shown_;
};

// Registers a recording factory and a clock the test moves.
class BusyIndicatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousFactory_ = SetBusyIndicatorFactory([this](const QString& text) {
            shown.push_back({text});
            return std::make_unique<RecordedIndicator>(shown.back());
        });
        previousClock_ = SetBusyClock([this] { return now; });
        shown.reserve(8);
    }
    void TearDown() override
    {
        SetBusyIndicatorFactory(previousFactory_);
        SetBusyClock(previousClock_);
    }

    // As a loop over that many objects does.
    static void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            BusyTick();
    }

    std::vector<Shown> shown;
    std::int64_t now = 5000;

private:
    BusyIndicatorFactory previousFactory_;
    BusyClock previousClock_;
};

TEST_F(BusyIndicatorTest, ShowsAfterASecondMovesAtMostEveryTenthAndGoesWithTheStep)
{
    {
        BusyStep step(QStringLiteral("Deshaciendo"));
        Ticks(100);
        now += kBusyShowAfterMs - 1;
        Ticks(100);
        EXPECT_TRUE(shown.empty());
        now += 1;
        Ticks(100);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QStringLiteral("Deshaciendo"));
        EXPECT_EQ(shown[0].ticks, 1);  // shown at once, not a tenth later
        EXPECT_TRUE(step.IsShown());

        now += kBusyTickEveryMs - 1;
        Ticks(100);
        EXPECT_EQ(shown[0].ticks, 1);
        now += 1;
        Ticks(100);
        EXPECT_EQ(shown[0].ticks, 2);
        EXPECT_TRUE(shown[0].alive);
    }
    EXPECT_FALSE(shown[0].alive);
    now += 10 * kBusyShowAfterMs;
    Ticks(100);  // no step runs
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(BusyIndicatorTest, AShortStepShowsNothingAndAnInnerStepAddsNothing)
{
    {
        BusyStep quick(QStringLiteral("Rápido"));
        Ticks(1000);
    }
    EXPECT_TRUE(shown.empty());

    BusyStep outer(QStringLiteral("Guardando"));
    {
        BusyStep inner(QStringLiteral("Deshaciendo"));
        now += kBusyShowAfterMs;
        Ticks(100);
        EXPECT_FALSE(inner.IsShown());
    }
    // The ticks went to the outer step, which shows its own text.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Guardando"));
    EXPECT_TRUE(shown[0].alive);
}

TEST_F(BusyIndicatorTest, TicksOfAnotherThreadShowNothing)
{
    BusyStep step(QStringLiteral("Guardando"));
    now += kBusyShowAfterMs;
    std::thread other([] { Ticks(1000); });
    other.join();
    EXPECT_TRUE(shown.empty());
    Ticks(100);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(BusyIndicatorTest, WithoutAFactoryAStepStillRuns)
{
    const BusyIndicatorFactory mine = SetBusyIndicatorFactory({});
    BusyStep step(QStringLiteral("Guardando"));
    now += kBusyShowAfterMs;
    Ticks(100);
    EXPECT_FALSE(step.IsShown());
    SetBusyIndicatorFactory(mine);
}

} // namespace
