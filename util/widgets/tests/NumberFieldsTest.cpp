// The forms' number fields: written and read in the user's way, named by
// their caption, and refused (named, focused, its page turned to) when the
// text is not a number, before the form acts.

#include "tests/support/UserLocaleScope.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"
#include "util/widgets/uiNumberFields.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace dz::util;

namespace {

// A form with captions beside, above and around its fields, a page of tabs
// and fields the user cannot reach.
struct FieldsForm : ::testing::Test {
    UserLocaleScope spanish{UserLocaleScope::Spanish()};
    utRecordingMessageSink sink;
    QWidget form;
    QLineEdit* depth = Edit(&form, {120, 8, 70, 22});
    QLineEdit* stepover = Edit(&form, {8, 58, 70, 22});
    QLineEdit* passes = Edit(&form, {120, 90, 40, 22});
    QGroupBox* box = new QGroupBox(QStringLiteral("Ángulo de trama"), &form);
    QLineEdit* angle = Edit(box, {8, 24, 60, 22});
    QTabWidget* tabs = new QTabWidget(&form);
    QWidget* first = new QWidget;
    QWidget* second = new QWidget;
    QLineEdit* radius = Edit(second, {80, 8, 60, 22});
    QLineEdit* locked = Edit(&form, {120, 300, 60, 22});
    QLineEdit* hidden = Edit(&form, {120, 330, 60, 22});
    QLineEdit* optional = Edit(&form, {120, 360, 60, 22});

    static QLineEdit* Edit(QWidget* parent, const QRect& rect)
    {
        auto* edit = new QLineEdit(parent);
        edit->setGeometry(rect);
        return edit;
    }
    static void Caption(QWidget* parent, const QString& text, const QRect& rect)
    {
        (new QLabel(text, parent))->setGeometry(rect);
    }

    FieldsForm()
    {
        form.resize(300, 400);
        Caption(&form, QStringLiteral("Profundidad de &corte:"), {8, 10, 110, 20});
        Caption(&form, QStringLiteral("mm"), {194, 10, 30, 20});
        Caption(&form, QStringLiteral("Paso"), {8, 36, 80, 18});
        Caption(&form, QStringLiteral("Número de pasadas"), {8, 92, 110, 20});
        box->setGeometry(8, 120, 200, 60);
        tabs->setGeometry(8, 190, 280, 100);
        tabs->addTab(first, QStringLiteral("Lengüetas"));
        tabs->addTab(second, QStringLiteral("Rampa vertical"));
        Caption(second, QStringLiteral("Radio"), {8, 10, 60, 20});
        for (QLineEdit* field : {depth, stepover, angle, radius, locked, hidden, optional})
            SetFieldNumber(field, 1.5, true);
        SetFieldInteger(passes, 2);
        locked->setEnabled(false);
        hidden->hide();
        SetFieldOptional(optional);
        optional->clear();
        form.show();
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(FieldsForm, NumbersShowTheUsersSeparatorAndReadWithEither)
{
    EXPECT_EQ(depth->text(), QStringLiteral("1,5"));
    EXPECT_EQ(passes->text(), QStringLiteral("2"));
    for (const char* text : {"2,5", "2.5", " 2,50 "}) {
        depth->setText(QString::fromLatin1(text));
        EXPECT_EQ(FieldNumber(depth), 2.5) << text;
    }
    // A text that is no number reads 0 while the user types; it is never
    // cut at the separator.
    depth->setText(QStringLiteral("2,5 mm"));
    EXPECT_EQ(FieldNumber(depth), 0.0);
    // A button that acts on it stays enabled, to name it when pressed.
    EXPECT_TRUE(MayBeAbove(depth, 0.0));
    depth->setText(QStringLiteral("0,0"));
    EXPECT_FALSE(MayBeAbove(depth, 0.0));
    passes->setText(QStringLiteral("2,5"));
    EXPECT_EQ(FieldInteger(passes), 0);
    // A label that shows a number is no field.
    QLabel shown;
    SetFieldNumber(&shown, 3.0, true);
    EXPECT_EQ(NumberFieldKind(&shown), std::nullopt);
}

TEST_F(FieldsForm, AFieldIsNamedByTheCaptionBesideAboveOrAroundIt)
{
    EXPECT_EQ(FieldName(depth), QStringLiteral("Profundidad de corte"));
    EXPECT_EQ(FieldName(stepover), QStringLiteral("Paso"));
    EXPECT_EQ(FieldName(passes), QStringLiteral("Número de pasadas"));
    EXPECT_EQ(FieldName(angle), QStringLiteral("Ángulo de trama"));
    EXPECT_EQ(FieldName(radius), QStringLiteral("Radio"));
    SetFieldName(radius, QStringLiteral("Radio de la rampa"));
    EXPECT_EQ(FieldName(radius), QStringLiteral("Radio de la rampa"));
}

TEST_F(FieldsForm, TheFirstUnreadableFieldTheUserCanReachIsNamedAndFocused)
{
    // Fields the user cannot reach, and an optional one left empty, pass.
    locked->setText(QStringLiteral("x"));
    hidden->setText(QStringLiteral("x"));
    EXPECT_FALSE(RefuseUnreadableField(form));
    EXPECT_TRUE(sink.Messages().empty());

    struct Case {
        QLineEdit* field;
        const char* text;
        const char* said;
    };
    const Case cases[] = {
        {radius, "abc", "El valor de «Radio» no es un número: «abc»."},
        {passes, "2,5", "El valor de «Número de pasadas» no es un número entero: «2,5»."},
        {depth, "", "«Profundidad de corte» está vacío."},
        {optional, "1,5 mm", "«1,5 mm»"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sink.Clear();
        c.field->setText(QString::fromUtf8(c.text));
        ASSERT_TRUE(RefuseUnreadableField(form));
        ASSERT_EQ(sink.Messages().size(), 1u);
        EXPECT_TRUE(sink.Messages()[0].text.contains(QString::fromUtf8(c.said))) << sink.Messages()[0].text.toStdString();
        EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("2,5")));
        EXPECT_TRUE(c.field->isVisible());
        EXPECT_EQ(form.focusWidget(), c.field);
        SetFieldNumber(c.field, 1.0, true);
    }
    // Of two, the upper one is named first.
    sink.Clear();
    angle->setText(QStringLiteral("?"));
    stepover->setText(QStringLiteral("?"));
    ASSERT_TRUE(RefuseUnreadableField(form));
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("«Paso»")));
}

// A number the form cannot take is named with its field, its text and the
// limits it broke, written as the read-outs write numbers (a length's
// decimals, a whole number for a whole-number field); a number within
// them, and a text that is no number
// (left to RefuseUnreadableField), pass; a field needed now is named when
// it is empty or no number. The refused field, on a page not
// shown, is turned to and focused.
TEST_F(FieldsForm, ANumberBeyondItsFieldsLimitsIsNamedWithTheLimits)
{
    struct Case {
        const char* text;
        std::function<bool(QWidget&)> refuse;
        const char* said;  // nothing: no refusal
    };
    const Case cases[] = {
        {"0", RefuseFieldNotAboveZero, "El valor de «Radio» tiene que ser mayor que cero: «0»."},
        {"-2,5", RefuseFieldNotAboveZero, "«-2,5»"},
        {"0,001", RefuseFieldNotAboveZero, nullptr},
        {"0,5", [](QWidget& f) { return RefuseFieldBelow(f, 1.0); }, "El valor de «Radio» tiene que ser como mínimo 1,0: «0,5»."},
        {"1", [](QWidget& f) { return RefuseFieldBelow(f, 1.0); }, nullptr},
        {"0,0005", [](QWidget& f) { return RefuseFieldOutside(f, 0.001, 1e6); },
         "El valor de «Radio» tiene que estar entre 0,001 y 1000000,0: «0,0005»."},
        {"1000000,5", [](QWidget& f) { return RefuseFieldOutside(f, 0.001, 1e6); }, "«1000000,5»"},
        {"1000000", [](QWidget& f) { return RefuseFieldOutside(f, 0.001, 1e6); }, nullptr},
        {"abc", [](QWidget& f) { return RefuseFieldOutside(f, 0.001, 1e6) || RefuseFieldNotAboveZero(f); }, nullptr},
        {"0", [](QWidget& f) { return RefuseFieldZero(f); }, "El valor de «Radio» no puede ser cero: «0»."},
        {"0,0005", [](QWidget& f) { return RefuseFieldZero(f, 0.001); }, "«0,0005»"},
        {"-0,001", [](QWidget& f) { return RefuseFieldZero(f, 0.001); }, nullptr},
        {"400", [](QWidget& f) { return RefuseFieldAbove(f, 99); }, "tiene que ser como máximo 99,0: «400»."},
        // A limit with more decimals than a read-out shows is rounded into
        // the range: the number given is taken.
        {"0,1", [](QWidget& f) { return RefuseFieldBelow(f, 1.0 / 3.0); }, "tiene que ser como mínimo 0,334: «0,1»."},
        // The field the form needs now, though optional: empty or no number.
        {"", RefuseFieldNotANumber, "«Radio» está vacío."},
        {"abc", RefuseFieldNotANumber, "El valor de «Radio» no es un número: «abc»."},
        {"1,5", RefuseFieldNotANumber, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sink.Clear();
        tabs->setCurrentWidget(first);
        depth->setFocus();
        radius->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(c.refuse(*radius), c.said != nullptr);
        if (c.said == nullptr) {
            EXPECT_TRUE(sink.Messages().empty());
            continue;
        }
        ASSERT_EQ(sink.Messages().size(), 1u);
        EXPECT_TRUE(sink.Messages()[0].text.contains(QString::fromUtf8(c.said))) << sink.Messages()[0].text.toStdString();
        EXPECT_EQ(tabs->currentWidget(), second);
        EXPECT_EQ(form.focusWidget(), radius);
    }
}

// Limits were written with up to three decimals whatever the field
// showed: an inch job's limit of 0,0394 read "0,04", and a length's 1 read
// "1" where its read-out shows "1,0". A whole-number field's stay whole.
TEST_F(FieldsForm, LimitsFollowTheFieldsKindAndTheJobsUnits)
{
    struct Case {
        bool metric;
        QLineEdit* field;
        const char* text;
        double least;
        const char* said;
    };
    for (const Case& c : {Case{true, passes, "1", 2.0, "tiene que ser como mínimo 2: «1»."},
                          Case{true, radius, "0,01", 0.0394, "tiene que ser como mínimo 0,04: «0,01»."},
                          Case{false, radius, "0,01", 0.0394, "tiene que ser como mínimo 0,0394: «0,01»."},
                          Case{false, radius, "0", 0.00004, "tiene que ser como mínimo 0,00004: «0»."}}) {
        SCOPED_TRACE(c.said);
        const auto units = SetMetricUnitsSource([metric = c.metric] { return metric; });
        sink.Clear();
        c.field->setText(QString::fromUtf8(c.text));
        EXPECT_TRUE(RefuseFieldBelow(*c.field, c.least));
        SetMetricUnitsSource(units);
        ASSERT_EQ(sink.Messages().size(), 1u);
        EXPECT_TRUE(sink.Messages()[0].text.contains(QString::fromUtf8(c.said))) << sink.Messages()[0].text.toStdString();
    }
}
