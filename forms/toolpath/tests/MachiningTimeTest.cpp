// The machining-time estimate: the seconds of a length at a rate in each
// unit, its edge cases (scaling, inches, rapids unscaled, the
// truncations, a rapid rate of 0, feet per minute), a hand-built list of
// moves, and times that do not fit an int.

#include "forms/toolpath/core/ToolpathMachiningTime.h"
#include "forms/toolpath/core/uiToolpathFormRegistry.h"
#include "cad/veEntityGroup.h"
#include "machining/mcEndMillTool.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathPosData.h"
#include "machining/tests/ToolTestSupport.h"
#include "machining/tests/ToolpathTestSupport.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/TempFolder.h"
#include "util/ProfileSettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace dz::util;
using namespace dz::forms;

namespace {

struct SettingsScope {
    ScopedTestProfile profile;
    ToolpathSummarySettings kept = SummarySettings();
    ~SettingsScope() { SummarySettings() = kept; }
};

} // namespace

TEST(MachiningTime, SecondsOfALengthByTheRateUnits)
{
    // 300 mm (or the inch equivalent) in each unit code.
    struct Case {
        double length;
        bool inMM;
        double rate;
        int units;
        double seconds;
    };
    const Case cases[] = {
        {300, true, 10, 0, 30},       {300, true, 600, 1, 30},       {300, true, 0.6, 2, 30},
        {300, true, 1, 3, 300 / 25.4}, {10, false, 10, 4, 60},        {300, true, 12, 5, 300 / (12 / 60.0 * 304.8)},
        {300, true, 10, 9, 30},        {1, true, 0, 0, 1 / 0.0001},   {1, true, -5, 1, 1 / (0.0001 / 60)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MoveTimeSeconds(c.length, c.inMM, c.rate, c.units), c.seconds, 1e-9 * c.seconds)
            << c.units << " " << c.rate;
    // 12 ft/min is 3657.6 mm/min.
    EXPECT_NEAR(MoveTimeSeconds(500, true, 12, 5), MoveTimeSeconds(500, true, 3657.6, 1), 1e-9);
}

TEST(MachiningTime, SummaryTimesOfWorkedCases)
{
    SettingsScope scope;
    ToolpathSummarySettings& s = SummarySettings();
    struct Case {
        const char* what;
        double rapidRate, scale;
        double rapid, plunge, feed, retract, feedRate;
        bool inMM;
        int seconds;
    };
    const Case cases[] = {
        // 1000 mm of feed at 1000 mm/min, factor 2.
        {"scaled feed", 100, 2, 0, 0, 1000, 0, 1000, true, 120},
        // 10 in at 10 in/min (unit 4 below): 60 s before scaling.
        {"inches", 100, 1, 0, 0, 10, 0, 10, false, 60},
        // 600 mm of rapid at 100 mm/s adds 6 s, not scaled.
        {"rapid", 100, 2, 600, 0, 0, 0, 1000, true, 6},
    };
    for (const Case& c : cases) {
        s.rapidRate = c.rapidRate;
        s.rapidUnits = 0;
        s.scaleFactor = c.scale;
        auto toolpath = TimedMoves(c.rapid, c.plunge, c.feed, c.retract, c.feedRate, 300, c.inMM ? 1 : 4, c.inMM);
        EXPECT_EQ(ToolpathTimeEstimate(*toolpath), c.seconds) << c.what;
    }
    // 1.9 s of feed, factor 1, 0.9 s of rapid: 1 + 0.9 truncated.
    s.rapidRate = 100;
    s.scaleFactor = 1;
    auto toolpath = TimedMoves(90, 0, 1.9 * 1000 / 60.0, 0, 1000, 300, 1);
    EXPECT_EQ(ToolpathTimeEstimate(*toolpath), 1);
}

TEST(MachiningTime, HandBuiltMovesTakeTwentyOneSeconds)
{
    SettingsScope scope;
    SummarySettings() = {100.0, 0, 2.0};
    uiToolpathFormRegistry registry;
    mcToolpathForms* previous = dz::machining::SetToolpathForms(&registry);
    // (9.6 feed + 1.2 plunge + 0.11 retract) x 2 = 21.82 -> 21, + 0.5 rapid.
    auto toolpath = TimedMoves(50, 6, 160, 11, 1000, 300, 1);
    EXPECT_EQ(ToolpathTimeEstimate(*toolpath), 21);
    EXPECT_EQ(toolpath->GetMachiningTime(false), 21);
    dz::machining::SetToolpathForms(previous);
}

TEST(MachiningTime, TimesBeyondAnIntAreHeldAtTheLargest)
{
    SettingsScope scope;
    SummarySettings() = {100.0, 0, 2.0};
    // A tool without a feed rate: 1e6 mm at 0.0001 mm/min.
    auto slow = TimedMoves(0, 0, 1e6, 0, 0, 300, 1);
    EXPECT_EQ(ToolpathTimeEstimate(*slow), INT_MAX);
    // A factor typed as "nan".
    SummarySettings().scaleFactor = std::numeric_limits<double>::quiet_NaN();
    auto toolpath = TimedMoves(50, 6, 160, 11, 1000, 300, 1);
    EXPECT_EQ(ToolpathTimeEstimate(*toolpath), INT_MAX);
    EXPECT_EQ(CapSeconds(std::int64_t{INT_MAX} * 3), INT_MAX);
    EXPECT_EQ(CapSeconds(-1.5), 0);
}

TEST(MachiningTime, SettingsAreBoundedWhenLoaded)
{
    SettingsScope scope;
    struct Case {
        double rate;
        int units;
        double factor;
        ToolpathSummarySettings loaded;
    };
    // A stored rate of 0 is no rate the estimate may use: it is the
    // default, as the form then shows.
    const Case cases[] = {{-4, 7, 0.5, {100, 0, 1}}, {0, 3, 1.5, {100, 3, 1.5}}, {250, -1, 4, {250, 0, 4}}};
    for (const Case& c : cases) {
        WriteProfileDouble(QStringLiteral("ToolpathSummaryForm"), QStringLiteral("RapidRate"), c.rate);
        WriteProfileIntValue(QStringLiteral("ToolpathSummaryForm"), QStringLiteral("RapidUnits"), c.units);
        WriteProfileDouble(QStringLiteral("ToolpathSummaryForm"), QStringLiteral("ScaleFactor"), c.factor);
        LoadSummarySettings();
        EXPECT_EQ(SummarySettings().rapidRate, c.loaded.rapidRate);
        EXPECT_EQ(SummarySettings().rapidUnits, c.loaded.rapidUnits);
        EXPECT_EQ(SummarySettings().scaleFactor, c.loaded.scaleFactor);
    }
}
