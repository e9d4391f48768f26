// The rulers' scale: the major spacing table, the label step and format,
// the ticks of the worked examples, and a walk that ends (and stays within
// the ruler's pixels) at coordinates too large for the minor step.

#include "cad/vcRulerMetrics.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dz::cad;

TEST(RulerMetrics, MajorSpacingFollowsTheWorldLengthOfFiftyPixels)
{
    struct Row {
        double d;
        double spacing;
    };
    const std::vector<Row> rows = {
        {6000, 50000}, {5000, 20000}, {1001, 20000}, {1000, 1000}, {501, 1000}, {500, 500}, {101, 500},
        {100, 200},    {51, 200},     {50, 100},     {11, 100},    {10, 10},    {5, 10},    {1.5, 10},
        {1, 1},        {0.5, 1},      {0.1, 0.1},    {0.05, 0.1},  {0.01, 0.01}, {0.001, 0.001},
        {0.0001, 0.0001}, {0.00001, 0.00001}, {0.000001, 0.00001},
    };
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(RulerMajorSpacing(50.0 / row.d), row.spacing) << "d = " << row.d;
}

TEST(RulerMetrics, MetricsOfAViewAxis)
{
    const vcRulerMetrics m = MakeRulerMetrics(-2.0, 8.0, 801, 803);
    EXPECT_EQ(m.pixels, 801);
    EXPECT_DOUBLE_EQ(m.first, -2.0);
    EXPECT_DOUBLE_EQ(m.last, -2.0 + 800 / 8.0);
    EXPECT_DOUBLE_EQ(m.majorSpacing, 10.0);
    EXPECT_EQ(m.offset, 2);
}

TEST(RulerMetrics, TicksAndLabelsOfTheWorkedExamples)
{
    // Scale 10 (d = 5): majors 10 apart, minors 1, labels every 20 units.
    const vcRulerMetrics wide = MakeRulerMetrics(0.0, 10.0, 1001, 1001);
    EXPECT_DOUBLE_EQ(RulerLabelStep(wide), 20.0);
    const std::vector<vcRulerTick> ticks = RulerTicks(wide);
    ASSERT_EQ(ticks.size(), 101u);
    EXPECT_DOUBLE_EQ(ticks[1].value, 1.0);
    EXPECT_DOUBLE_EQ(ticks[1].position, 10.0);
    EXPECT_FALSE(ticks[1].major);
    EXPECT_TRUE(ticks[10].major);
    EXPECT_FALSE(ticks[10].labelled);
    EXPECT_TRUE(ticks[20].labelled);
    EXPECT_EQ(ticks[20].label, QStringLiteral("20"));
    // A value of exactly the visible start is at pixel 0.
    EXPECT_DOUBLE_EQ(ticks[0].position, 0.0);
    EXPECT_EQ(ticks[0].label, QStringLiteral("0"));

    // Fewer than 60 units shown on at least 301 pixels: every major.
    const vcRulerMetrics narrow = MakeRulerMetrics(0.0, 10.0, 500, 500);
    EXPECT_DOUBLE_EQ(RulerLabelStep(narrow), 10.0);
    // Shorter than 301 pixels: every second major.
    EXPECT_DOUBLE_EQ(RulerLabelStep(MakeRulerMetrics(0.0, 10.0, 300, 300)), 20.0);

    // Scale 1000 (d = 0.05): majors 0.1, minors 0.01, labels "0.00",
    // "0.20", "0.40" with a decimal point.
    const vcRulerMetrics fine = MakeRulerMetrics(0.0, 1000.0, 1000, 1000);
    std::vector<QString> labels;
    for (const vcRulerTick& tick : RulerTicks(fine))
        if (tick.labelled)
            labels.push_back(tick.label);
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[0], QStringLiteral("0.00"));
    EXPECT_EQ(labels[1], QStringLiteral("0.20"));
    EXPECT_EQ(labels[2], QStringLiteral("0.40"));
    // Less than 0.6 units on 500 pixels: every 0.1.
    std::vector<QString> dense;
    for (const vcRulerTick& tick : RulerTicks(MakeRulerMetrics(0.0, 1000.0, 500, 500)))
        if (tick.labelled)
            dense.push_back(tick.label);
    ASSERT_GE(dense.size(), 2u);
    EXPECT_EQ(dense[1], QStringLiteral("0.10"));
}

TEST(RulerMetrics, LabelFormatFollowsTheMajorSpacing)
{
    EXPECT_EQ(RulerLabel(20000, 20000), QStringLiteral("20000"));
    EXPECT_EQ(RulerLabel(2, 1), QStringLiteral("2.0"));
    EXPECT_EQ(RulerLabel(0.2, 0.1), QStringLiteral("0.20"));
    EXPECT_EQ(RulerLabel(0.002, 0.001), QStringLiteral("0.0020"));
    EXPECT_EQ(RulerLabel(-0.00001, 0.1), QStringLiteral("0.00"));
    EXPECT_EQ(RulerLabel(-20, 10), QStringLiteral("-20"));
}

TEST(RulerMetrics, TheWalkEndsAndStaysWithinThePixelsAtHugeCoordinates)
{
    struct Case {
        double origin;
        double scale;
    };
    // Scale 1e5 at x = 1e9 and beyond, where the minor step is near or below
    // the resolution of the coordinates; the smallest scale, where minor
    // ticks would lie a twentieth of a pixel apart.
    const std::vector<Case> cases = {{1e9, 1e5}, {1e13, 1e5}, {1e17, 1e5}, {-1e12, 1e5}, {0.0, 0.00001},
                                     {123.0, 100000.0}};
    for (const Case& c : cases) {
        const vcRulerMetrics m = MakeRulerMetrics(c.origin, c.scale, 800, 802);
        const std::vector<vcRulerTick> ticks = RulerTicks(m);
        EXPECT_LE(ticks.size(), 802u) << c.origin << " at " << c.scale;
        for (const vcRulerTick& tick : ticks) {
            EXPECT_GE(tick.value, m.first);
            EXPECT_LE(tick.value, m.last);
        }
    }
    // The ordinary case at 1e9 still has ticks.
    EXPECT_FALSE(RulerTicks(MakeRulerMetrics(1e9, 1e5, 800, 802)).empty());
}
