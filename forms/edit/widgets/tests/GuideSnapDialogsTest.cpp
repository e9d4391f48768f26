// The guide line properties and snapping options dialogs on real widgets:
// moving, locking, deleting and adding guides (each change marks the
// document modified), rows of guides, the count arrows, and the snapping
// switches with their enables, redraws, refusals and stored keys.

#include "forms/edit/widgets/tests/FormsFixture.h"

#include "cad/vcGuideLine.h"
#include "cad/vcGuideLineManager.h"
#include "cad/vcSnapGrid.h"
#include "forms/edit/widgets/uiGuidePropertiesDialog.h"
#include "forms/edit/widgets/uiSnappingDialog.h"
#include "forms/edit/widgets/uiSpinButton.h"
#include "resources/StringTable.h"
#include "util/ProfileSettings.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

using namespace dz::util;

namespace {

// Drives the two dialogs by typing into and clicking their real controls, then reads the outcome
// from the document, the snap settings, the view's invalid region, the message sink and the
// profile. Each fixture opens its dialog without running a modal loop, so a test can act and check
// in turn. Settings that outlive a dialog, such as the shared row count and offset, are put to
// known values first, so one test's leavings do not reach the next. A test that needs other
// starting settings sets them before it opens the dialog. The last test opens no dialog: it writes
// profile values and loads them.
struct GuideFixture : FormsFixture {
    GuideFixture() { uiGuidePropertiesDialog::SetShared(1, 1.0); }

    vcGuideLine* Vertical(double x) { return document.AddVerticalGuide(&view, {x, 0}); }
    // Clears the modified flag after the test has placed its guides and before the dialog opens,
    // so a later IsModified() tells of the dialog's work alone. The guide must therefore exist
    // before the call.
    std::unique_ptr<uiGuidePropertiesDialog> Dialog(vcGuideLine* guide)
    {
        document.SetModifiedFlag(false);
        auto dialog = std::make_unique<uiGuidePropertiesDialog>(guide, &view, &document);
        dialog->show();
        QCoreApplication::processEvents();
        return dialog;
    }
    // Sorted, so the comparisons do not rest on the order in which the manager keeps its guides. A
    // horizontal guide's x would be listed too, so the tests that use this place vertical guides.
    std::vector<double> GuideXs()
    {
        std::vector<double> xs;
        for (const auto& guide : document.GetGuideManager().GetGuides())
            xs.push_back(guide->GetPoint().x);
        std::sort(xs.begin(), xs.end());
        return xs;
    }
};

struct SnappingFixture : FormsFixture {
    // The dialog works on the installed manager itself, not on a copy made here, so a test reads
    // the effect of a click from snap.manager.
    std::unique_ptr<uiSnappingDialog> Dialog()
    {
        auto dialog = std::make_unique<uiSnappingDialog>(snap.manager, &document);
        dialog->show();
        QCoreApplication::processEvents();
        return dialog;
    }
    // Null when the control is no check box. Click() then records a failure and returns, but the
    // test body runs on.
    static QCheckBox* Box(uiSnappingDialog& dialog, int id) { return qobject_cast<QCheckBox*>(dialog.Control(id)); }
};

} // namespace

TEST_F(GuideFixture, ARowOfThreeGuidesTenApartFromAVerticalGuideAtFive)
{
    vcGuideLine* guide = Vertical(5);
    auto dialog = Dialog(guide);
    Click(dialog->Control(uiGuidePropertiesDialog::kRelative));
    EXPECT_TRUE(dialog->Control(uiGuidePropertiesDialog::kCount)->isEnabled());
    Type(dialog->Control(uiGuidePropertiesDialog::kCount), QStringLiteral("3"));
    Type(dialog->Control(uiGuidePropertiesDialog::kValue), QStringLiteral("10"));
    Click(dialog->Control(uiGuidePropertiesDialog::kCreate));
    // The count is that of the new guides: 5 + 10, 5 + 20 and 5 + 30 join the first one, which
    // stays at 5.
    EXPECT_EQ(GuideXs(), (std::vector<double>{5, 15, 25, 35}));
    // A relative row leaves the dialog on the guide it started from, unlike an absolute guide,
    // which becomes the one edited.
    EXPECT_EQ(dialog->Guide(), guide);
    EXPECT_TRUE(document.IsModified());
    // The row's values stay for the next opening.
    EXPECT_EQ(uiGuidePropertiesDialog::SharedCount(), 3);
    EXPECT_EQ(uiGuidePropertiesDialog::SharedOffset(), 10.0);
}

TEST_F(GuideFixture, AZeroOffsetIsRefusedWithItsMessage)
{
    auto dialog = Dialog(Vertical(5));
    Click(dialog->Control(uiGuidePropertiesDialog::kRelative));
    Type(dialog->Control(uiGuidePropertiesDialog::kValue), QStringLiteral("0"));
    Click(dialog->Control(uiGuidePropertiesDialog::kCreate));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, dz::resources::ResourceString(uiGuidePropertiesDialog::kZeroOffsetMessage));
    // An offset of 0 would have put the new guide on top of the old one, at 5 + 0 = 5.
    EXPECT_EQ(GuideXs(), std::vector<double>{5});
    EXPECT_FALSE(document.IsModified());
}

TEST_F(GuideFixture, MovingLockingAndAbsoluteGuidesMarkTheDocumentModified)
{
    vcGuideLine* guide = Vertical(5);
    auto dialog = Dialog(guide);
    QWidget* apply = dialog->Control(uiGuidePropertiesDialog::kApply);
    EXPECT_FALSE(apply->isEnabled());
    // A move of 0.0005 is too small to count as a change, so there is nothing to apply; the 2.5
    // from 5 to 7.5 is enough.
    Type(dialog->Control(uiGuidePropertiesDialog::kNewPosition), QStringLiteral("5.0005"));
    EXPECT_FALSE(apply->isEnabled());
    Type(dialog->Control(uiGuidePropertiesDialog::kNewPosition), QStringLiteral("7.5"));
    EXPECT_TRUE(apply->isEnabled());
    Click(apply);
    EXPECT_EQ(guide->GetPoint().x, 7.5);
    EXPECT_EQ(WindowText(dialog->Control(uiGuidePropertiesDialog::kCurrentPosition)), QStringLiteral("7.5"));
    EXPECT_TRUE(document.IsModified());

    // Cleared again so that the lock has to set the flag by itself, not inherit it from the move.
    document.SetModifiedFlag(false);
    Click(dialog->Control(uiGuidePropertiesDialog::kLocked));
    EXPECT_TRUE(guide->IsLocked());
    EXPECT_TRUE(document.IsModified());

    // An absolute guide at the current position is none; elsewhere it is
    // made (locked, as the box says) and becomes the one edited.
    document.SetModifiedFlag(false);
    Click(dialog->Control(uiGuidePropertiesDialog::kCreate));
    EXPECT_EQ(GuideXs(), std::vector<double>{7.5});
    EXPECT_FALSE(document.IsModified());
    // Without the relative switch the value is a position: the guide lands at 12, not at 7.5 + 12
    // = 19.5.
    Type(dialog->Control(uiGuidePropertiesDialog::kValue), QStringLiteral("12"));
    Click(dialog->Control(uiGuidePropertiesDialog::kCreate));
    EXPECT_EQ(GuideXs(), (std::vector<double>{7.5, 12}));
    // Fatal on failure, since the lines below would otherwise examine the old guide, which was
    // locked earlier, and pass for the wrong reason.
    ASSERT_NE(dialog->Guide(), guide);
    EXPECT_TRUE(dialog->Guide()->IsLocked());
    EXPECT_EQ(dialog->CurrentPosition(), 12.0);
    EXPECT_TRUE(document.IsModified());
}

TEST_F(GuideFixture, DeletingTheGuideEndsTheDialogWithCodeEight)
{
    vcGuideLine* guide = Vertical(5);
    // A second guide shows that the deletion takes the edited guide and leaves the others.
    Vertical(9);
    auto dialog = Dialog(guide);
    Click(dialog->Control(uiGuidePropertiesDialog::kDelete));
    EXPECT_EQ(dialog->result(), uiGuidePropertiesDialog::kDeletedResult);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(GuideXs(), std::vector<double>{9});
    // The manager no longer holds the guide, so the dialog must let go of its pointer; the test
    // does not use its own copy after the click either.
    EXPECT_EQ(dialog->Guide(), nullptr);
    EXPECT_TRUE(document.IsModified());
}

TEST_F(GuideFixture, TheCountArrowsStayWithinOneAndNineHundredNinetyNine)
{
    auto dialog = Dialog(document.AddHorizontalGuide(&view, {0, 4}));
    Click(dialog->Control(uiGuidePropertiesDialog::kRelative));
    auto* spin = static_cast<uiSpinButton*>(dialog->Control(uiGuidePropertiesDialog::kCountSpin));
    QWidget* count = dialog->Control(uiGuidePropertiesDialog::kCount);
    // The step's sign runs against the count: +1 lowers it and -1 raises it. The count starts at
    // the shared 1, so this step is held at the lower limit, and the two after it give 2 and 3.
    spin->Step(+1);  // the down arrow
    EXPECT_EQ(WindowText(count), QStringLiteral("1"));
    spin->Step(-1);
    spin->Step(-1);
    EXPECT_EQ(WindowText(count), QStringLiteral("3"));
    // A typed count beyond the limit stays as typed, and Crear names it.
    Type(count, QStringLiteral("2000"));
    Click(dialog->Control(uiGuidePropertiesDialog::kCreate));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("«Número» tiene que estar entre 1 y 999: «2000»")))
        << sink.Messages()[0].text.toStdString();
    EXPECT_EQ(WindowText(count), QStringLiteral("2000"));
    sink.Clear();
    // One step up from 2000 would be 2001, which is brought back to the upper limit. The arrows
    // correct an excessive count, while the create button refuses it.
    spin->Step(-1);
    EXPECT_EQ(WindowText(count), QStringLiteral("999"));
    // A count that is no number is named, not taken as another count.
    Type(count, QStringLiteral("abc"));
    Click(dialog->Control(uiGuidePropertiesDialog::kCreate));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("«Número» no es un número entero: «abc»"))) << sink.Messages()[0].text.toStdString();
    // Neither refused count made a guide, so the horizontal one is still alone.
    EXPECT_EQ(document.GetGuideManager().GetCount(), 1);
    // A valid count has to replace the text first, or the next press would be refused for the
    // count again.
    Type(count, QStringLiteral("1"));
    // A horizontal guide's row runs in y.
    Type(dialog->Control(uiGuidePropertiesDialog::kValue), QStringLiteral("-2"));
    Click(dialog->Control(uiGuidePropertiesDialog::kCreate));
    ASSERT_EQ(document.GetGuideManager().GetCount(), 2);
    // The offset is added to the guide's y, 4 + (-2) = 2. The new guide is read from the end of
    // the manager's list.
    EXPECT_EQ(document.GetGuideManager().GetGuides().back()->GetPoint().y, 2.0);
}

TEST_F(SnappingFixture, SwitchesActAtOnceAndEnableTheirDetails)
{
    // The base fixture switches geometry and constraints off. This test starts from the default
    // settings, where geometry is on, so that the first click turns it off.
    snap.manager.GetSettings() = vcSnapManager::Settings();
    auto dialog = Dialog();
    QCheckBox* geometry = Box(*dialog, uiSnappingDialog::kGeometry);
    Click(geometry);
    EXPECT_FALSE(snap.manager.GetSettings().geometry);
    for (int id : {uiSnappingDialog::kObjectCentres, uiSnappingDialog::kEnds, uiSnappingDialog::kMidPoints,
                   uiSnappingDialog::kArcCentres}) {
        EXPECT_FALSE(dialog->Control(id)->isEnabled());
        // The details are disabled but keep their ticks, and the manager keeps its ends setting,
        // so switching geometry off loses none of these choices.
        EXPECT_TRUE(Box(*dialog, id)->isChecked());
    }
    EXPECT_TRUE(snap.manager.GetGeomSnap().ends);

    // Unticked before the constraints go off, so that the two reasons for a disabled angle can be
    // told apart at the end.
    Click(Box(*dialog, uiSnappingDialog::kAngular));
    Click(Box(*dialog, uiSnappingDialog::kConstraints));
    for (int id : {uiSnappingDialog::kHorizontalVertical, uiSnappingDialog::kAngular, uiSnappingDialog::kLengths,
                   uiSnappingDialog::kAngle})
        EXPECT_FALSE(dialog->Control(id)->isEnabled());
    Click(Box(*dialog, uiSnappingDialog::kConstraints));
    EXPECT_TRUE(dialog->Control(uiSnappingDialog::kAngular)->isEnabled());
    // Constraints are on again but the angular box is still unticked, and that alone keeps the
    // angle disabled.
    EXPECT_FALSE(dialog->Control(uiSnappingDialog::kAngle)->isEnabled());
}

TEST_F(SnappingFixture, TheGridBoxShowsAndSnapsTheGridTogether)
{
    // Starts from a hidden grid that still snaps, a pair that the single grid box cannot show.
    vcSnapGrid::SetShared({false, true, 5.0});
    auto dialog = Dialog();
    // Opening makes snapping follow the shown state.
    EXPECT_FALSE(vcSnapGrid::Shared().snap);
    EXPECT_FALSE(dialog->Control(uiSnappingDialog::kSpacing)->isEnabled());
    // Repaints now so that the invalid region is empty, and the check after the click sees just
    // what the click invalidated.
    view.UpdateNow();
    Click(Box(*dialog, uiSnappingDialog::kGrid));
    EXPECT_EQ(vcSnapGrid::Shared(), (vcSnapGrid::Settings{true, true, 5.0}));
    EXPECT_TRUE(dialog->Control(uiSnappingDialog::kSpacing)->isEnabled());
    EXPECT_FALSE(view.InvalidRegion().isEmpty());
    // A change of 0.01 mm takes no repaint.
    view.UpdateNow();
    Type(dialog->Control(uiSnappingDialog::kSpacing), QStringLiteral("5.01"));
    // Clicking another box moves the focus out of the spacing edit, so the typed value is checked
    // after the edit has been left.
    Click(Box(*dialog, uiSnappingDialog::kCursorText));
    EXPECT_EQ(vcSnapGrid::Shared().spacing, 5.01);
    EXPECT_TRUE(view.InvalidRegion().isEmpty());
    // A spacing of 0 or less, or one beyond the drawing's reach (which no
    // project could store), leaves the grid as it was and stays as typed
    // for Aceptar to name.
    const std::pair<const char*, const char*> refused[] = {{"-2", "tiene que ser mayor que cero"},
                                                           {"2000000", "fuera del alcance del dibujo"}};
    for (const auto& [typed, words] : refused) {
        Type(dialog->Control(uiSnappingDialog::kSpacing), QString::fromLatin1(typed));
        Click(Box(*dialog, uiSnappingDialog::kCursorText));
        EXPECT_EQ(vcSnapGrid::Shared().spacing, 5.01) << typed;
        EXPECT_EQ(WindowText(dialog->Control(uiSnappingDialog::kSpacing)), QString::fromLatin1(typed));
        // Cleared just before Aceptar, so the single message counted below comes from that press
        // and not from the pass before.
        sink.Clear();
        Click(dialog->Control(uiSnappingDialog::IDOK));
        ASSERT_EQ(sink.Messages().size(), 1u) << typed;
        EXPECT_TRUE(sink.Messages()[0].text.contains(QString::fromUtf8(words))) << typed;
        // The result is 0 while a dialog has not ended, so the refusal keeps it open and the next
        // pass can type into it.
        EXPECT_EQ(dialog->result(), 0) << typed;
    }
}

TEST_F(SnappingFixture, AnAngleStepAboveNinetyIsRefusedAndAceptarStoresWithAPoint)
{
    // Set before the dialog opens, because its fields are filled with the program's format: 15
    // shows as "15,0". The base fixture's destructor puts the earlier format back.
    LocaleNumberFormat::SetProgram(LocaleNumberFormat(QLocale(QLocale::Spanish, QLocale::Spain)));
    snap.manager.GetSettings() = vcSnapManager::Settings();
    auto dialog = Dialog();
    QWidget* angle = dialog->Control(uiSnappingDialog::kAngle);
    EXPECT_EQ(WindowText(angle), QStringLiteral("15,0"));
    Type(angle, QStringLiteral("90,5"));
    Click(Box(*dialog, uiSnappingDialog::kCursorText));
    EXPECT_EQ(snap.manager.GetSettings().constraintAngle, 15.0);
    EXPECT_EQ(WindowText(angle), QStringLiteral("90,5"));
    Click(dialog->Control(uiSnappingDialog::IDOK));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("tiene que estar entre 0,0 y 90,0: «90,5»")))
        << sink.Messages()[0].text.toStdString();
    EXPECT_EQ(dialog->result(), 0);
    // The limit itself is allowed: 90 passes where 90,5 did not.
    Type(angle, QStringLiteral("90"));
    // The grid goes on first, since the spacing box is disabled while the grid is hidden.
    Click(Box(*dialog, uiSnappingDialog::kGrid));
    Type(dialog->Control(uiSnappingDialog::kSpacing), QStringLiteral("2,5"));
    Click(dialog->Control(uiSnappingDialog::IDOK));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(snap.manager.GetSettings().constraintAngle, 90.0);
    // The fallback "absent" lets a key that was never written show up as such in a failed
    // comparison.
    const auto stored = [](const char* section, const char* key) {
        return GetProfileStringValue(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("absent"));
    };
    // Stored with a point and ten decimals although the dialog shows a comma, so the profile reads
    // the same under another locale.
    EXPECT_EQ(stored("vcSnapManager", "vcSM_ConstraintAngle"), QStringLiteral("90.0000000000"));
    EXPECT_EQ(stored("vcSnapGrid", "vcSnapGridSpacingMM"), QStringLiteral("2.5000000000"));
    EXPECT_TRUE(GetProfileBool(QStringLiteral("vcSnapGrid"), QStringLiteral("vcSnapGridVisible"), false));
    // The fallback 0 differs from the expected 1, so a missing key fails here; the switches read
    // with a false fallback work the same way.
    EXPECT_EQ(GetProfileIntValue(QStringLiteral("vcGeomSnap"), QStringLiteral("vcGSM_Version"), 0), 1);
    EXPECT_TRUE(GetProfileBool(QStringLiteral("vcGuideManager"), QStringLiteral("vcGLM_GuidesVisible"), false));
    EXPECT_EQ(GetProfileIntValue(QStringLiteral("vcSnapManager"), QStringLiteral("vcSM_Version"), 0), 1);
}

TEST(SnapSettings, ProfileValuesOutOfRangeTakeTheDefaults)
{
    ScopedTestProfile profile;
    const std::pair<const char*, double> angles[] = {{"nan", 15.0}, {"-5", 15.0}, {"120", 15.0}, {"45", 45.0}};
    for (const auto& [text, expected] : angles) {
        WriteProfileStringValue(QStringLiteral("vcSnapManager"), QStringLiteral("vcSM_ConstraintAngle"),
                                QString::fromLatin1(text));
        // A new manager for each text, so no angle carries over from the pass before. The 45 row
        // shows that the profile is really read, as the default alone would satisfy the others.
        vcSnapManager manager;
        manager.LoadSettings();
        EXPECT_EQ(manager.GetSettings().constraintAngle, expected) << text;
    }
    SnapGridSettingsGuard grid;
    TestDocumentHost host;
    for (const char* text : {"0", "-1", "inf"}) {
        // Puts 3.0 in first, so the default found afterwards must come from LoadSettings() and not
        // from an earlier pass.
        vcSnapGrid::SetShared({false, false, 3.0});
        WriteProfileStringValue(QStringLiteral("vcSnapGrid"), QStringLiteral("vcSnapGridSpacingMM"),
                                QString::fromLatin1(text));
        vcSnapGrid::LoadSettings();
        EXPECT_EQ(vcSnapGrid::Shared().spacing, vcSnapGrid::kDefaultSpacingMM) << text;
    }
}
