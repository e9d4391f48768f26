// The profile and tab records in a parameter list and a profile section,
// the tab placement counts, and the depth-pass plans.

#include "machining/mcDepthPasses.h"
#include "machining/mcDiamondDragTool.h"
#include "machining/mcProfileParameterData.h"
#include "machining/mcTabsData.h"
#include "machining/mcToolpathDepths.h"
#include "machining/mcToolpath.h"
#include "tests/support/TempFolder.h"
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

using namespace dz::machining;

namespace {

// Gathers the depths by index, first pass first, so that a plan can be compared with an expected
// vector in both length and order.
std::vector<double> Passes(const mcToolpathDepths& depths)
{
    std::vector<double> passes;
    for (int i = 0; i < depths.GetCount(); ++i)
        passes.push_back(depths.GetDepth(i));
    return passes;
}

} // namespace

// Starts from an empty list. Reading it succeeds, marks the record as newer and also writes to the
// list: the version and the keys looked up below were never set by the test, so reading must have
// stored them.
TEST(ProfileParameters, ListWithoutVersionIsReadWholeAsNewer)
{
    mcToolpath holder;
    mcProfileParameterData record;
    ASSERT_TRUE(record.ReadParameters(&holder));
    EXPECT_TRUE(record.NewerVersion);
    // The fallback of 0 would come back if the key were absent, so 999 shows that the version
    // itself was stored. It lies above 2, the version that writing stores.
    EXPECT_EQ(holder.GetInt(QStringLiteral("_ppdVersion"), 0), 999);
    const std::pair<const char*, utParameterType> added[] = {
        {"_ppdCutDepth", utp_Double},  {"_ppdKeepStatrPoints", utp_Bool}, {"_ppd3dTabs", utp_Bool},
        {"_ppdNoseConeDepth", utp_Double}, {"_ppdNumNoseConePasses", utp_Int}, {"_ppdInMM", utp_Bool},
    };
    // The lookup names the type as well, so a key stored under another type would not pass.
    for (const auto& [key, type] : added)
        EXPECT_TRUE(holder.Has(QString::fromLatin1(key), type)) << key;
    // A null list is answered with false by both calls.
    EXPECT_FALSE(mcProfileParameterData::IsStoredIn(nullptr));
    EXPECT_FALSE(record.ReadParameters(nullptr));
}

// The version decides which keys reading adds. With 1 set beforehand, the tab length is still
// added to the list, but the engraving switch and the nose cone depth are not.
TEST(ProfileParameters, VersionOneStopsBeforeTheEngravingKeys)
{
    mcToolpath holder;
    holder.SetInt(QStringLiteral("_ppdVersion"), 1);
    mcProfileParameterData record;
    ASSERT_TRUE(record.ReadParameters(&holder));
    EXPECT_FALSE(record.NewerVersion);
    EXPECT_FALSE(holder.Has(QStringLiteral("_ppdDoEngraving"), utp_Bool));
    EXPECT_FALSE(holder.Has(QStringLiteral("_ppdNoseConeDepth"), utp_Double));
    EXPECT_TRUE(holder.Has(QStringLiteral("_ppdTabLength"), utp_Double));
}

TEST(ProfileParameters, MillimetresReadInAnInchDocumentAndTheNameKept)
{
    mcToolpath holder;
    mcProfileParameterData written;
    written.ToolpathName = QStringLiteral("Perfil 1");
    written.CutDirection = 1;
    written.DoEngraving = true;
    written.NoseConeDepth = 2.54;
    ASSERT_TRUE(written.WriteParameters(&holder));
    EXPECT_EQ(holder.GetInt(QStringLiteral("_ppdVersion"), 0), 2);

    // The units change only after the write, so the list holds millimetres and the read must
    // convert them. Declared above the write, this scope would leave nothing to convert.
    UnitsScope inches(false);
    mcProfileParameterData read;
    // A name set before reading survives it, while the record below that sets none takes the
    // stored name.
    read.ToolpathName = QStringLiteral("Mío");
    ASSERT_TRUE(read.ReadParameters(&holder));
    EXPECT_EQ(read.ToolpathName, QStringLiteral("Mío"));
    // The tab length was left at its default of 12 mm: 12 / 25.4 = 0.47244094488.
    EXPECT_NEAR(read.TabLength, 0.47244094488, 1e-11);
    EXPECT_EQ(read.CutDirection, 1);
    EXPECT_TRUE(read.DoEngraving);
    EXPECT_NEAR(read.NoseConeDepth, 0.1, 1e-9);
    mcProfileParameterData unnamed;
    unnamed.ReadParameters(&holder);
    EXPECT_EQ(unnamed.ToolpathName, QStringLiteral("Perfil 1"));
}

TEST(TabsData, PlacementCounts)
{
    struct Case {
        int autoType;
        int number;
        double distance;
        int minimum;
        int maximum;
        int expectMin;
        int expectMax;
        double expectSpacing;
    };
    // By number, the count is held to 1 to 100 and the distance is ignored: 0 gives 1, 250 gives
    // 100. By distance, the minimum may fall to 0 but not below (-2 gives 0), and the maximum is
    // raised to at least 1 and to the minimum, so 5 and 3 give 5 and 5, and is capped at 100.
    const Case cases[] = {
        {0, 0, 200, 1, 10, 1, 1, 0},
        {0, 250, 200, 1, 10, 100, 100, 0},
        {1, 3, 0, 1, 10, 3, 3, 0},  // by distance without a distance: by number
        {1, 3, 50, 5, 3, 5, 5, 50},
        {1, 3, 50, -2, 0, 0, 1, 50},
        {1, 3, 50, 2, 500, 2, 100, 50},
    };
    for (const Case& c : cases) {
        mcTabsData tabs;
        tabs.AutoType = c.autoType;
        tabs.NumTabs = c.number;
        tabs.TabDistance = c.distance;
        tabs.MinNumTabs = c.minimum;
        tabs.MaxNumTabs = c.maximum;
        const mcTabPlacement p = tabs.Placement();
        EXPECT_EQ(p.minimumCount, c.expectMin);
        EXPECT_EQ(p.maximumCount, c.expectMax);
        EXPECT_EQ(p.spacing, c.expectSpacing);
        EXPECT_TRUE(p.firstAtStart);
    }
}

TEST(TabsData, ParameterListConvertsAndTheProfileDoesNot)
{
    mcToolpath holder;
    mcTabsData tabs;
    tabs.NumTabs = 4;
    tabs.TabDistance = 254;
    tabs.WriteParameters(&holder);
    EXPECT_EQ(holder.GetInt(QStringLiteral("tabsVersion"), 0), 1);
    {
        // The block ends the inch units before the save further down, so that 254 is saved as
        // millimetres too.
        UnitsScope inches(false);
        mcTabsData read;
        read.ReadParameters(&holder);
        EXPECT_EQ(read.NumTabs, 4);
        EXPECT_NEAR(read.TabDistance, 10.0, 1e-9);
        EXPECT_EQ(read.MaxNumTabs, 10);
    }
    ScopedTestProfile profile;
    tabs.SaveToRegistry(QStringLiteral("uiTabForm"));
    UnitsScope inches(false);
    mcTabsData fromProfile;
    fromProfile.LoadFromRegistry(QStringLiteral("uiTabForm"));
    // The profile keeps the distance's units: 254 mm are 10 inches.
    EXPECT_NEAR(fromProfile.TabDistance, 10.0, 1e-9);
    EXPECT_EQ(fromProfile.NumTabs, 4);
}

TEST(DepthPasses, Plans)
{
    struct Case {
        const char* name;
        double stepdown;
        double cut;
        bool noseCone;
        int noseConePasses;
        double noseConeDepth;
        std::vector<double> passes;
    };
    // The passes of a plan are equally deep. 6 / 2.5 = 2.4 makes three passes of 2, while 5.2 /
    // 2.5 = 2.08 makes two of 2.6, each slightly deeper than the stepdown. The nose cone splits
    // the last 0.6 of the cut into three steps of 0.2: 2 - 0.6 = 1.4, so the first pass lies at
    // 1.6.
    const Case cases[] = {
        {"6 by 2.5: the rest is a pass", 2.5, 6, false, 0, 0, {2, 4, 6}},
        {"5 by 2.5", 2.5, 5, false, 0, 0, {2.5, 5}},
        {"5.2 by 2.5: the rest is too small", 2.5, 5.2, false, 0, 0, {2.6, 5.2}},
        {"shallower than a step", 2.5, 1, false, 0, 0, {1}},
        {"nose cone", 2.5, 2, true, 3, 0.6, {1.6, 1.8, 2.0}},
        {"no stepdown", 0, 5, false, 0, 0, {}},
        // A stored tool with a stepdown of no use makes no million passes.
        {"a millionth stepdown", 1e-6, 5, false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = MakeData(6, true);
        data->Stepdown = c.stepdown;
        mcEndMillTool tool(*data, 20, false);
        mcProfileParameterData record;
        record.CutDepth = c.cut;
        record.DoEngraving = c.noseCone;
        record.UseNoseCone = c.noseCone;
        record.NumNoseConePasses = c.noseConePasses;
        record.NoseConeDepth = c.noseConeDepth;
        mcToolpathDepths depths;
        CalculateDepthPasses(depths, record, tool, true);
        const std::vector<double> passes = Passes(depths);
        // Must stop the test on a mismatch, since the loop below indexes both vectors by the size
        // of one.
        ASSERT_EQ(passes.size(), c.passes.size());
        for (std::size_t i = 0; i < passes.size(); ++i)
            EXPECT_NEAR(passes[i], c.passes[i], 1e-6);
    }
}

// A stepdown of 0.1 would split a cut of 50 into hundreds of passes, but the drag tool gets one.
// Its depth is 51, start depth 1 plus cut depth 50, so pass depths count from zero and not from
// the start depth.
TEST(DepthPasses, DiamondDragCutsInOnePassAndUnitsConvertTheStepdown)
{
    auto data = MakeData(6, true);
    data->Stepdown = 0.1;
    mcDiamondDragTool drag(0.2, 90, *data);
    mcProfileParameterData record;
    record.CutDepth = 50;
    record.StartDepth = 1;
    mcToolpathDepths depths;
    CalculateDepthPasses(depths, record, drag, true);
    EXPECT_EQ(Passes(depths), (std::vector<double>{51}));

    // A 2.54 mm stepdown in an inch document is 0.1 in.
    data->Stepdown = 2.54;
    // Built after the stepdown is changed, so that the tool is made from the new value.
    mcEndMillTool metric(*data, 20, false);
    record.CutDepth = 0.3;
    record.StartDepth = 0;
    mcToolpathDepths inches;
    CalculateDepthPasses(inches, record, metric, false);
    // 0.3 / 0.1 = 3 passes. Taken unconverted, 2.54 would exceed the whole cut and give a single
    // pass.
    EXPECT_EQ(inches.GetCount(), 3);
}
