// Message boxes on screen: rich text, buttons and answers.

#include "util/MessageBoxes.h"
#include "util/widgets/uiMessageBoxSink.h"
#include "util/widgets/uiServices.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestShell.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace dz::util;

namespace {

// Runs `check` on the box once it is up, then presses `button` on it.
void WhenTheBoxShows(std::function<void(QMessageBox&)> check, QMessageBox::StandardButton button)
{
    // The caller opens the box with a call that blocks, so this has to be set up first: the timer
    // fires inside the box's own event loop. The check is moved into the lambda because this
    // function has returned by then.
    QTimer::singleShot(0, [check = std::move(check), button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            ADD_FAILURE() << "no message box is showing";
            return;
        }
        check(*box);
        // If the box lacks the button it is rejected instead, since a box left open would keep the
        // blocked call, and the test, from ever ending.
        if (QAbstractButton* b = box->button(button))
            b->click();
        else
            box->reject();
    });
}

TEST(uiMessageBoxSink, AMessageByIdShowsTheTableTextAsRichText)
{
    TestShell shell;
    // The returned object has to be kept for the whole test: the box sink is registered only as
    // long as it lives.
    const auto services = RegisterUiServices();
    QString shownText;
    WhenTheBoxShows(
        [&](QMessageBox& box) {
            EXPECT_EQ(box.textFormat(), Qt::RichText);
            EXPECT_EQ(box.windowTitle(), QStringLiteral("Dravon Zentaro"));
            EXPECT_EQ(box.icon(), QMessageBox::Critical);
            EXPECT_EQ(box.parentWidget(), &shell.window);
            // The type names no default button, so the first one, Yes, is it. The test presses No,
            // so the answer cannot come from the default.
            EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Yes));
            // The text is copied out here so that the comparison after the call does not need the
            // box.
            shownText = box.text();
        },
        QMessageBox::No);
    EXPECT_EQ(MessageBoxById(103, MB_YESNO | MB_ICONSTOP), IDNO);
    EXPECT_EQ(shownText,
              uiMessageBoxSink::RichText("Error al ordenar contornos. Compruebe si hay alguno superpuesto."));
    // The splash is closed before every box.
    EXPECT_EQ(shell.splashCloses, 1);
}

TEST(uiMessageBoxSink, AnUnknownIdShowsTheFixedText)
{
    TestShell shell;
    const auto services = RegisterUiServices();
    QString shownText;
    WhenTheBoxShows([&](QMessageBox& box) { shownText = box.text(); }, QMessageBox::Ok);
    // No type is passed, and the box can be answered with OK. The unknown id still brings up a
    // box, and its text goes through RichText like the others.
    EXPECT_EQ(MessageBoxById(-42), IDOK);
    EXPECT_EQ(shownText, uiMessageBoxSink::RichText("UNKNOWN STRING REQUESTED"));
}

TEST(uiMessageBoxSink, TheServicesGoWhenTheRegistrationGoes)
{
    // This sink has to exist before the services are registered: it is the one that must be back
    // in place when they go.
    utRecordingMessageSink recording;
    {
        const auto services = RegisterUiServices();
        // SetMessageSink returns the sink it replaces, so swapping in null and putting the result
        // straight back reads the current one.
        utMessageSink* current = SetMessageSink(nullptr);
        SetMessageSink(current);
        EXPECT_NE(dynamic_cast<uiMessageBoxSink*>(current), nullptr);
    }
    MessageBoxText("otra vez");
    // The message was sent after the block ended, so finding it here shows that the earlier sink
    // was put back.
    EXPECT_EQ(recording.Messages().size(), 1u);
}

TEST(uiMessageBoxSink, RichTextKeepsLineBreaksAndMarkup)
{
    QMessageBox box;
    // Prepare fills the box without showing it, so texts and buttons can be checked without a
    // blocking call.
    uiMessageBoxSink::Prepare(box, "Línea 1\n<b>Línea</b> 2", MB_OK, "Dravon Zentaro");
    // HTML would fold the line break into a space; the pre-wrap style keeps it. The markup goes
    // through unescaped, so a caller with literal text has to escape it first, as the next test
    // does.
    EXPECT_EQ(box.text(), QStringLiteral("<div style=\"white-space: pre-wrap\">Línea 1\n<b>Línea</b> 2</div>"));
    EXPECT_TRUE(Qt::mightBeRichText(box.text()));
}

// A command in a message is pasted into a terminal: selected, its line
// gives the command as written, not the markup that shows it.
TEST(uiMessageBoxSink, TheTextCanBeSelectedAndCopiedAsItReads)
{
    QMessageBox box;
    const QString line = QStringLiteral("sudo lpadmin -p Tavik-A -P '/opt/l'\\''atelier/Printers/Tavik-A.ppd'");
    uiMessageBoxSink::Prepare(box, QStringLiteral("Cree la cola:\n\n") + line.toHtmlEscaped(), MB_OK, "Dravon Zentaro");
    // Shown, as the sink shows it: the box sets its text's flags again then.
    box.show();
    QApplication::processEvents();
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    // The label is found by the object name Qt gives it inside the box, so a missing one stops the
    // test before the pointer is used.
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    const QString shown = QStringLiteral("Cree la cola:\n\n") + line;
    // Positions count characters of the text as shown, not of its HTML. The 13 characters of "Cree
    // la cola:" and two line breaks put the command at 15.
    label->setSelection(static_cast<int>(shown.indexOf(QStringLiteral("sudo"))), static_cast<int>(line.size()));
    EXPECT_EQ(label->selectedText(), line);
}

TEST(uiMessageBoxSink, ButtonsDefaultsAndAnswersFollowTheType)
{
    const struct {
        unsigned type;
        QMessageBox::StandardButtons buttons;
        // MB_DEFBUTTON2 and MB_DEFBUTTON3 count along the type's buttons: the third of Yes, No,
        // Cancel is Cancel. Without either, the first is the default.
        QMessageBox::StandardButton defaultButton;
        QMessageBox::StandardButton pressed;  // NoButton: closed with Escape
        int answer;
    } cases[] = {
        {MB_OK, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, IDOK},
        {MB_OK, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoButton, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::NoButton, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
         QMessageBox::No, IDNO},
        {MB_YESNO, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes, IDYES},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
         QMessageBox::Retry, QMessageBox::Ignore, IDIGNORE},
        {MB_RETRYCANCEL, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry, QMessageBox::Retry, IDRETRY},
    };
    for (const auto& c : cases) {
        // Each case gets a new box, so no buttons or earlier click carry over.
        QMessageBox box;
        uiMessageBoxSink::Prepare(box, "¿Seguro?", c.type, "Pregunta");
        EXPECT_EQ(box.standardButtons(), c.buttons) << c.type;
        EXPECT_EQ(box.defaultButton(), box.button(c.defaultButton)) << c.type;
        if (c.pressed == QMessageBox::NoButton) {
            // The box is never shown, so its escape button has to be set by Prepare already. For
            // MB_OK that is OK itself, which is why Escape answers IDOK there, while MB_OKCANCEL
            // answers IDCANCEL.
            ASSERT_NE(box.escapeButton(), nullptr) << c.type;
            box.escapeButton()->click();
        } else {
            box.button(c.pressed)->click();
        }
        EXPECT_EQ(uiMessageBoxSink::Result(box, c.type), c.answer) << c.type;
    }
}

TEST(uiMessageBoxSink, ABoxWithoutCancelHasNoEscape)
{
    QMessageBox box;
    uiMessageBoxSink::Prepare(box, "¿Guardar?", MB_YESNO, "Pregunta");
    EXPECT_EQ(box.escapeButton(), nullptr);
    // Nothing was clicked here, and Result still gives an answer: IDYES, that of the type's
    // default button.
    EXPECT_EQ(uiMessageBoxSink::Result(box, MB_YESNO), IDYES);
}

} // namespace
