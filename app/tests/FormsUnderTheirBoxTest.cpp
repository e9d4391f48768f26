// The forms that show a message box from a button's handler, with the
// program's own boxes: while the box is up, the form's Aceptar, Cancelar or
// Cerrar pressed as a screen reader presses it (its accessible action,
// which the box's modality does not stop) does nothing; once the box is
// answered, the form is still there, whole and usable, and the project
// unchanged. Before, the form closed under its box and the handler that
// showed it went on into the freed form.

#include "app/tests/FormSweepFixture.h"

#include "util/widgets/WindowText.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiMessageBoxSink.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace dz::util;

namespace {

constexpr int kRectangle = 32827;
constexpr int kPolygon = 32828;
constexpr int kStar = 33155;
constexpr int kMove = 32925;
// The material form of the open project.
constexpr int kMaterialSize = 32937;

constexpr int kOk = 1;
constexpr int kCancel = 2;

struct Case {
    const char* what;
    int command;
    // The field typed into and what is typed.
    int field;
    const char* typed;
    // What shows the box, and the form's button pressed while it is up.
    int trigger;
    int pressedUnderBox;
};

const Case kCases[] = {
    // 0,001 mm cannot be written in inches: the units stay, with a box.
    {"material form, Aceptar under the units box", kMaterialSize, SheetForm::kThickness, "0,001", SheetForm::kInches,
     kOk},
    {"material form, Cancelar under the units box", kMaterialSize, SheetForm::kThickness, "0,001",
     SheetForm::kInches, kCancel},
    {"material form, Cancelar under its Aceptar's box", kMaterialSize, SheetForm::kWidth, "abc", kOk, kCancel},
    {"rectangle beyond reach, Cerrar", kRectangle, 1096, "10000000", kOk, kCancel},
    {"polygon count, Cerrar", kPolygon, 1571, "abc", kOk, kCancel},
    {"star points, Cerrar", kStar, 1576, "0", kOk, kCancel},
    {"move beyond reach, Cerrar", kMove, 1096, "2000000", kOk, kCancel},
};

QWidget* Find(QWidget& window, int id)
{
    for (QWidget* child : window.findChildren<QWidget*>())
        if (ControlId(child) == id && child->isVisibleTo(&window))
            return child;
    return nullptr;
}

void Pump(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct FormsUnderTheirBox : FormSweepFixture {
    void InspectWindow(const QString&, QWidget&) override {}

    int ObjectCount()
    {
        int objects = 0;
        for (const auto& layer : GetCadDocument()->GetLayerManager().GetLayers())
            objects += layer->Count();
        return objects;
    }

    KorvaneAppToolbox& OpenForm(int command)
    {
        SelectSquare();
        app->Router().Execute(command);
        Settle();
        return *Frame().DrawingToolbox();
    }
};

} // namespace

TEST_F(FormsUnderTheirBox, PressingTheFormsButtonsUnderItsBoxLeavesTheFormWhole)
{
    Start();
    NewProject();
    Drawing();
    uiMessageBoxSink boxes;
    utMessageSink* const previous = SetMessageSink(&boxes);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        KorvaneAppToolbox& toolbox = OpenForm(c.command);
        ASSERT_TRUE(toolbox.HasForm());
        QPointer<utTaskPanelDlg> form = toolbox.HostedForm();
        auto* field = qobject_cast<QLineEdit*>(Find(*form, c.field));
        auto* trigger = qobject_cast<QAbstractButton*>(Find(*form, c.trigger));
        auto* pressed = qobject_cast<QAbstractButton*>(Find(*form, c.pressedUnderBox));
        ASSERT_NE(field, nullptr);
        ASSERT_NE(trigger, nullptr);
        ASSERT_NE(pressed, nullptr);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromUtf8(c.typed));
        Settle();
        const int objects = ObjectCount();
        const int undos = GetCadDocument()->GetUndoManager().GetUndoCount();
        int boxes = 0;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            ++boxes;
            watch.stop();
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(pressed);
            ASSERT_NE(accessible, nullptr);
            accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            pressed->click();
            // Long enough for an animated press to end and for a close the
            // form's handler left for later to run.
            Pump(300);
            box->button(QMessageBox::Ok)->click();
        });
        watch.start();
        trigger->click();
        Settle();
        watch.stop();
        EXPECT_EQ(boxes, 1);
        ASSERT_FALSE(form.isNull()) << "the form was closed under its own box";
        EXPECT_EQ(toolbox.HostedForm(), form.data());
        EXPECT_TRUE(form->isEnabled());
        EXPECT_EQ(WindowText(field), QString::fromUtf8(c.typed));
        EXPECT_EQ(field->window()->focusWidget(), field) << "the refused field takes the focus back";
        EXPECT_EQ(ObjectCount(), objects);
        EXPECT_EQ(GetCadDocument()->GetUndoManager().GetUndoCount(), undos);
        if (c.command == kMaterialSize)
            EXPECT_TRUE(qobject_cast<QAbstractButton*>(Find(*form, SheetForm::kMillimetres))->isChecked());
        // Once the box is answered the form's own button works again.
        if (c.pressedUnderBox == kCancel) {
            pressed->click();
            Settle();
            EXPECT_TRUE(form.isNull() || !toolbox.HasForm() || toolbox.HostedForm() != form.data());
        }
        toolbox.ClearForms();
        Frame().ShowDrawingToolbox();
        Settle();
    }
    SetMessageSink(previous);
}
