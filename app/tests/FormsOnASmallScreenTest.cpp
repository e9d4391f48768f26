// Every form and dialog on a 1366 x 768 screen: a dialog fits the screen
// whole, and a tool-box form either shows its buttons or has them in reach
// on the bar below its panel. The new project's form with Cilindro once put
// Aceptar below the window with nothing to show it was there.

#include "app/tests/FormLayoutCheck.h"
#include "app/tests/FormSweepFixture.h"

#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The screen, and the main window on it (less the window's frame and a
// desktop panel).
constexpr QSize kScreen(1366, 768);
constexpr QSize kMainWindow(1366, 700);

struct FormsOnASmallScreen : FormSweepFixture {
    void InspectToolbox(const QString& how, KorvaneAppToolbox& toolbox) override
    {
        Record(how, layoutcheck::ButtonReachFaults(toolbox));
    }
    void InspectWindow(const QString& how, QWidget& window) override
    {
        const QSize size = window.size().expandedTo(window.minimumSizeHint());
        QStringList faults;
        if (size.width() > kScreen.width() || size.height() > kScreen.height())
            faults << QStringLiteral("%1 x %2 does not fit the screen").arg(size.width()).arg(size.height());
        Record(how, faults);
    }
};

} // namespace

TEST_F(FormsOnASmallScreen, EveryFormsButtonsCanBeReached)
{
    Start();
    Frame().resize(kMainWindow);
    Settle();
    // A new project as a cylinder: the form is far taller than the tool box.
    app->Router().Execute(57600);
    Settle();
    KorvaneAppToolbox& startup = *Frame().StartupToolbox();
    auto* sheet = dynamic_cast<SheetForm*>(startup.HostedForm());
    ASSERT_NE(sheet, nullptr);
    const QPointer<utTaskPanelDlg> form(sheet);
    static_cast<QAbstractButton*>(sheet->Control(SheetForm::kCylinder))->click();
    auto* diameter = qobject_cast<QLineEdit*>(sheet->Control(SheetForm::kDiameter));
    ASSERT_NE(diameter, nullptr);
    diameter->setFocus();
    diameter->selectAll();
    QTest::keyClicks(diameter, QStringLiteral("80"));
    Settle();
    const QStringList reach = layoutcheck::ButtonReachFaults(startup);
    EXPECT_TRUE(reach.isEmpty()) << reach.join(u'\n').toStdString();
    ASSERT_TRUE(startup.ButtonBar().isVisible());
    ASSERT_FALSE(startup.ButtonBar().StandIns().empty());
    QPushButton* accept = startup.ButtonBar().StandIns().front();
    EXPECT_EQ(accept->text(), QStringLiteral("Aceptar"));
    EXPECT_LE(accept->mapTo(&Frame(), QPoint(0, accept->height())).y(), Frame().height());
    // Its stand-in makes the project as the form's own Aceptar does.
    accept->click();
    Settle();
    ASSERT_NE(GetCadDocument(), nullptr);
    EXPECT_TRUE(GetCadDocument()->MaterialBlock().IsDefined());
    QString said;
    for (const auto& message : sink.Messages())
        said += message.text + u'\n';
    EXPECT_TRUE(form.isNull()) << "the form stayed open: " << said.toStdString();

    Drawing();
    pass = QStringLiteral("[1366 x 768] ");
    Sweep();
    EXPECT_TRUE(faults.empty()) << SweepReport(faults).toStdString();
}
