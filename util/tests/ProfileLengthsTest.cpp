// Lengths kept in the profile with their units: read in a job of the other
// units they come back as the same physical length, converted by exactly
// 25.4; an entry never written keeps the current value; an entry written
// before it carried a units mark is taken in the units its caller names.
// Run under a comma-decimal locale.

#include "util/JobUnitLengths.h"
#include "util/MetricUnits.h"
#include "util/ProfileLengths.h"
#include "util/ProfileSettings.h"
#include "tests/support/TempFolder.h"
#include "util/tests/SpanishLocale.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dz::util;

namespace {

class ProfileLengths : public SpanishLocale {
protected:
    ~ProfileLengths() override { SetMetricUnitsSource(std::move(previous_)); }
    void InJob(bool metric)
    {
        const auto previous = SetMetricUnitsSource([metric] { return metric; });
        if (!previous_)
            previous_ = previous;
    }

    ScopedTestProfile profile;

private:
    std::function<bool()> previous_;
};

const QString kSection = QStringLiteral("uiProfileMachineForm");

TEST_F(ProfileLengths, ALengthReadInTheOtherUnitsIsTheSamePhysicalLength)
{
    struct Case {
        bool writtenMetric;
        double written;
        bool readMetric;
        double read;
    };
    const Case cases[] = {
        {true, 25.0, false, 25.0 / 25.4},
        {false, 1.0, true, 25.4},
        {true, 12.5, true, 12.5},
        {false, 0.125, false, 0.125},
    };
    for (const Case& c : cases) {
        InJob(c.writtenMetric);
        WriteProfileLength(kSection, QStringLiteral("CutDepth"), c.written);
        InJob(c.readMetric);
        EXPECT_DOUBLE_EQ(GetProfileLength(kSection, QStringLiteral("CutDepth"), -1.0), c.read)
            << c.written << (c.writtenMetric ? " mm" : " in");
    }
}

TEST_F(ProfileLengths, AMillimetreLengthCarriedThroughAnInchJobComesBackAsItWas)
{
    InJob(true);
    WriteProfileLength(kSection, QStringLiteral("LeadLength"), 25.0);
    InJob(false);
    WriteProfileLength(kSection, QStringLiteral("LeadLength"),
                       GetProfileLength(kSection, QStringLiteral("LeadLength"), 0.0));
    InJob(true);
    // Ten decimals of an inch: within 25.4e-10 mm, not rounded to 25.4.
    EXPECT_NEAR(GetProfileLength(kSection, QStringLiteral("LeadLength"), 0.0), 25.0, 1e-8);
}

TEST_F(ProfileLengths, EntriesNeverWrittenOrWithoutTheirMark)
{
    InJob(false);
    // Never written: the current value, already in the job's units.
    EXPECT_EQ(GetProfileLength(kSection, QStringLiteral("Absent"), 0.5), 0.5);
    // Not a number: the current value.
    WriteProfileStringValue(kSection, QStringLiteral("Junk"), QStringLiteral("abc"));
    EXPECT_EQ(GetProfileLength(kSection, QStringLiteral("Junk"), 0.5), 0.5);
    // Written without a mark: millimetres, unless the caller names inches.
    WriteProfileDouble(kSection, QStringLiteral("Unmarked"), 50.8);
    EXPECT_DOUBLE_EQ(GetProfileLength(kSection, QStringLiteral("Unmarked"), 0.0), 2.0);
    EXPECT_DOUBLE_EQ(GetProfileLength(kSection, QStringLiteral("Unmarked"), 0.0, false), 50.8);
}

TEST_F(ProfileLengths, MillimetresInTheJobsUnits)
{
    InJob(true);
    EXPECT_EQ(MillimetresInJobUnits(12.0), 12.0);
    InJob(false);
    EXPECT_EQ(MillimetresInJobUnits(12.0), 12.0 / 25.4);
    EXPECT_EQ(LengthInJobUnits(0.5, false), 0.5);
}

} // namespace
