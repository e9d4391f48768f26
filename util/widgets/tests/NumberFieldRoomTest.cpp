// Number fields show the whole of the widest number they take, sign first:
// measured as the edit draws, and seen in what the edit itself scrolls to
// once the number is in it. A 64-pixel field once showed "3088,145" for
// "-3088,145", and a user read a positive offset.

#include "tests/support/UserLocaleScope.h"
#include "util/widgets/uiNumberFieldRoom.h"
#include "util/widgets/uiNumberFields.h"
#include "util/widgets/uiTextRoom.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <gtest/gtest.h>

#include <functional>

using namespace dz::util;

namespace {

// Whether the edit shows the first character of its text once the cursor
// stands after the last one (where writing a number leaves it): the edit
// scrolls its text only when it does not fit.
bool ShowsItsStart(QLineEdit& edit, const QString& text)
{
    edit.setText(text);
    edit.end(false);
    edit.grab();  // the edit settles its scrolling as it paints
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    return edit.cursorPositionAt(QPoint(contents.left() + 2, edit.height() / 2)) == 0;
}

struct Field {
    const char* what;
    int width;
    std::function<void(QLineEdit&)> set;
    // The widest number the field takes, in the user's way.
    const char* widest;
    // Whether the field keeps its form's font.
    bool fullFont;
};

TEST(NumberFieldRoom, EveryFieldShowsItsWidestNumberWholeSignFirst)
{
    for (const QLocale& locale : {QLocale::c(), UserLocaleScope::Spanish()}) {
        const UserLocaleScope scope(locale);
        const bool spanish = locale.language() == QLocale::Spanish;
        const auto user = [spanish](QString text) { return spanish ? text.replace(u'.', u',') : text; };
        const Field fields[] = {
            {"a length in millimetres", 64, [](QLineEdit& e) { SetFieldNumber(&e, -3088.145, true); }, "-999999.999",
             false},
            {"a length in inches", 64, [](QLineEdit& e) { SetFieldNumber(&e, 12.5, false); }, "-999999.9999", false},
            {"a length with one decimal", 110, [](QLineEdit& e) { SetFieldNumber(&e, 2.5, true, 1); }, "-1000000.0",
             true},
            {"a marked field not yet written", 64, [](QLineEdit& e) { MarkNumberField(&e, NumberKind::Real); },
             "-999999.9999", false},
            {"a count of 3 to 1000", 48,
             [](QLineEdit& e) {
                 SetFieldRange(&e, 3, 1000);
                 SetFieldInteger(&e, 6);
             },
             "1000", true},
            {"an angle", 60,
             [](QLineEdit& e) {
                 SetFieldRange(&e, -360, 360);
                 SetFieldNumber(&e, 45, true, 1);
             },
             "-360.0", true},
        };
        for (const Field& f : fields) {
            SCOPED_TRACE(std::string(f.what) + (spanish ? " (es)" : " (C)"));
            QWidget form;
            auto* edit = new QLineEdit(&form);
            edit->setGeometry(8, 8, f.width, 22);
            f.set(*edit);
            const QString widest = WidestFieldText(*edit);
            EXPECT_EQ(widest, user(QString::fromLatin1(f.widest)));
            EXPECT_LE(FieldTextWidth(widest, edit->font()), FieldTextRoom(*edit));
            EXPECT_EQ(edit->font().pointSizeF() == form.font().pointSizeF(), f.fullFont) << edit->font().pointSizeF();
            EXPECT_GE(edit->font().pointSizeF(), form.font().pointSizeF() * kSmallestFieldFontShare);
            EXPECT_TRUE(ShowsItsStart(*edit, widest)) << widest.toStdString();
        }
    }
}

TEST(NumberFieldRoom, AFieldGivenRoomGetsItsFontBackAndFollowsItsUnits)
{
    const UserLocaleScope pointed(QLocale::c());
    QWidget form;
    auto* edit = new QLineEdit(&form);
    edit->setGeometry(8, 8, 64, 22);
    form.show();
    SetFieldNumber(edit, -3088.145, true);
    const double narrow = edit->font().pointSizeF();
    EXPECT_LT(narrow, form.font().pointSizeF());
    EXPECT_TRUE(ShowsItsStart(*edit, QStringLiteral("-3088,145")));
    edit->resize(200, 22);
    EXPECT_EQ(edit->font().pointSizeF(), form.font().pointSizeF());
    edit->resize(64, 22);
    EXPECT_EQ(edit->font().pointSizeF(), narrow);
    // Inches write a decimal more: the field counts with it.
    EXPECT_EQ(WidestFieldText(*edit), QStringLiteral("-999999.999"));
    SetFieldNumber(edit, 1.0, false);
    EXPECT_EQ(WidestFieldText(*edit), QStringLiteral("-999999.9999"));
    EXPECT_LE(edit->font().pointSizeF(), narrow);
    EXPECT_LE(FieldTextWidth(WidestFieldText(*edit), edit->font()), FieldTextRoom(*edit));
    EXPECT_TRUE(ShowsItsStart(*edit, WidestFieldText(*edit)));
}

TEST(NumberFieldRoom, TheFormsLayoutWidensAFieldIntoFreeRoomOnly)
{
    QWidget form;
    form.resize(300, 80);
    auto* roomy = new QLineEdit(&form);
    roomy->setGeometry(8, 8, 40, 22);
    auto* blocked = new QLineEdit(&form);
    blocked->setGeometry(8, 40, 64, 22);
    auto* unit = new QLabel(QStringLiteral("mm"), &form);
    unit->setGeometry(76, 40, 30, 20);
    for (QLineEdit* edit : {roomy, blocked})
        SetFieldNumber(edit, -1.5, true);
    GiveTextsRoom(form);
    EXPECT_GE(roomy->width(), FieldWidthNeeded(*roomy, form.font()));
    EXPECT_EQ(roomy->font().pointSizeF(), form.font().pointSizeF());
    // The label beside it stays where it was; the field's font makes up
    // what it lacks.
    EXPECT_EQ(unit->x(), 76);
    EXPECT_LE(blocked->x() + blocked->width(), unit->x());
    EXPECT_LE(FieldTextWidth(WidestFieldText(*blocked), blocked->font()), FieldTextRoom(*blocked));
    EXPECT_EQ(form.width(), 300) << roomy->geometry().right() << " " << blocked->geometry().right() << " "
                                 << unit->geometry().right();
}

} // namespace
