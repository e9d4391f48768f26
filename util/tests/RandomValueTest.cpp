// Random values: the run-time sequence, the band, settings and stored form.

#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "util/ProfileSettings.h"
#include "util/utParameterObject.h"
#include "util/utRandomValue.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <cmath>

using namespace dz::util;

namespace {

// The generator is shared by all random values, so each test of this fixture seeds it afresh;
// otherwise the numbers would depend on which tests ran before.
class RandomValue : public ::testing::Test {
protected:
    void SetUp() override { utRandomValue::Generator().Seed(1); }
};

TEST(CRunTimeRandom, FollowsTheRunTimeSequence)
{
    // The generator is used without a seed and must begin with 41, the same number the fixture's
    // Seed(1) leads to. The order of the values is part of the check.
    CRunTimeRandom generator;
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected)
        EXPECT_EQ(generator.Next(), value);
    generator.Seed(12345);
    EXPECT_EQ(generator.Next(), 7584);
}

TEST_F(RandomValue, SamplesStayInTheBand)
{
    utRandomValue random;
    // The band runs from 10 * 0.5 = 5 to 10 * 1.5 = 15.
    random.Set(10.0, 0.5, 1.5);
    // The first number of an unseeded generator is 41.
    EXPECT_EQ(random.GetValue(), 5.0 + (41.0 / 32767.0) * 10.0);
    // Each extreme starts at the opposite end of the band, so the first sample replaces it.
    double lowest = 15.0;
    double highest = 5.0;
    // The seed is fixed, so these 2000 samples are the same on every run and the checks of the
    // ends below cannot fail by chance.
    for (int i = 0; i < 2000; ++i) {
        const double v = random.GetValue();
        ASSERT_GE(v, 5.0);
        ASSERT_LE(v, 15.0);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // The whole band is reached: a wider generator range would leave it.
    EXPECT_LT(lowest, 5.1);
    EXPECT_GT(highest, 14.9);
}

struct FixedCase {
    const char* name;
    double base, minRatio, maxRatio, expected;
};

class RandomValueFixed : public ::testing::TestWithParam<FixedCase> {};

// When the band has no width or runs backwards the value is its lower product, base * minRatio, on
// each of the five calls. For base -4 the products are -2 and -6, so the result is -2.
TEST_P(RandomValueFixed, NeedsNoRandomNumber)
{
    const FixedCase& c = GetParam();
    utRandomValue random;
    random.Set(c.base, c.minRatio, c.maxRatio);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(random.GetValue(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomValueFixed,
                         ::testing::Values(FixedCase{"zeroBase", 0.0, 0.5, 1.5, 0.0},
                                           FixedCase{"unitRatios", 10.0, 1.0, 1.0, 10.0},
                                           // hi is not above lo for a negative base.
                                           FixedCase{"negativeBase", -4.0, 0.5, 1.5, -2.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RandomValueRatios, MinimumNeverExceedsMaximum)
{
    utRandomValue random;
    // The conflict is settled by lowering the minimum to the maximum; the maximum of 1.0 stays as
    // given.
    random.SetRatios(2.0, 1.0);
    EXPECT_EQ(random.GetMinRatio(), 1.0);
    EXPECT_EQ(random.GetMaxRatio(), 1.0);
    random.Set(3.0, 0.8, 1.2);
    EXPECT_EQ(random.GetBaseValue(), 3.0);
    EXPECT_EQ(random.GetMinRatio(), 0.8);
    EXPECT_EQ(random.GetMaxRatio(), 1.2);
}

// The stored form is the class header, the version, then base, minimum and maximum as doubles. The
// order must match what the archive test compares byte for byte.
QByteArray StoredRandomValue(std::int32_t version, double value, double minRatio, double maxRatio)
{
    return ByteBuilder().newClass("utRandomValue").i32(version).f64(value).f64(minRatio).f64(maxRatio);
}

TEST(RandomValueArchive, MatchesHandBuiltBytes)
{
    utRandomValue random;
    random.Set(2.5, 0.75, 1.25);
    CMemFile out;
    {
        // The inner scope ends the archive before the bytes are compared.
        CArchive ar(out, CArchive::store);
        ar.WriteObject(&random);
    }
    EXPECT_EQ(out.Data(), StoredRandomValue(1, 2.5, 0.75, 1.25));

    CMemFile in(StoredRandomValue(1, -3.0, 0.5, 2.0));
    CArchive ar(in, CArchive::load);
    auto read = ar.ReadOwned<utRandomValue>();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetBaseValue(), -3.0);
    EXPECT_EQ(read->GetMinRatio(), 0.5);
    EXPECT_EQ(read->GetMaxRatio(), 2.0);
    // Nothing may be left over: a reader that stops short would put the next object in a real
    // archive out of step.
    EXPECT_EQ(ar.BytesRemaining(), 0);
}

TEST(RandomValueArchive, RefusesNewerVersionsAndValuesThatAreNoNumbers)
{
    CMemFile newer(StoredRandomValue(2, 1.0, 1.0, 1.0));
    CArchive newerArchive(newer, CArchive::load);
    // The try block is there to compare the message, which EXPECT_THROW does not do. FAIL reports
    // the case where nothing is thrown.
    try {
        newerArchive.ReadOwned<utRandomValue>();
        FAIL() << "a newer version was read";
    } catch (const StringException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("utRandomValue::Serialize - wrong version"));
    }

    // The version is the accepted 1, so the refusal can come from the value alone. It is a
    // different exception type from the one for a wrong version.
    CMemFile notANumber(StoredRandomValue(1, std::nan(""), 1.0, 1.0));
    CArchive nanArchive(notANumber, CArchive::load);
    EXPECT_THROW(nanArchive.ReadOwned<utRandomValue>(), ArchiveException);
}

TEST(RandomValueSettings, ProfileEntriesCarryThePrefix)
{
    ScopedTestProfile profile;
    utRandomValue random;
    random.Set(4.0, 0.5, 2.0);
    // Each entry name is the given prefix followed by _Value, _MinRatio or _MaxRatio.
    random.SaveSettings("uiTextureForm", "_tpdLength");
    EXPECT_EQ(GetProfileDouble("uiTextureForm", "_tpdLength_Value", 0), 4.0);
    EXPECT_EQ(GetProfileDouble("uiTextureForm", "_tpdLength_MinRatio", 0), 0.5);
    EXPECT_EQ(GetProfileDouble("uiTextureForm", "_tpdLength_MaxRatio", 0), 2.0);

    utRandomValue loaded;
    loaded.Set(9.0, 1.0, 1.0);
    // Three situations meet in one load: the maximum is text that is no usable number, the base is
    // valid, and the minimum was not written.
    WriteProfileStringValue("uiTextureForm", "Stepover_MaxRatio", "nan");
    WriteProfileDouble("uiTextureForm", "Stepover_Value", 6.0);
    loaded.LoadSettings("uiTextureForm", "Stepover");
    // Absent entries, and entries that are no number, keep the current value.
    EXPECT_EQ(loaded.GetBaseValue(), 6.0);
    EXPECT_EQ(loaded.GetMinRatio(), 1.0);
    EXPECT_EQ(loaded.GetMaxRatio(), 1.0);

    // An empty section or an empty prefix must write nothing. The five keys counted are three for
    // _tpdLength and the two Stepover entries written by hand.
    random.SaveSettings("", "_x");
    random.SaveSettings("uiTextureForm", "");
    QSettings settings(profile.iniPath(), QSettings::IniFormat);
    EXPECT_EQ(settings.allKeys().size(), 5);
}

TEST(RandomValueParameters, LoadingAddsMissingEntries)
{
    utParameterObject object;
    // Just the base is present, so loading takes 30 from the object and keeps the current ratios,
    // which it also adds to the object as new entries.
    object.SetDouble("_tpdAngle_Value", 30.0);
    utRandomValue random;
    random.Set(1.0, 0.9, 1.1);
    random.LoadParameters(&object, "_tpdAngle");
    EXPECT_EQ(random.GetBaseValue(), 30.0);
    EXPECT_EQ(random.GetMinRatio(), 0.9);
    EXPECT_EQ(object.GetDouble("_tpdAngle_MinRatio", 0), 0.9);
    EXPECT_EQ(object.GetDouble("_tpdAngle_MaxRatio", 0), 1.1);

    random.Set(2.0, 0.5, 1.5);
    random.SaveParameters(&object, "_tpdDepth");
    // A null object and an empty prefix are both ignored. The count of 6 is three entries for
    // _tpdAngle and three for _tpdDepth.
    random.SaveParameters(nullptr, "_tpdDepth");
    random.SaveParameters(&object, "");
    EXPECT_EQ(object.GetDouble("_tpdDepth_Value", 0), 2.0);
    EXPECT_EQ(object.GetDouble("_tpdDepth_MaxRatio", 0), 1.5);
    EXPECT_EQ(object.Parameters().GetCount(), 6);
}

} // namespace
