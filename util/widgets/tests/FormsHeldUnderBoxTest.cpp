// A form under its own message box: a press that reaches the form's buttons
// without passing the box (as a screen reader's action does) neither closes
// nor applies the form, and the handler that showed the box finds the form
// as it left it.

#include "util/MessageBoxes.h"
#include "util/widgets/uiFormsHeldUnderBox.h"
#include "util/widgets/uiMessageBoxSink.h"
#include "util/widgets/utTaskPanelDlg.h"
#include "tests/support/TestShell.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace dz::util;

namespace {

// Events for a while: long enough for an animated click to end and a
// deferred deletion to run.
void Pump(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Presses a button the way assistive technology does: its accessible
// press action, which does not go through the box's modality.
void PressAccessibly(QAbstractButton& button)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// A window with a field, an Aceptar whose handler shows a box and then
// writes into the field, a Cerrar that deletes the window once its handler
// returns (as the tool boxes close their forms), and a control the window
// keeps disabled.
struct FormUnderTest {
    QPointer<QWidget> window;
    QLineEdit* field = nullptr;
    QPushButton* accept = nullptr;
    QPushButton* close = nullptr;
    QPushButton* disabled = nullptr;

    void Build(QWidget& w)
    {
        window = &w;
        field = new QLineEdit(&w);
        accept = new QPushButton(QStringLiteral("Aceptar"), &w);
        close = new QPushButton(QStringLiteral("Cerrar"), &w);
        disabled = new QPushButton(QStringLiteral("Leer"), &w);
        disabled->setEnabled(false);
        accept->move(0, 30);
        close->move(100, 30);
        disabled->move(200, 30);
        QLineEdit* edit = field;
        QObject::connect(accept, &QPushButton::clicked, edit, [edit] {
            MessageBoxText(QStringLiteral("Ancho no se puede usar."), MB_OK | MB_ICONEXCLAMATION);
            // What a refusal does once the box is gone: back to the field.
            edit->setText(QStringLiteral("10"));
            edit->setFocus();
        });
        QObject::connect(close, &QPushButton::clicked, &w, [&w] { w.deleteLater(); });
    }
};

struct WindowKind {
    const char* name;
    std::function<QWidget*(QWidget& mainWindow)> make;
};

TEST(uiFormsHeldUnderBox, AFormCannotCloseUnderItsOwnBoxAndComesBackWhole)
{
    TestShell shell;
    uiMessageBoxSink boxes;
    utMessageSink* const previous = SetMessageSink(&boxes);
    const WindowKind kinds[] = {
        // A form in a tool box of the main window.
        {"hosted form", [](QWidget& main) { return new utTaskPanelDlg(&main); }},
        // A form of its own window, and a plain dialog.
        {"form window", [](QWidget&) { return new utTaskPanelDlg(nullptr, 489); }},
        {"dialog", [](QWidget& main) { return new QDialog(&main); }},
    };
    for (const WindowKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        FormUnderTest form;
        form.Build(*kind.make(shell.window));
        form.window->show();
        Pump(20);
        bool heldWhileUp = false;
        bool closeEnabledWhileUp = true;
        bool boxSeen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            boxSeen = true;
            heldWhileUp = uiFormsHeldUnderBox::IsHeld(*form.close) && !uiFormsHeldUnderBox::IsHeld(*box);
            closeEnabledWhileUp = form.close->isEnabled();
            PressAccessibly(*form.close);
            form.close->click();
            Pump(300);
            box->button(QMessageBox::Ok)->click();
        });
        form.accept->click();
        Pump(50);
        EXPECT_TRUE(boxSeen);
        EXPECT_TRUE(heldWhileUp);
        EXPECT_FALSE(closeEnabledWhileUp);
        ASSERT_FALSE(form.window.isNull()) << "the window closed under its own box";
        EXPECT_EQ(form.field->text(), QStringLiteral("10"));
        EXPECT_TRUE(form.window->isEnabled());
        EXPECT_TRUE(form.close->isEnabled());
        EXPECT_FALSE(form.disabled->isEnabled()) << "what the window had disabled stays so";
        EXPECT_FALSE(uiFormsHeldUnderBox::IsHeld(*form.close));
        // Once the box is gone, Cerrar closes the window again.
        form.close->click();
        Pump(20);
        EXPECT_TRUE(form.window.isNull());
    }
    SetMessageSink(previous);
}

TEST(uiFormsHeldUnderBox, HoldsNestAndLeaveAlone)
{
    TestShell shell;
    auto form = std::make_unique<utTaskPanelDlg>(&shell.window);
    auto* page = new utTaskPanelDlg(form.get());
    auto* field = new QLineEdit(page);
    auto* disabledPage = new utTaskPanelDlg(form.get());
    disabledPage->setEnabled(false);
    QDialog box(&shell.window);
    form->show();
    field->setFocus();
    Pump(20);
    {
        const uiFormsHeldUnderBox outer(&box);
        EXPECT_FALSE(form->isEnabled());
        EXPECT_TRUE(shell.window.isEnabled()) << "the main window around the form stays";
        EXPECT_TRUE(box.isEnabled()) << "the box itself is never held";
        {
            // A second box over the first holds the first.
            QDialog second(&shell.window);
            const uiFormsHeldUnderBox inner(&second);
            EXPECT_FALSE(box.isEnabled());
            EXPECT_TRUE(second.isEnabled());
        }
        EXPECT_TRUE(box.isEnabled());
        EXPECT_FALSE(form->isEnabled()) << "the inner hold gave back only what it took";
    }
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(page->isEnabled());
    EXPECT_FALSE(disabledPage->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), field) << "the focus goes back where it was";
    {
        // A form that goes while held is simply not given back.
        const uiFormsHeldUnderBox hold(&box);
        form.reset();
    }
}

} // namespace
