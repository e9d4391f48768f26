// The machining-time summary form: each toolpath with its time and the
// total, every edit recomputing at once, no time while a field holds a
// value Close refuses, Close naming such a field, and Close storing the
// values.

#include "forms/toolpath/ToolpathSummaryForm.h"
#include "forms/toolpath/core/ToolpathMachiningTime.h"
#include "forms/toolpath/core/uiToolpathFormRegistry.h"
#include "forms/toolpath/tests/FormTestSupport.h"
#include "machining/mcMoveList.h"
#include "machining/tests/ToolpathTestSupport.h"
#include "tests/support/ByteBuilder.h"
#include "util/ProfileSettings.h"

#include <QLineEdit>
#include <QAbstractButton>
#include <QTest>

using namespace dz::util;

namespace {

class SummaryFixture : public ProjectFixture {
protected:
    SummaryFixture() : previous_(dz::machining::SetToolpathForms(&registry_)) {}
    ~SummaryFixture() override { dz::machining::SetToolpathForms(previous_); }

    // 50 rapid, 6 plunge, 160 feed, 11 retract at 1000 / 300 mm/min.
    void AddToolpath(const QString& name)
    {
        auto toolpath = std::make_unique<mcToolpath>(name, MakeEndMill(3), nullptr, nullptr);
        toolpath->GetTool()->Data().FeedRate = 1000;
        toolpath->GetTool()->Data().PlungeRate = 300;
        ByteBuilder b;
        Point(b, MoveStartPoint, 0, 0, 20);
        Rec(b, MoveRapid, 0, 0, 20, 50, 0, 20);
        Point(b, MoveSegmentStart, 50, 0, 20);
        Rec(b, MovePlunge, 50, 0, 20, 50, 0, 14);
        Rec(b, MoveFeed, 50, 0, 14, 210, 0, 14);
        Rec(b, MoveRetract, 210, 0, 14, 210, 0, 25);
        Point(b, MoveSegmentEnd, 210, 0, 25);
        Point(b, MoveEnd, 210, 0, 25);
        EXPECT_TRUE(toolpath->SetMoveList(Bytes(b)));
        document.ToolpathManager().AddToolpath(toolpath);
    }
    static void Type(const uiFormControls& controls, int id, const QString& text)
    {
        auto* edit = static_cast<QLineEdit*>(controls.Find(id));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    uiToolpathFormRegistry registry_;
    mcToolpathForms* previous_;
};

} // namespace

TEST_F(SummaryFixture, EveryToolpathWithItsTimeAndTheTotal)
{
    WriteProfileDouble(QStringLiteral("ToolpathSummaryForm"), QStringLiteral("RapidRate"), 100);
    WriteProfileIntValue(QStringLiteral("ToolpathSummaryForm"), QStringLiteral("RapidUnits"), 0);
    WriteProfileDouble(QStringLiteral("ToolpathSummaryForm"), QStringLiteral("ScaleFactor"), 2);
    AddToolpath(QStringLiteral("Perfil 1"));
    AddToolpath(QStringLiteral("Vaciado 1"));
    ToolpathSummaryForm form(OpenDocument());
    ASSERT_TRUE(form.Create(nullptr));
    EXPECT_EQ(form.ListText(), QStringLiteral("Perfil 1\r\n      00:00:21\r\nVaciado 1\r\n      00:00:21\r\n"));
    EXPECT_EQ(form.TotalText(), QStringLiteral("00:00:42"));
    EXPECT_EQ(form.Controls().Text(ToolpathSummaryForm::kRapidRate), QStringLiteral("100.0"));
    EXPECT_EQ(form.Controls().Text(ToolpathSummaryForm::kScaleFactor), QStringLiteral("2.0"));

    // Factor 1: (9.6 + 1.2 + 0.11) + 0.5.
    Type(form.Controls(), ToolpathSummaryForm::kScaleFactor, QStringLiteral("1"));
    EXPECT_EQ(form.TotalText(), QStringLiteral("00:00:20"));

    // Rapids and retracts at 1 mm/s: (9.6 + 1.2 + 11) -> 21, + 50, twice.
    Type(form.Controls(), ToolpathSummaryForm::kRapidRate, QStringLiteral("1"));
    EXPECT_EQ(form.TotalText(), QStringLiteral("00:02:22"));

    Type(form.Controls(), ToolpathSummaryForm::kRapidRate, QStringLiteral("250"));
    QTest::mouseClick(form.Controls().FindButton(ToolpathSummaryForm::IDCANCEL), Qt::LeftButton);
    EXPECT_EQ(formHost.closes, 1);
    EXPECT_EQ(GetProfileDouble(QStringLiteral("ToolpathSummaryForm"), QStringLiteral("RapidRate"), 0), 250.0);
    EXPECT_EQ(GetProfileDouble(QStringLiteral("ToolpathSummaryForm"), QStringLiteral("ScaleFactor"), 0), 1.0);
}

TEST_F(SummaryFixture, WithoutToolpathsTheListIsBlank)
{
    ToolpathSummaryForm form(OpenDocument());
    ASSERT_TRUE(form.Create(nullptr));
    EXPECT_EQ(form.TotalText(), QStringLiteral(" "));
    EXPECT_EQ(form.ListText(), QStringLiteral(" "));
}

// "abc" in Velocidad rápida showed 00:01:40 where the time was 00:01:38 (a
// time from what could be read), a rate of 0 or -5 a time at a rate of the
// estimate's own, a factor of 0 or -5 00:00:00, and a rate of 0 greyed
// Cerrar without a word: no time is shown while a field holds a value
// Cerrar refuses, the tool box's time keeps the values last taken, and
// Cerrar stays enabled, names the field with its text, and leaves the form
// open.
TEST_F(SummaryFixture, NoTimeForAValueCloseRefusesAndCloseNamesIt)
{
    WriteProfileDouble(QStringLiteral("ToolpathSummaryForm"), QStringLiteral("RapidRate"), 100);
    WriteProfileDouble(QStringLiteral("ToolpathSummaryForm"), QStringLiteral("ScaleFactor"), 2);
    AddToolpath(QStringLiteral("Perfil 1"));
    ToolpathSummaryForm form(OpenDocument());
    ASSERT_TRUE(form.Create(nullptr));
    const QString shown = form.ListText();
    ASSERT_EQ(form.TotalText(), QStringLiteral("00:00:21"));

    struct Case {
        int field;
        const char* typed;
        const char* said;
    };
    for (const Case c : {Case{ToolpathSummaryForm::kRapidRate, "abc", "El valor de «Velocidad rápida» no es un número: «abc»."},
                         Case{ToolpathSummaryForm::kScaleFactor, "2x", "«Factor escala»"},
                         Case{ToolpathSummaryForm::kRapidRate, "0", "El valor de «Velocidad rápida» tiene que ser mayor que cero: «0»."},
                         Case{ToolpathSummaryForm::kRapidRate, "-5", "«-5»"},
                         Case{ToolpathSummaryForm::kScaleFactor, "0.5", "El valor de «Factor escala» tiene que ser como mínimo 1.0: «0.5»."},
                         Case{ToolpathSummaryForm::kScaleFactor, "0", "«Factor escala»"},
                         Case{ToolpathSummaryForm::kScaleFactor, "-5", "«-5»"}}) {
        SCOPED_TRACE(c.typed);
        Type(form.Controls(), c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(form.TotalText(), QStringLiteral("--:--:--"));
        EXPECT_EQ(form.ListText(), QStringLiteral("Perfil 1\r\n      --:--:--\r\n"));
        // The tool box's time keeps the values last taken.
        EXPECT_EQ(dz::forms::SummarySettings().rapidRate, 100.0);
        EXPECT_EQ(dz::forms::SummarySettings().scaleFactor, 2.0);
        ASSERT_TRUE(form.Controls().IsEnabled(ToolpathSummaryForm::IDCANCEL));
        messages.Clear();
        QTest::mouseClick(form.Controls().FindButton(ToolpathSummaryForm::IDCANCEL), Qt::LeftButton);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_TRUE(messages.Messages()[0].text.contains(QString::fromUtf8(c.said)))
            << messages.Messages()[0].text.toStdString();
        EXPECT_EQ(formHost.closes, 0);
        EXPECT_EQ(GetProfileDouble(QStringLiteral("ToolpathSummaryForm"), QStringLiteral("RapidRate"), 0), 100.0);
        Type(form.Controls(), ToolpathSummaryForm::kRapidRate, QStringLiteral("100"));
        Type(form.Controls(), ToolpathSummaryForm::kScaleFactor, QStringLiteral("2"));
        EXPECT_EQ(form.ListText(), shown);
    }
}
