// The toolpath forms with a rectangle selected and a tool chosen: a typed
// count, length or angle the calculation cannot take (a pass count outside
// 1 to 100, a tab of no length, a ramp angle of 0, a retract gap below the
// start...) is named when Calcular or Agregar lengüetas is pressed, with
// its text and what it must be, and nothing is made (nor a depth or a lead
// that would take the toolpath beyond the drawing's reach, where the
// project could not store it); the limits themselves are taken.

#include "cad/vcCadContour.h"
#include "forms/toolpath/tests/FormTestSupport.h"
#include "forms/toolpath/uiDrillForm.h"
#include "forms/toolpath/uiPocketMachineForm.h"
#include "forms/toolpath/uiProfileAdvancedTabs.h"
#include "forms/toolpath/uiProfileLeadsPage.h"
#include "forms/toolpath/uiProfileMachineForm.h"
#include "forms/toolpath/uiProfileRampingPage.h"
#include "forms/toolpath/uiProfileTabsPage.h"
#include "forms/toolpath/uiQuickEngraveDialog.h"
#include "forms/toolpath/uiTabForm.h"
#include "util/ProfileSettings.h"
#include "util/widgets/WindowText.h"
#include "util/widgets/uiNumberFields.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace dz::util;

namespace {

// Runs five toolpath forms through tables of cases, typing values by simulated keys and pressing
// the button that acts, then checks the messages raised and what was made. Open builds a new form
// for a case, gives it a tool where it takes one, clicks the options and types the fields, and
// hands back the form with the controls and button to use. The fixture's document, rectangle and
// message list are shared by the cases of a test, so each check compares with a count taken just
// before the press, or relies on results being cleared between cases. The last test builds its
// profile forms itself, beside a rectangle close to the limit of the drawing.
enum class Form { QuickEngrave, Tabs, Drill, Pocket, Profile };

// Profile option pages, by tab index.
constexpr int kNoPage = -1;
// These indexes must match the order of the pages in the profile form, because Open uses them both
// to show a page and to fetch its controls.
constexpr int kTabsPage = 0;
constexpr int kLeadsPage = 2;
constexpr int kRampingPage = 3;

// Words of the messages, after the field's name.
constexpr const char* kAboveZero = "tiene que ser mayor que cero";
// The accented words are UTF-8, so the checks decode them with fromUtf8; the typed texts are plain
// ASCII and go through fromLatin1.
constexpr const char* kAtLeastZero = "tiene que ser como mínimo 0";
constexpr const char* kOneTo100 = "tiene que estar entre 1 y 100";
constexpr const char* kBeyondReach = "el resultado llegaría a más de 1000000 unidades del origen";

// The value is kept as text, since the message has to quote exactly what was typed.
struct Typed {
    int field;
    const char* text;
};

struct Case {
    Form form;
    // With kNoPage the fields and clicks belong to the form itself; otherwise they belong to that
    // profile option page.
    int page;
    // Buttons clicked first (on the page when there is one), then fields
    // typed, then the field under test.
    std::vector<int> clicks;
    // These give related fields known values. A maximum of 3 tabs is refused because a minimum of
    // 7 was typed first, while in kTaken the same maximum passes with a minimum of 3.
    std::vector<Typed> before;
    Typed typed;
    // A part of the expected message, not all of it. It stays empty in kTaken, whose test doesn't
    // read it.
    const char* said;
};

using QE = uiQuickEngraveDialog;
using TF = uiTabForm;
using TP = uiProfileTabsPage;
using LP = uiProfileLeadsPage;
using RP = uiProfileRampingPage;

// The reach is 1000000 units from the origin, and it is the result that counts, not only the
// number typed. A start depth of 600000 and a cut depth of 700000 are each within it, but together
// come to 1300000. The rectangle ends at x 50, so an outside allowance of 999990 arrives at
// 1000040 and is refused, while the 900000 in kTaken stays inside.
const Case kRefused[] = {
    {Form::QuickEngrave, kNoPage, {QE::kUseNoseCone}, {}, {QE::kPasses, "0"}, kOneTo100},
    {Form::QuickEngrave, kNoPage, {QE::kUseNoseCone}, {}, {QE::kPasses, "-5"}, kOneTo100},
    {Form::QuickEngrave, kNoPage, {QE::kUseNoseCone}, {}, {QE::kPasses, "500"}, kOneTo100},
    {Form::QuickEngrave, kNoPage, {}, {}, {QE::kDepth, "-2000000"}, kBeyondReach},
    {Form::QuickEngrave, kNoPage, {QE::kUseNoseCone}, {}, {QE::kNoseDepth, "2000000"}, kBeyondReach},
    {Form::Tabs, kNoPage, {}, {}, {TF::kNumTabs, "0"}, kOneTo100},
    {Form::Tabs, kNoPage, {}, {}, {TF::kNumTabs, "-5"}, kOneTo100},
    {Form::Tabs, kNoPage, {}, {}, {TF::kNumTabs, "250"}, kOneTo100},
    {Form::Tabs, kNoPage, {TF::kByDistance}, {}, {TF::kDistance, "0"}, kAboveZero},
    {Form::Tabs, kNoPage, {TF::kByDistance}, {}, {TF::kDistance, "-5"}, kAboveZero},
    {Form::Tabs, kNoPage, {TF::kByDistance}, {{TF::kDistance, "10"}}, {TF::kMinTabs, "-5"}, "tiene que estar entre 0 y 100"},
    {Form::Tabs, kNoPage, {TF::kByDistance}, {{TF::kDistance, "10"}, {TF::kMinTabs, "0"}}, {TF::kMaxTabs, "0"}, kOneTo100},
    {Form::Tabs, kNoPage, {TF::kByDistance}, {{TF::kDistance, "10"}}, {TF::kMaxTabs, "500"}, kOneTo100},
    {Form::Tabs, kNoPage, {TF::kByDistance}, {{TF::kDistance, "10"}, {TF::kMinTabs, "7"}}, {TF::kMaxTabs, "3"},
     "tiene que ser como mínimo 7"},
    {Form::Drill, kNoPage, {uiDrillForm::kPeckDrill}, {}, {uiDrillForm::kRetractGap, "-5"}, kAtLeastZero},
    {Form::Drill, kNoPage, {}, {{uiDrillForm::kStartDepth, "600000"}}, {uiDrillForm::kCutDepth, "700000"}, kBeyondReach},
    {Form::Pocket, kNoPage, {uiPocketMachineForm::kRamping}, {}, {uiPocketMachineForm::kRampDistance, "0"}, kAboveZero},
    {Form::Pocket, kNoPage, {uiPocketMachineForm::kRamping}, {}, {uiPocketMachineForm::kRampDistance, "-5"}, kAboveZero},
    {Form::Pocket, kNoPage, {}, {}, {uiPocketMachineForm::kCutDepth, "2000000"}, kBeyondReach},
    {Form::Pocket, kNoPage, {}, {}, {uiPocketMachineForm::kStartDepth, "1000000000"}, kBeyondReach},
    {Form::Profile, kNoPage, {}, {}, {uiProfileMachineForm::kCutDepth, "-1000000000"}, kBeyondReach},
    {Form::Profile, kNoPage, {uiProfileMachineForm::kOutside}, {}, {uiProfileMachineForm::kAllowance, "2000000"}, kBeyondReach},
    {Form::Profile, kNoPage, {uiProfileMachineForm::kOutside}, {}, {uiProfileMachineForm::kAllowance, "999990"}, kBeyondReach},
    {Form::Profile, kTabsPage, {TP::kUseTabs}, {}, {TP::kLength, "0"}, kAboveZero},
    {Form::Profile, kTabsPage, {TP::kUseTabs}, {}, {TP::kLength, "-5"}, kAboveZero},
    {Form::Profile, kTabsPage, {TP::kUseTabs}, {}, {TP::kThickness, "0"}, kAboveZero},
    {Form::Profile, kTabsPage, {TP::kUseTabs}, {}, {TP::kThickness, "-5"}, kAboveZero},
    {Form::Profile, kLeadsPage, {LP::kLeadIn}, {}, {LP::kLength, "0"}, kAboveZero},
    {Form::Profile, kLeadsPage, {LP::kLeadIn}, {}, {LP::kLength, "-5"}, kAboveZero},
    {Form::Profile, kLeadsPage, {LP::kLeadIn, LP::kStraight}, {}, {LP::kAngle, "-5"}, "tiene que estar entre 0.0 y 90.0"},
    {Form::Profile, kLeadsPage, {LP::kLeadIn, LP::kStraight}, {}, {LP::kAngle, "120"}, "tiene que estar entre 0.0 y 90.0"},
    {Form::Profile, kLeadsPage, {LP::kLeadIn, LP::kArc}, {}, {LP::kRadius, "0"}, kAboveZero},
    {Form::Profile, kLeadsPage, {LP::kLeadIn, LP::kArc}, {}, {LP::kRadius, "-5"}, kAboveZero},
    {Form::Profile, kLeadsPage, {LP::kLeadIn}, {}, {LP::kOvercut, "-5"}, kAtLeastZero},
    {Form::Profile, kLeadsPage, {LP::kLeadIn, LP::kStraight}, {}, {LP::kLength, "1000000000"}, kBeyondReach},
    {Form::Profile, kLeadsPage, {LP::kLeadIn, LP::kArc}, {}, {LP::kRadius, "1000000000"}, kBeyondReach},
    {Form::Profile, kRampingPage, {RP::kRamping, RP::kByDistance}, {}, {RP::kDistance, "-5"}, kAtLeastZero},
    {Form::Profile, kRampingPage, {RP::kRamping, RP::kByAngle}, {}, {RP::kAngle, "0"}, kAboveZero},
    {Form::Profile, kRampingPage, {RP::kRamping, RP::kByAngle}, {}, {RP::kAngle, "-5"}, kAboveZero},
    {Form::Profile, kRampingPage, {RP::kRamping, RP::kByAngle}, {}, {RP::kAngle, "90"}, "tiene que ser como máximo 89.0"},
    {Form::Profile, kRampingPage, {RP::kRamping, RP::kZigZag, RP::kByAngle}, {}, {RP::kMaxDistance, "-5"}, kAtLeastZero},
};

// The limits are taken.
const Case kTaken[] = {
    {Form::QuickEngrave, kNoPage, {QE::kUseNoseCone}, {}, {QE::kPasses, "100"}, ""},
    {Form::Tabs, kNoPage, {}, {}, {TF::kNumTabs, "100"}, ""},
    {Form::Tabs, kNoPage, {TF::kByDistance}, {{TF::kDistance, "10"}, {TF::kMinTabs, "3"}}, {TF::kMaxTabs, "3"}, ""},
    {Form::Drill, kNoPage, {uiDrillForm::kPeckDrill}, {}, {uiDrillForm::kRetractGap, "0"}, ""},
    {Form::Profile, kLeadsPage, {LP::kLeadIn, LP::kStraight}, {}, {LP::kAngle, "0"}, ""},
    {Form::Profile, kLeadsPage, {LP::kLeadIn, LP::kStraight}, {}, {LP::kAngle, "90"}, ""},
    {Form::Profile, kLeadsPage, {LP::kLeadIn, LP::kStraight}, {}, {LP::kLength, "900000"}, ""},
    {Form::Profile, kNoPage, {uiProfileMachineForm::kOutside}, {}, {uiProfileMachineForm::kAllowance, "900000"}, ""},
    {Form::Profile, kRampingPage, {RP::kRamping, RP::kByAngle}, {}, {RP::kAngle, "89"}, ""},
};

class ToolpathFormRefusals : public ProjectFixture {
protected:
    // Runs before each test, so the setting and the rectangle are in place before a form opens.
    ToolpathFormRefusals()
    {
        WriteProfileBool(QStringLiteral("AppDefaults"), QStringLiteral("SwapTo3dWhenCalcToolpath"), false);
        // Position and size: the rectangle spans x 10 to 50 and y 10 to 40. The pointer is kept so
        // that Made can count its tabs.
        square = static_cast<vcCadContour*>(AddRectangle(10, 10, 40, 30));
    }

    // The form open and shown, its tool chosen; the controls the case
    // types into and the button that acts.
    struct Opened {
        // Owns the form. The two control pointers below lead into it or one of its pages, so they
        // are good only while this lives; moving Opened moves the pointer and not the form, and
        // leaves them valid.
        std::unique_ptr<utTaskPanelDlg> form;
        const uiFormControls* controls = nullptr;
        // Differs from controls only for a profile option page: the fields are then on the page,
        // but the button that calculates stays on the form.
        const uiFormControls* buttons = nullptr;
        int press = uiToolpathForm::kOk;
    };
    // The order matters: create and show the form, choose the tool, turn to the page, click the
    // options, type the preparatory fields, and type the tested value last so that nothing typed
    // later can alter it.
    Opened Open(const Case& c)
    {
        Opened o;
        // Takes and returns the form by its own type, so SetTool and Pages can still be called
        // before it is stored as a utTaskPanelDlg.
        const auto open = [&](auto form) {
            EXPECT_TRUE(form->Create(nullptr));
            form->show();
            o.controls = o.buttons = &form->Controls();
            return form;
        };
        switch (c.form) {
        case Form::QuickEngrave: {
            auto form = open(std::make_unique<uiQuickEngraveDialog>(OpenDocument(), install.path() + QStringLiteral("/")));
            form->SetTool(MakeEndMill(3));
            o.press = IDOK;
            o.form = std::move(form);
            break;
        }
        // The only form here that gets no tool: its button puts tabs on the rectangle instead of
        // calculating a toolpath.
        case Form::Tabs:
            o.form = open(std::make_unique<uiTabForm>(OpenDocument()));
            o.press = uiTabForm::kAddTabs;
            break;
        case Form::Drill: o.form = WithTool(open(std::make_unique<uiDrillForm>(OpenDocument()))); break;
        case Form::Pocket: o.form = WithTool(open(std::make_unique<uiPocketMachineForm>(OpenDocument()))); break;
        case Form::Profile: {
            auto form = WithTool(open(std::make_unique<uiProfileMachineForm>(OpenDocument())));
            if (c.page != kNoPage) {
                form->Pages()->setCurrentIndex(c.page);
                // Only controls is redirected to the page; buttons keeps pointing at the form.
                o.controls = &form->Pages()->Page(c.page)->Controls();
            }
            o.form = std::move(form);
            break;
        }
        }
        // Clicked in the order listed, so a row can first switch a feature on and then pick its
        // variant, as with kRamping, kZigZag and kByAngle.
        for (int id : c.clicks)
            QTest::mouseClick(o.controls->FindButton(id), Qt::LeftButton);
        for (const Typed& t : c.before)
            Type(*o.controls, t);
        Type(*o.controls, c.typed);
        return o;
    }
    // Passes ownership through and keeps the concrete type. The tool is 3 across, and its radius
    // of 1.5 decides the outside case of the last test.
    template <class F>
    static std::unique_ptr<F> WithTool(std::unique_ptr<F> form)
    {
        form->SetTool(MakeEndMill(3));
        return form;
    }
    // A failed assertion here returns from Type alone; the caller carries on with the field
    // untouched.
    static void Type(const uiFormControls& controls, const Typed& t)
    {
        auto* edit = qobject_cast<QLineEdit*>(controls.Find(t.field));
        ASSERT_NE(edit, nullptr) << t.field;
        edit->setFocus();
        // Selecting the old text makes the first key replace it; otherwise the new digits would be
        // added to what the field already held.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(t.text));
    }
    // What a form makes: toolpaths, or tabs on the rectangle.
    int Made() const { return document.ToolpathManager().GetCount() + square->GetTabCount(); }

    vcCadContour* square = nullptr;
};

// Names the failing row in the test output. The form is shown by its position in the enum, from 0
// for QuickEngrave to 4 for Profile.
QString Trace(const Case& c)
{
    return QStringLiteral("form %1, page %2, field %3, \"%4\"")
        .arg(static_cast<int>(c.form))
        .arg(c.page)
        .arg(c.typed.field)
        .arg(QLatin1String(c.typed.text));
}

} // namespace

// Nothing is cleared between rows, so a toolpath or tab made by one row makes the final check fail
// for the rows after it too.
TEST_F(ToolpathFormRefusals, EachValueAFormCannotTakeIsNamedAndNothingIsMade)
{
    for (const Case& c : kRefused) {
        SCOPED_TRACE(Trace(c).toStdString());
        Opened o = Open(c);
        const QWidget* field = o.controls->Find(c.typed.field);
        // The refusal turns back to the option page the field is on.
        if (c.page != kNoPage)
            static_cast<uiProfileMachineForm&>(*o.form).Pages()->setCurrentIndex((c.page + 1) % 4);
        // Counted after the form is open and filled, so that only messages raised by the press are
        // judged.
        const std::size_t before = messages.Messages().size();
        QAbstractButton* button = o.buttons->FindButton(o.press);
        // The button has to stay enabled with a bad value in the field, because pressing it is how
        // the user learns what is wrong.
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        // Stops the test if there is no new message, since the next line indexes the list at
        // before.
        ASSERT_EQ(messages.Messages().size(), before + 1);
        const QString& text = messages.Messages()[before].text;
        // The name is escaped because the message carries it in HTML form.
        EXPECT_TRUE(text.contains(u'«' + FieldName(field).toHtmlEscaped() + u'»')) << text.toStdString();
        // The quotation marks are part of the match: a bare 0 would also be found inside the 100
        // or 1000000 of the limit.
        EXPECT_TRUE(text.contains(u'«' + QString::fromLatin1(c.typed.text) + u'»')) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.said))) << text.toStdString();
        // An empty name would reduce the first check to a search for an empty pair of quotation
        // marks.
        EXPECT_FALSE(FieldName(field).isEmpty());
        // The refused value must still be in the field, neither corrected nor erased.
        EXPECT_EQ(ReadFieldNumber(field), QString::fromLatin1(c.typed.text).toDouble());
        // For an option page this proves the refusal turned back to it, as another page was
        // brought to the front before the press.
        EXPECT_TRUE(field->isVisible());
        EXPECT_EQ(Made(), 0);
    }
}

TEST_F(ToolpathFormRefusals, TheLimitsAndDisabledFieldsAreTaken)
{
    for (const Case& c : kTaken) {
        SCOPED_TRACE(Trace(c).toStdString());
        Opened o = Open(c);
        const std::size_t before = messages.Messages().size();
        QTest::mouseClick(o.buttons->FindButton(o.press), Qt::LeftButton);
        // The streamed text is evaluated only on failure, so back() isn't called on an empty list
        // when the case passes.
        EXPECT_EQ(messages.Messages().size(), before)
            << messages.Messages().back().text.toStdString();
        EXPECT_GT(Made(), 0);
        // Made adds toolpaths and tabs together, so both are reset; a leftover would let the next
        // row pass without making anything.
        document.ToolpathManager().RemoveAllToolpaths();
        square->CreateTabs(0.0, 0, 0, false);
    }
}

// Near the edge of the reach the toolpath that would be made is judged, and
// the field that takes it beyond is the one named: a 10 x 10 rectangle that
// reaches x 999 999 is profiled inside; a straight lead of 5000 from it is
// named; an outside profile whose cutter passes the edge by its radius alone
// names no field (no allowance the user types is to blame) and is refused
// as a toolpath the project could not store.
TEST_F(ToolpathFormRefusals, NearTheReachTheFieldThatTakesTheToolpathBeyondIsNamed)
{
    // Leaves the fixture's rectangle unselected, so that the profiles follow only the one added
    // next.
    document.ClearSelection();
    // Its right side is at 999989 + 10 = 999999, one unit short of the reach.
    AddRectangle(999989, 10, 10, 10);
    struct Edge {
        const char* what;
        int side;
        const char* leadLength;  // null: no lead-in
        const char* said;        // null: made without a word
    };
    // Outside, the cutter's centre runs 1.5 beyond the side, at 1000000.5, which is past the
    // limit. Inside, it stays within the rectangle, and only the lead of 5000 can take it out.
    const Edge cases[] = {
        {"inside, no lead", uiProfileMachineForm::kInside, nullptr, nullptr},
        {"inside, lead 5000", uiProfileMachineForm::kInside, "5000", "«Longitud Rampa»"},
        {"outside", uiProfileMachineForm::kOutside, nullptr, "La trayectoria no se ha calculado"},
    };
    for (const Edge& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = WithTool(std::make_unique<uiProfileMachineForm>(OpenDocument()));
        ASSERT_TRUE(form->Create(nullptr));
        form->show();
        QTest::mouseClick(form->Controls().FindButton(c.side), Qt::LeftButton);
        // With an allowance of 0 the offset from the rectangle is the cutter's radius alone,
        // whatever the form started with.
        Type(form->Controls(), {uiProfileMachineForm::kAllowance, "0"});
        if (c.leadLength != nullptr) {
            form->Pages()->setCurrentIndex(kLeadsPage);
            const uiFormControls& leads = form->Pages()->Page(kLeadsPage)->Controls();
            QTest::mouseClick(leads.FindButton(LP::kLeadIn), Qt::LeftButton);
            QTest::mouseClick(leads.FindButton(LP::kStraight), Qt::LeftButton);
            Type(leads, {LP::kLength, c.leadLength});
        }
        const std::size_t before = messages.Messages().size();
        QTest::mouseClick(form->Controls().FindButton(uiToolpathForm::kOk), Qt::LeftButton);
        if (c.said == nullptr) {
            EXPECT_EQ(messages.Messages().size(), before) << messages.Messages().back().text.toStdString();
            EXPECT_EQ(document.ToolpathManager().GetCount(), 1);
        } else {
            ASSERT_EQ(messages.Messages().size(), before + 1);
            const QString& text = messages.Messages()[before].text;
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.said))) << text.toStdString();
            // The allowance adds nothing in these cases, so a message that blamed it would send
            // the user to the wrong field.
            EXPECT_FALSE(text.contains(QStringLiteral("«Holgura»"))) << text.toStdString();
            EXPECT_EQ(document.ToolpathManager().GetCount(), 0);
        }
        // The first case leaves a toolpath behind, and the refused cases after it expect a count
        // of 0.
        document.ToolpathManager().RemoveAllToolpaths();
    }
}
