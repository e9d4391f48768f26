// The profile form, its option pages and the tab placement form: dropped
// vectors counted in message 229, an open vector with climb cutting every
// vector reversed, names up to 98 then none, a typed -3 taken as 3, the
// spiral ramp after a lead-in, what is typed on an option page kept while
// other pages are shown, tabs placed by spacing and by number, the
// tab tool current while the tab form is open, and the profile
// form's state (the GUID above all) coming back from the tab form.

#include "cad/vcCadContour.h"
#include "forms/edit/vcToolpathTabTool.h"
#include "forms/toolpath/core/uiProfileCalculation.h"
#include "forms/toolpath/core/uiToolpathDialogData.h"
#include "forms/toolpath/tests/FormTestSupport.h"
#include "machining/mcToolpath.h"
#include "forms/toolpath/uiProfileAdvancedTabs.h"
#include "forms/toolpath/uiProfileLeadsPage.h"
#include "forms/toolpath/uiProfileMachineForm.h"
#include "forms/toolpath/uiProfileRampingPage.h"
#include "forms/toolpath/uiProfileTabsPage.h"
#include "forms/toolpath/uiTabForm.h"
#include "machining/mcMoveList.h"
#include "machining/mcProfileToolpathData.h"
#include "util/GuidFunctions.h"
#include "resources/StringTable.h"
#include "util/ProfileSettings.h"

#include <QLineEdit>
#include <QAbstractButton>
#include <QTest>

namespace {

// Works the profile form, its option pages and the tab form with clicks and keystrokes, and calls
// the profile calculation directly where no form is needed. Typed values pass from the controls
// into the form's records and from there into the calculation, whose toolpath lands in the
// document's manager under the id that the record keeps. Records are reached by reference, so a
// test can plant values before a page is shown. When one form gives way to the other, the form
// host holds the replacement until the test creates it.
class ProfileFixture : public ProjectFixture {
protected:
    // Tests here press Calculate and then go on reading or pressing the same form, so it has to
    // stay open afterwards.
    ProfileFixture() { dz::util::WriteProfileBool(QStringLiteral("AppDefaults"), QStringLiteral("SwapTo3dWhenCalcToolpath"), false); }
    // Takes the form over, creates its window and hands it back with its own type, so members of
    // the profile form or the tab form can be used without a cast.
    template <class Form>
    std::unique_ptr<Form> Open(std::unique_ptr<Form> form)
    {
        EXPECT_TRUE(form->Create(nullptr));
        return form;
    }
    // Takes the controls and not a form, because each option page has controls of its own. The old
    // text is selected so that the keys replace it, and the unchecked cast needs the id of a line
    // edit.
    static void Type(const uiFormControls& controls, int id, const QString& text)
    {
        auto* edit = static_cast<QLineEdit*>(controls.Find(id));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static void Click(const uiFormControls& controls, int id)
    {
        QTest::mouseClick(controls.FindButton(id), Qt::LeftButton);
    }
};

} // namespace

// Four vectors are selected, three rectangles and one open line. One open and no duplicates leave
// 4 - 1 - 0 = 3, and the whole text is compared so that each number is known to stand in its own
// place.
TEST_F(ProfileFixture, DroppedVectorsAreCountedInTheWholeMessage)
{
    for (int i = 0; i < 3; ++i)
        AddRectangle(10 + 30 * i, 10, 20, 20);
    Add(OpenContour({{0, 50}, {100, 50}}));
    uiProfileRecords records;
    records.profile.CutDepth = 1.0;
    const auto tool = MakeEndMill(3);
    // A result is still expected: the unsuitable vector is left out and the three rectangles are
    // cut.
    ASSERT_NE(uiProfileCalculation::CalculateToolpath(&document, FormFeedback(), records, mcToolpathPosData(), tool.get(), false), nullptr);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              QStringLiteral("<h2><font color='maroon'>Ignorando vectores inadecuados...</font></h2><br><hr><br>\n"
                             "La selección contiene:\n\n   1 vector/es abierto/s\n   0 vector/es duplicado/s\n\n"
                             "Quedan 3 vectores"));
    // Only open vectors: all kept, no message.
    document.ToolpathManager().RemoveAllToolpaths();
    // The rectangles have to leave the selection as well. An open vector is dropped when closed
    // ones are selected with it, and the second half needs open ones alone.
    document.GetSelection().Clear();
    messages.Clear();
    Add(OpenContour({{0, 80}, {100, 80}}));
    Add(OpenContour({{0, 90}, {100, 90}}));
    ASSERT_NE(uiProfileCalculation::CalculateToolpath(&document, FormFeedback(), records, mcToolpathPosData(), tool.get(), false), nullptr);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ProfileFixture, AnOpenVectorOnTheLineWithClimbCutsEveryVectorReversed)
{
    // Keeps the object so that its own start point can be compared at the end.
    vcCadObject* line = Add(OpenContour({{10, 10}, {60, 10}}));
    uiProfileRecords records;
    records.profile.CutDepth = 1.0;
    records.profile.ProfileType = mcProfileToolpathData::kOnTheLine;
    records.profile.CutDirection = 0;
    // With the vectors' own start points the toolpath turns only closed
    // contours for the direction: the open one runs as the form left it.
    records.profile.KeepStartPoints = true;
    const auto tool = MakeEndMill(3);
    mcToolpath* made = uiProfileCalculation::CalculateToolpath(&document, UnattendedFeedback(), records, mcToolpathPosData(), tool.get(), false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetString(QStringLiteral("ToolpathType"), QString()), QStringLiteral("Profile On"));
    // The first feed starts at the line's end.
    for (mcMoveWalk walk(made->MoveBytes()); !walk.AtEnd(); walk.Next()) {
        // Moves before the first feed are passed over, and the break ends the walk there. The line
        // was drawn from x 10 to x 60, so a reversed cut feeds from 60 to 10; both are exact as
        // floats.
        if (walk.Type() == MoveFeed) {
            EXPECT_EQ(walk.Start().x, 60.0f);
            EXPECT_EQ(walk.End().x, 10.0f);
            break;
        }
    }
    // The vector itself keeps its direction.
    EXPECT_EQ(static_cast<vcCadContour*>(line)->GetStartPoint(), gePoint2(10, 10));
}

TEST_F(ProfileFixture, NamesAreProposedUpTo98AndThenNone)
{
    for (int i = 1; i <= 98; ++i) {
        auto toolpath = std::make_unique<mcToolpath>();
        toolpath->SetName(QStringLiteral("Perfil %1").arg(i));
        document.ToolpathManager().AddToolpath(toolpath);
    }
    EXPECT_EQ(uiProfileMachineForm(OpenDocument()).Records().profile.ToolpathName, QStringLiteral("Perfil 98"));
    EXPECT_TRUE(uiProfileMachineForm(OpenDocument()).Records().profile.ToolpathName.isEmpty());
}

// The sign is dropped between the control and the record: -3 in the box gives 3.0 in the record,
// and the calculation goes ahead instead of being refused.
TEST_F(ProfileFixture, ATypedCutDepthOfMinusThreeIsTakenAsThree)
{
    AddRectangle(10, 10, 40, 40);
    auto form = Open(std::make_unique<uiProfileMachineForm>(OpenDocument()));
    form->SetTool(MakeEndMill(3));
    Type(form->Controls(), uiProfileMachineForm::kCutDepth, QStringLiteral("-3"));
    Click(form->Controls(), uiProfileMachineForm::kOk);
    EXPECT_EQ(form->Records().profile.CutDepth, 3.0);
    ASSERT_EQ(document.ToolpathManager().GetCount(), 1);
    // The record takes the id of the toolpath just made, which is how a later Calculate knows what
    // to replace.
    EXPECT_EQ(document.ToolpathManager().GetToolpath(0)->GetId(), form->Records().profile.ToolpathId);
}

TEST_F(ProfileFixture, ASpiralRampAfterALeadInIsShownAndReadAsZigZag)
{
    auto form = Open(std::make_unique<uiProfileMachineForm>(OpenDocument()));
    form->show();
    uiProfileAdvancedTabs* pages = form->Pages();
    ASSERT_EQ(pages->PageCount(), 4);
    // Pages are reached by position and not by template number. 382 stands before 381, so the
    // leads are at index 2 and the ramping at index 3; sorting the templates would break the
    // indexes used below.
    EXPECT_EQ(pages->Templates(), (std::vector<int>{379, 380, 382, 381}));
    pages->setCurrentIndex(2);
    Click(pages->Page(2)->Controls(), uiProfileLeadsPage::kLeadIn);
    // Read straight after the click, without ReadControls: ticking the box has already reached the
    // record.
    EXPECT_TRUE(form->Records().leads.DoLeadIn);
    // A spiral stored with a ramp on the lead-in.
    form->Records().ramping.DoRamping = true;
    // Written into the record directly, because the page does not offer a spiral once there is a
    // lead-in. This is how stored settings can still bring the combination.
    form->Records().ramping.RampingType = mcRampingData::kSpiral;
    form->Records().ramping.RampOnLeadIn = true;
    // The planted values reach the controls as the page is shown, so this has to follow the
    // assignments.
    pages->setCurrentIndex(3);
    const uiFormControls& ramping = pages->Page(3)->Controls();
    EXPECT_TRUE(ramping.IsChecked(uiProfileRampingPage::kZigZag));
    EXPECT_FALSE(ramping.IsEnabled(uiProfileRampingPage::kSpiral));
    form->ReadControls();
    // Reading the controls stores what the page showed in place of the spiral, though nothing on
    // that page was clicked.
    EXPECT_EQ(form->Records().ramping.RampingType, mcRampingData::kZigZag);
    // The lead-in off: reading the page clears RampOnLeadIn.
    pages->setCurrentIndex(2);
    // The box is a toggle: the first click ticked it and this one clears it.
    Click(pages->Page(2)->Controls(), uiProfileLeadsPage::kLeadIn);
    form->ReadControls();
    EXPECT_FALSE(form->Records().leads.DoLeadIn);
    EXPECT_FALSE(form->Records().ramping.RampOnLeadIn);
}

TEST_F(ProfileFixture, WhatIsTypedOnAnOptionPageStaysWhileOtherPagesAreShown)
{
    auto form = Open(std::make_unique<uiProfileMachineForm>(OpenDocument()));
    form->show();
    uiProfileAdvancedTabs* pages = form->Pages();
    // Both references are used across the page changes below, so a page has to keep its controls
    // while it is hidden.
    const uiFormControls& tabs = pages->Page(0)->Controls();
    const uiFormControls& ramping = pages->Page(3)->Controls();
    pages->setCurrentIndex(0);
    Click(tabs, uiProfileTabsPage::kUseTabs);
    Type(tabs, uiProfileTabsPage::kLength, QStringLiteral("5"));
    pages->setCurrentIndex(3);
    Click(ramping, uiProfileRampingPage::kRamping);
    Type(ramping, uiProfileRampingPage::kDistance, QStringLiteral("7"));
    // Passes over a page that was not edited, so that both edited pages are hidden at the same
    // time before they are looked at again.
    pages->setCurrentIndex(1);
    pages->setCurrentIndex(0);
    EXPECT_EQ(tabs.Number(uiProfileTabsPage::kLength), 5.0);
    pages->setCurrentIndex(3);
    EXPECT_EQ(ramping.Number(uiProfileRampingPage::kDistance), 7.0);
    // The values are in the records too, although the test has not called ReadControls.
    EXPECT_EQ(form->Records().profile.TabLength, 5.0);
    EXPECT_EQ(form->Records().ramping.RampingDistance, 7.0);
}

// A square of 40 has an outline of 160, so a spacing of 10 alone would give 16 tabs. Setting the
// least and the most number both to 7 forces the count to 7 whatever the spacing gives.
TEST_F(ProfileFixture, TabsArePlacedBySpacingOrByNumberWhileTheTabToolIsCurrent)
{
    vcCadObject* square = AddRectangle(10, 10, 40, 40);
    auto form = Open(std::make_unique<uiTabForm>(OpenDocument()));
    form->show();
    // The interactive tab tool is current while the form is open.
    EXPECT_TRUE(document.IsCurrentTool(QStringLiteral("vcToolpathTabTool")));
    Click(form->Controls(), uiTabForm::kByDistance);
    Type(form->Controls(), uiTabForm::kDistance, QStringLiteral("10"));
    Type(form->Controls(), uiTabForm::kMinTabs, QStringLiteral("7"));
    Type(form->Controls(), uiTabForm::kMaxTabs, QStringLiteral("7"));
    Click(form->Controls(), uiTabForm::kAddTabs);
    EXPECT_EQ(static_cast<vcCadContour*>(square)->GetTabCount(), 7);
    Click(form->Controls(), uiTabForm::kByNumber);
    Type(form->Controls(), uiTabForm::kNumTabs, QStringLiteral("2"));
    Click(form->Controls(), uiTabForm::kAddTabs);
    // Adding replaces the tabs that are there: 2 are left, not 7 + 2 = 9.
    EXPECT_EQ(static_cast<vcCadContour*>(square)->GetTabCount(), 2);
    Click(form->Controls(), uiTabForm::kRemoveAll);
    EXPECT_EQ(static_cast<vcCadContour*>(square)->GetTabCount(), 0);
    // Closing without the profile form's state closes; the select tool
    // comes back once the form goes.
    Click(form->Controls(), uiTabForm::IDCANCEL);
    EXPECT_EQ(formHost.closes, 1);
    // The tool changes back when the form is destroyed and not when it asks to be closed, so the
    // form has to go before the check.
    form.reset();
    EXPECT_TRUE(document.IsCurrentTool(QStringLiteral("vcSelectTool")));
}

// Follows one state through three forms: the profile form gives it to the tab form, which gives it
// to a new profile form. The depth of 2.5, the tab number of 4, the name and the id each have to
// arrive.
TEST_F(ProfileFixture, TheWayThroughTheTabFormKeepsTheFormsStateAndItsGuid)
{
    AddRectangle(10, 10, 40, 40);
    auto form = Open(std::make_unique<uiProfileMachineForm>(OpenDocument()));
    form->SetTool(MakeEndMill(3));
    Type(form->Controls(), uiProfileMachineForm::kCutDepth, QStringLiteral("2.5"));
    // Calculates once first, so that there is an id to lose on the way.
    Click(form->Controls(), uiProfileMachineForm::kOk);
    const GUID id = form->Records().profile.ToolpathId;
    // A nil id would make the later comparisons pass without proving anything.
    ASSERT_FALSE(dz::util::IsNilUuid(id));
    const QString name = form->Records().profile.ToolpathName;

    form->OnEditTabs();
    // The tool went along with the state, so the form left behind no longer has one.
    EXPECT_EQ(form->Tool(), nullptr);
    ASSERT_NE(formHost.replacement, nullptr);
    EXPECT_EQ(formHost.replacementPlace, (std::vector<int>{275, 347, 275}));
    // Moving it out leaves the host's slot empty, so the replacement found after the tab form is
    // cancelled can only be the one that form put there.
    std::unique_ptr<utTaskPanelDlg> tabs = std::move(formHost.replacement);
    auto* tabForm = dynamic_cast<uiTabForm*>(tabs.get());
    ASSERT_NE(tabForm, nullptr);
    // The host only holds the replacement, so the test has to create the window itself.
    ASSERT_TRUE(tabForm->Create(nullptr));
    Type(tabForm->Controls(), uiTabForm::kNumTabs, QStringLiteral("4"));
    Click(tabForm->Controls(), uiTabForm::kAddTabs);
    // Here the tab form carries the profile form's state, so Cancel leads back to a profile form;
    // opened without it, as in the test above, it just closes.
    Click(tabForm->Controls(), uiTabForm::IDCANCEL);

    ASSERT_NE(formHost.replacement, nullptr);
    EXPECT_EQ(formHost.replacementPlace, (std::vector<int>{276, 348, 276}));
    // Still owned by the host. This pointer is good as long as nothing replaces it there.
    auto* back = dynamic_cast<uiProfileMachineForm*>(formHost.replacement.get());
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->Create(nullptr));
    EXPECT_EQ(back->Records().profile.ToolpathId, id);
    EXPECT_EQ(back->Records().profile.ToolpathName, name);
    EXPECT_EQ(back->Records().profile.CutDepth, 2.5);
    // Typed in the tab form and brought back in the records with the rest of the state.
    EXPECT_EQ(back->Records().tabs.NumTabs, 4);
    ASSERT_NE(back->Tool(), nullptr);
    EXPECT_EQ(back->Tool()->GetName(), QStringLiteral("Fresa plana"));
    // Calculate replaces the toolpath it made before.
    Click(back->Controls(), uiProfileMachineForm::kOk);
    ASSERT_EQ(document.ToolpathManager().GetCount(), 1);
    EXPECT_EQ(document.ToolpathManager().GetToolpath(0)->GetId(), id);
}

// Ticking tabs with none placed warned, then cut the part free without them.
TEST_F(ProfileFixture, TabsTickedWithNonePlacedAreAskedForFirst)
{
    // Kept for the last part of the test, which puts tabs on it directly.
    vcCadObject* square = AddRectangle(10, 10, 40, 40);
    auto form = Open(std::make_unique<uiProfileMachineForm>(OpenDocument()));
    form->SetTool(MakeEndMill(3));
    Click(form->Pages()->Page(0)->Controls(), uiProfileTabsPage::kUseTabs);
    ASSERT_TRUE(form->Records().profile.UseTabs);

    // Cancel: nothing is calculated.
    messages.QueueAnswer(IDCANCEL);
    // The answer has to be queued beforehand, since the message is raised and answered within this
    // click.
    Click(form->Controls(), uiProfileMachineForm::kOk);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, dz::resources::ResourceString(44010));
    // The mask drops the icon and default button bits, leaving the set of buttons to compare.
    EXPECT_EQ(messages.Messages()[0].type & MB_TYPEMASK, static_cast<unsigned>(MB_YESNOCANCEL));
    EXPECT_EQ(document.ToolpathManager().GetCount(), 0);
    EXPECT_EQ(formHost.replacement, nullptr);

    // No: a toolpath without tabs, and no second warning about them.
    messages.Clear();
    messages.QueueAnswer(IDNO);
    Click(form->Controls(), uiProfileMachineForm::kOk);
    ASSERT_EQ(messages.Messages().size(), 1u);
    ASSERT_EQ(document.ToolpathManager().GetCount(), 1);
    // The default is true, so a toolpath without the value would fail as well: false has to have
    // been stored.
    EXPECT_FALSE(document.ToolpathManager().GetToolpath(0)->GetBool(QStringLiteral("_ppdUseTabs"), true));
    EXPECT_TRUE(form->Records().profile.UseTabs) << "the form keeps the user's choice";

    // Yes: the tab form takes the profile form's place.
    messages.Clear();
    messages.QueueAnswer(IDYES);
    Click(form->Controls(), uiProfileMachineForm::kOk);
    ASSERT_NE(formHost.replacement, nullptr);
    // The same place that OnEditTabs asks for in the test above.
    EXPECT_EQ(formHost.replacementPlace, (std::vector<int>{275, 347, 275}));

    // With tabs on the vector nothing is asked.
    static_cast<vcCadContour*>(square)->CreateTabs(0, 4, 4, false);
    // A new form is needed because the earlier one has handed over to the tab form.
    auto again = Open(std::make_unique<uiProfileMachineForm>(OpenDocument()));
    again->SetTool(MakeEndMill(3));
    Click(again->Pages()->Page(0)->Controls(), uiProfileTabsPage::kUseTabs);
    messages.Clear();
    Click(again->Controls(), uiProfileMachineForm::kOk);
    EXPECT_TRUE(messages.Messages().empty());
    // One from the answer No and one from this form, which starts without an id and so adds a
    // toolpath instead of replacing the first.
    EXPECT_EQ(document.ToolpathManager().GetCount(), 2);
}
