// The large edit dialog, offscreen: lines come back with their breaks,
// Enter makes a new line, and cancelling gives nothing back.

#include "forms/edit/widgets/uiLargeEditDialog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs the dialog in its own exec() loop and plays the user from a zero timer set beforehand,
// since exec() does not return until the dialog closes. Text goes in and out with "\r\n", while
// the editor holds a plain "\n".
TEST(LargeEditDialog, TheEditedTextComesBackWithItsLineBreaks)
{
    uiLargeEditDialog dialog;
    dialog.SetText(QStringLiteral("Hola\r\nmundo"));
    auto* edit = static_cast<QPlainTextEdit*>(dialog.Control(uiLargeEditDialog::kEdit));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Hola\nmundo"));
    // Fires once exec() is processing events. The captured locals stay valid because exec()
    // returns before they go out of scope.
    QTimer::singleShot(0, [&] {
        edit->moveCursor(QTextCursor::End);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, QStringLiteral("cinco"));
        edit->insertPlainText(QString::fromUtf8(" ñandú"));
        static_cast<QPushButton*>(dialog.Control(uiLargeEditDialog::kOk))->click();
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.Text(), QString::fromUtf8("Hola\r\nmundo\r\ncinco ñandú"));
}

TEST(LargeEditDialog, CancellingGivesNothingBack)
{
    for (bool escape : {false, true}) {
        uiLargeEditDialog dialog;
        dialog.SetText(QStringLiteral("uno"));
        auto* edit = static_cast<QPlainTextEdit*>(dialog.Control(uiLargeEditDialog::kEdit));
        QTimer::singleShot(0, [&] {
            QTest::keyClicks(edit, QStringLiteral("dos"));
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                static_cast<QPushButton*>(dialog.Control(uiLargeEditDialog::kCancel))->click();
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        // The editor had taken "dos" by then, so Text() must give the text last set or accepted,
        // not what the editor holds.
        EXPECT_EQ(dialog.Text(), QStringLiteral("uno"));
    }
}

} // namespace
