// Labels and buttons with a modified copy of their dialog's font.

#include "util/widgets/CFontCtrl.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Point size 13 and italic are the marks the tests look for to tell that a control's font still
// comes from its dialog.
QFont DialogFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(13);
    font.setItalic(true);
    return font;
}

} // namespace

TEST(CFontCtrl, ABoldLabelInADialogIsBoldBeforeTheDialogPaints)
{
    QDialog dialog;
    dialog.setFont(DialogFont());
    CBoldCtrl<QLabel> title(QStringLiteral("Trayectorias de herramientas"), &dialog);
    // No show() and no event loop run before these checks, so the font has to be bold as soon as
    // the constructor returns.
    EXPECT_TRUE(title.font().bold());
    EXPECT_EQ(title.font().pointSize(), 13) << "the rest of the dialog's font stays";
    EXPECT_TRUE(title.font().italic());
    CBoldCtrl<QPushButton> button(QStringLiteral("Calcular"), &dialog);
    EXPECT_TRUE(button.font().bold());
}

TEST(CFontCtrl, ApplyingAgainGivesTheSameFont)
{
    QDialog dialog;
    dialog.setFont(DialogFont());
    CFontCtrl<QLabel> label(QStringLiteral("Ancho"), &dialog);
    label.SetFontStyle(CFontCtrl<QLabel>::kBold | CFontCtrl<QLabel>::kUnderline, CFontCtrl<QLabel>::kItalic, 18);
    const QFont once = label.font();
    // The copy taken before this call is a value of its own, so a second pass that built on the
    // first one's result would show as a difference.
    label.ApplyFont(true);
    EXPECT_EQ(label.font(), once);
    EXPECT_TRUE(once.bold());
    EXPECT_TRUE(once.underline());
    EXPECT_FALSE(once.italic());
    EXPECT_EQ(once.pixelSize(), 18);
}

TEST(CFontCtrl, ABitBothSetAndClearedEndsClearedAndNoBitsKeepTheFont)
{
    QDialog dialog;
    dialog.setFont(DialogFont());
    CFontCtrl<QLabel> label(QStringLiteral("Alto"), &dialog);
    label.ApplyFont(false);
    EXPECT_EQ(label.font(), dialog.font());
    // Bold is in both masks and must lose; strike-out is only in the first and shows that the
    // other set bits still count.
    label.SetFontStyle(CFontCtrl<QLabel>::kBold | CFontCtrl<QLabel>::kStrikeOut, CFontCtrl<QLabel>::kBold);
    EXPECT_FALSE(label.font().bold());
    EXPECT_TRUE(label.font().strikeOut());
}
