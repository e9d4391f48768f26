// Guide lines, their manager and the snap grid: angles and kinds, stored
// forms against bytes built by hand, older and wrong versions, bad values,
// and the grid's shared settings (a load changes them only when applied).

#include "cad/vcGuideLine.h"
#include "cad/vcGuideLineManager.h"
#include "cad/tests/support/SnapGridSettingsGuard.h"
#include "cad/vcSnapGrid.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SampleGuid.h"
#include "tests/support/TempFolder.h"
#include "util/GuidFunctions.h"
#include "util/MetricUnits.h"
#include "util/ProfileSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace dz::util;

namespace {

// A GUID's first three fields are stored low byte first and its last eight bytes in order:
// 0x11223344 becomes 44 33 22 11, 0x5566 becomes 66 55 and 0x7788 becomes 88 77.
const QByteArray kSampleGuidBytes =
    ByteBuilder().raw({0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77, 1, 2, 3, 4, 5, 6, 7, 8});

// Loads one object and gives back the text of the exception. Asking for CObject lets one helper
// serve the different classes, as the bytes themselves name the class to create. A load that
// succeeds yields a text no error has, so the caller's comparison fails visibly.
std::string ThrownText(const QByteArray& bytes)
{
    try {
        CMemFile file(bytes);
        CArchive ar(file, CArchive::load);
        ar.ReadOwnedObject(RUNTIME_CLASS(CObject));
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

TEST(GuideLine, SetAngleGivesKindAndDirection)
{
    struct Case {
        double angle;
        double stored;
        std::int32_t kind;
    };
    // A negative angle gets one turn added: -90 becomes 270, but -400 would still be -40 and ends
    // as 0. Above 360 the result is also 0, so 360.5 does not wrap to 0.5. 360 itself is kept and
    // counts as angled, not horizontal. Around an axis the kind tolerates about 0.01 degree, while
    // the angle stays as given: 90.009 is vertical, 90.011 is not.
    const Case cases[] = {
        {0, 0, vcGuideLine::kHorizontal},       {180, 180, vcGuideLine::kHorizontal},
        {-90, 270, vcGuideLine::kVertical},     {360.5, 0, vcGuideLine::kHorizontal},
        {90.009, 90.009, vcGuideLine::kVertical}, {90.011, 90.011, vcGuideLine::kAngled},
        {269.995, 269.995, vcGuideLine::kVertical}, {360, 360, vcGuideLine::kAngled},
        {-400, 0, vcGuideLine::kHorizontal},    {45, 45, vcGuideLine::kAngled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        vcGuideLine guide(1, 2, c.angle);
        EXPECT_EQ(guide.GetAngle(), c.stored);
        EXPECT_EQ(guide.GetKind(), c.kind);
    }
    const vcGuideLine angled(0, 0, 30);
    EXPECT_DOUBLE_EQ(angled.GetDirection().x, std::cos(30 * 0.017453292519943295));
    EXPECT_DOUBLE_EQ(angled.GetDirection().y, 0.5);
    // On the axes the direction follows the kind, not the cosine: 180 degrees gives (1, 0), the
    // same as 0 degrees, where the cosine would give -1.
    EXPECT_EQ(vcGuideLine(0, 0, 90).GetDirection(), gePoint2(0, 1));
    EXPECT_EQ(vcGuideLine(0, 0, 180).GetDirection(), gePoint2(1, 0));
}

TEST(GuideLine, Version2BytesAndVersion1Reads)
{
    // The generator must be in place before the guide is made, or its id would be random and the
    // bytes below could not be predicted.
    const ScopedUuidGenerator ids([] { return SampleGuid(); });
    vcGuideLine guide(12.5, -3, 90);
    guide.SetLocked(true);
    // After the version come the point, the direction, the angle, the kind (1 is vertical), the
    // lock byte and the id. The direction (0, 1) is stored although it follows from the angle, so
    // both must agree here.
    const QByteArray expected = ByteBuilder()
                                    .newClass("vcGuideLine")
                                    .i32(2)
                                    .f64(12.5)
                                    .f64(-3)
                                    .f64(0)
                                    .f64(1)
                                    .f64(90)
                                    .i32(1)
                                    .u8(1)
                                    .raw(kSampleGuidBytes);
    EXPECT_EQ(StoreObject(guide), expected);
    const auto back = LoadObject<vcGuideLine>(expected);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsLocked());
    EXPECT_EQ(back->GetId(), SampleGuid());
    EXPECT_EQ(back->GetKind(), vcGuideLine::kVertical);

    // Version 1 ends after the kind: unlocked, with a new id.
    GUID fresh = SampleGuid();
    // The outer generator is still in scope, so the new id has to differ from the sample one;
    // otherwise the check on the old guide's id could not tell which generator supplied it.
    fresh.Data1 = 99;
    const ScopedUuidGenerator newIds([fresh] { return fresh; });
    const QByteArray v1 = ByteBuilder().newClass("vcGuideLine").i32(1).f64(0).f64(7).f64(1).f64(0).f64(0).i32(2);
    const auto old = LoadObject<vcGuideLine>(v1);
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->IsLocked());
    EXPECT_EQ(old->GetId(), fresh);
    EXPECT_EQ(old->GetPoint(), gePoint2(0, 7));
}

TEST(GuideLine, RefusesWrongVersionsAndBadValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The bytes stop right after the version number. The version must therefore be checked before
    // anything more is read, or the text would be that of a read past the end. Guides go up to
    // version 2, the manager and the grid to 1.
    EXPECT_EQ(ThrownText(ByteBuilder().newClass("vcGuideLine").i32(3)), "vcGuideLine::Serialize - wrong version");
    EXPECT_EQ(ThrownText(ByteBuilder().newClass("vcGuideLineManager").i32(2)),
              "vcGuideLineManager::Serialize - wrong version");
    EXPECT_EQ(ThrownText(ByteBuilder().newClass("vcSnapGrid").i32(2)), "vcSnapGrid::Serialize - wrong version");
    // These records are complete and wrong in a single value, so the refusal comes from checking
    // that value and not from running out of bytes.
    const QByteArray nanPoint = ByteBuilder().newClass("vcGuideLine").i32(1).f64(nan).f64(0).f64(1).f64(0).f64(0).i32(2);
    const QByteArray badKind = ByteBuilder().newClass("vcGuideLine").i32(1).f64(0).f64(0).f64(1).f64(0).f64(0).i32(4);
    const QByteArray nanSpacing = ByteBuilder().newClass("vcSnapGrid").i32(1).u8(1).u8(1).f64(nan);
    for (const QByteArray& bytes : {nanPoint, badKind, nanSpacing}) {
        CMemFile file(bytes);
        CArchive ar(file, CArchive::load);
        EXPECT_THROW(ar.ReadOwnedObject(RUNTIME_CLASS(CObject)), ArchiveException);
    }
    // A count beyond the bytes left.
    CMemFile file(ByteBuilder().newClass("vcGuideLineManager").i32(1).u8(1).i32(1000).bytes());
    CArchive ar(file, CArchive::load);
    EXPECT_THROW(ar.ReadOwned<vcGuideLineManager>(), ArchiveException);
}

TEST(GuideLineManager, StoresItsGuidesAndReadsThemBack)
{
    // A new manager takes its visible switch from the profile, so the test needs a profile of its
    // own for the default to show.
    const ScopedTestProfile profile;
    const ScopedUuidGenerator ids([] { return SampleGuid(); });
    vcGuideLineManager manager;
    EXPECT_TRUE(manager.IsVisible());
    manager.SetVisible(false);
    manager.Add(std::make_unique<vcGuideLine>(0, 5, 0));
    manager.Add(std::make_unique<vcGuideLine>(3, 0, 90));
    // Builds a guide's bytes without the class header, because only the first guide of an archive
    // carries the class name.
    const auto guideBytes = [](double x, double y, double dx, double dy, double angle, std::int32_t kind) {
        return ByteBuilder().i32(2).f64(x).f64(y).f64(dx).f64(dy).f64(angle).i32(kind).u8(0).raw(kSampleGuidBytes);
    };
    // The second guide refers back to its class by the tag 0x8000 | 3. The archive numbers classes
    // and objects together from 1: the manager's class is 1, the manager 2, the guide's class 3.
    const QByteArray expected = ByteBuilder()
                                    .newClass("vcGuideLineManager")
                                    .i32(1)
                                    .u8(0)
                                    .i32(2)
                                    .newClass("vcGuideLine")
                                    .raw(guideBytes(0, 5, 1, 0, 0, 2))
                                    .u16(0x8000 | 3)
                                    .raw(guideBytes(3, 0, 0, 1, 90, 1));
    EXPECT_EQ(StoreObject(manager), expected);

    const auto back = LoadObject<vcGuideLineManager>(expected);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetCount(), 2);
    EXPECT_FALSE(back->IsVisible());
    EXPECT_EQ(back->GetGuides().back()->GetKind(), vcGuideLine::kVertical);
    // The manager owns its guides, so a guide to be removed is named by the plain pointer from its
    // list. A pointer it does not hold, such as null, gives false and leaves the list alone.
    EXPECT_TRUE(manager.Remove(manager.GetGuides().front().get()));
    EXPECT_FALSE(manager.Remove(nullptr));
    EXPECT_EQ(manager.GetCount(), 1);
    manager.RemoveAll();
    EXPECT_EQ(manager.GetCount(), 0);
}

TEST(GuideLineManager, VisibleSwitchComesFromTheProfile)
{
    const ScopedTestProfile profile;
    vcGuideLineManager shown;
    shown.SetVisible(false);
    shown.SaveSettings();
    EXPECT_EQ(GetProfileIntValue(QStringLiteral("vcGuideManager"), QStringLiteral("vcGLM_Version"), 0), 1);
    // No load call is needed: the constructor itself reads the switch saved above.
    const vcGuideLineManager next;
    EXPECT_FALSE(next.IsVisible());
}

TEST(SnapGrid, StoresTheSharedSettingsAndLoadsIntoThemOnlyWhenApplied)
{
    // The settings are static and outlive a single test, so changes made here would otherwise
    // reach the tests that run later.
    const SnapGridSettingsGuard guard;
    vcSnapGrid::SetShared({true, false, 2.5});
    const vcSnapGrid grid;
    const QByteArray expected = ByteBuilder().newClass("vcSnapGrid").i32(1).u8(1).u8(0).f64(2.5);
    EXPECT_EQ(StoreObject(grid), expected);

    // The loaded values differ from the shared ones in all three fields, so a load that wrote any
    // of them through before ApplyLoaded would be noticed.
    const auto read = LoadObject<vcSnapGrid>(ByteBuilder().newClass("vcSnapGrid").i32(1).u8(0).u8(1).f64(10));
    ASSERT_TRUE(read);
    EXPECT_EQ(vcSnapGrid::Shared(), (vcSnapGrid::Settings{true, false, 2.5}));
    read->ApplyLoaded();
    EXPECT_EQ(vcSnapGrid::Shared(), (vcSnapGrid::Settings{false, true, 10}));
    EXPECT_TRUE(vcSnapGrid::IsSnapActive());
    // Only the spacing changes here; the flags that made snapping active a line earlier remain
    // set, so a spacing of 0 alone turns it off.
    vcSnapGrid::SetSpacing(0);
    EXPECT_FALSE(vcSnapGrid::IsSnapActive());
}

TEST(SnapGrid, ADocumentsGridGetsItsDefaultSpacingThenTheProfile)
{
    const SnapGridSettingsGuard guard;
    const ScopedTestProfile profile;
    struct Case {
        bool metric;
        double spacing;
    };
    for (const Case c : {Case{true, 5.0}, Case{false, 0.25}}) {
        const auto previous = SetMetricUnitsSource([c] { return c.metric; });
        // Without this reset the 5.0 of the metric pass would count as a spacing already set and
        // survive into the inch pass, which expects 0.25.
        vcSnapGrid::SetShared({});
        vcSnapGrid::ForDocument();
        EXPECT_EQ(vcSnapGrid::Shared().spacing, c.spacing);
        SetMetricUnitsSource(previous);
    }
    // The spacing key follows the units; a spacing already set stays as the
    // default of a missing key.
    WriteProfileDouble(QStringLiteral("vcSnapGrid"), QStringLiteral("vcSnapGridSpacingMM"), 2.0);
    // The stored 2.0 wins over the 7.0 already set, since the key for millimetres exists.
    vcSnapGrid::SetShared({false, false, 7.0});
    vcSnapGrid::ForDocument();
    EXPECT_EQ(vcSnapGrid::Shared().spacing, 2.0);
    // No inch key exists yet, so the 2.0 now in use stays as it is and is not converted between
    // units.
    const auto inches = SetMetricUnitsSource([] { return false; });
    vcSnapGrid::ForDocument();
    EXPECT_EQ(vcSnapGrid::Shared().spacing, 2.0);
    // Saving writes only the key of the current units: the inch key becomes 0.5 while the
    // millimetre key keeps 2.0.
    vcSnapGrid::SetShared({true, true, 0.5});
    vcSnapGrid::SaveSettings();
    EXPECT_EQ(GetProfileDouble(QStringLiteral("vcSnapGrid"), QStringLiteral("vcSnapGridSpacingInches"), 0), 0.5);
    EXPECT_EQ(GetProfileDouble(QStringLiteral("vcSnapGrid"), QStringLiteral("vcSnapGridSpacingMM"), 0), 2.0);
    SetMetricUnitsSource(inches);
}

} // namespace
