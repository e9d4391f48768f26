// A form taller than its tool box keeps its buttons in reach: while its own
// Aceptar and Cancelar lie below what the panel shows, a bar under the
// panel stands in for them (same texts and states; a press presses the
// form's button), and the bar goes once the buttons are in view.

#include "util/widgets/FormButtonBar.h"
#include "util/widgets/KorvaneAppToolbox.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

struct TallForm {
    std::unique_ptr<utTaskPanelDlg> form = std::make_unique<utTaskPanelDlg>();
    QPushButton* accept = new QPushButton(QStringLiteral("Aceptar"), form.get());
    QPushButton* cancel = new QPushButton(QStringLiteral("Cancelar"), form.get());
    // A push button higher up is no action button.
    QPushButton* read = new QPushButton(QStringLiteral("Leer"), form.get());
    int accepted = 0;

    TallForm()
    {
        new QLineEdit(form.get());
        read->setGeometry(8, 40, 60, 26);
        accept->setGeometry(16, 652, 84, 26);
        cancel->setGeometry(108, 652, 84, 26);
        form->resize(210, 688);
        QObject::connect(accept, &QPushButton::clicked, [this] { ++accepted; });
    }
};

TEST(FormButtonBar, ATallFormsButtonsStayInReachUntilTheyAreInView)
{
    KorvaneAppToolbox toolbox;
    toolbox.resize(260, 400);
    toolbox.show();
    TallForm tall;
    utTaskPanelDlg* form = tall.form.get();
    ASSERT_NE(toolbox.ShowForm(std::move(tall.form), 900, 0, 0), nullptr);
    Settle();
    FormButtonBar& bar = toolbox.ButtonBar();
    EXPECT_EQ(FormButtonBar::ActionButtons(*form), (std::vector<QPushButton*>{tall.accept, tall.cancel}));
    ASSERT_TRUE(bar.isVisible());
    ASSERT_EQ(bar.StandIns().size(), 2u);
    QPushButton& accept = *bar.StandIns()[0];
    QPushButton& cancel = *bar.StandIns()[1];
    EXPECT_EQ(accept.text(), QStringLiteral("Aceptar"));
    EXPECT_EQ(cancel.text(), QStringLiteral("Cancelar"));
    // Inside the tool box, below the panel, whole.
    EXPECT_TRUE(toolbox.rect().contains(QRect(accept.mapTo(&toolbox, QPoint(0, 0)), accept.size())));
    EXPECT_GE(accept.mapTo(&toolbox, QPoint(0, 0)).y(), toolbox.Panel().geometry().bottom());

    accept.click();
    EXPECT_EQ(tall.accepted, 1);
    // The form's changes follow: a text, a state.
    tall.accept->setText(QStringLiteral("Crear"));
    tall.accept->setEnabled(false);
    Settle();
    EXPECT_EQ(accept.text(), QStringLiteral("Crear"));
    EXPECT_FALSE(accept.isEnabled());
    accept.click();
    EXPECT_EQ(tall.accepted, 1) << "a disabled button of the form is not pressed through its stand-in";

    // Scrolled to its end the form shows its own buttons: the bar goes.
    QScrollBar* scroll = toolbox.Panel().verticalScrollBar();
    scroll->setValue(scroll->maximum());
    Settle();
    EXPECT_FALSE(bar.isVisible());
    // A tool box tall enough never shows it.
    scroll->setValue(0);
    toolbox.resize(260, 900);
    Settle();
    EXPECT_FALSE(bar.isVisible());
    toolbox.resize(260, 400);
    Settle();
    EXPECT_TRUE(bar.isVisible());
    // Closing the form takes the bar with it.
    toolbox.CloseForm();
    Settle();
    EXPECT_FALSE(bar.isVisible());
    EXPECT_TRUE(bar.StandIns().empty());
}

} // namespace
