// Numbers in control texts, with a decimal point whatever the locale.

#include "util/widgets/WindowText.h"
#include "util/tests/SpanishLocale.h"
#include "tests/support/QtPrinters.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <limits>

using namespace dz::util;

namespace {

// Adds nothing to SpanishLocale; it gives the tests below a suite name of their own on that
// fixture.
class WindowTextHelpers : public SpanishLocale {};

TEST_F(WindowTextHelpers, DoublesAreReadFromTheTextsStart)
{
    // Reading stops at the first character that cannot continue the number: "1,5" gives 1 because
    // the comma is no decimal point, and "12mm" gives 12. Where no number stands at the start, as
    // in "x1" or "--1", the result is 0.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"-12.5", -12.5}, {".5", 0.5},   {"1,5", 1.0},  {"abc", 0.0},   {"--1", 0.0},
        {"  42  ", 42.0}, {"+.5", 0.5},  {"-,5", 0.0},  {".-5", 0.0},   {"", 0.0},
        {"   ", 0.0},     {"1e3", 1000}, {"12mm", 12},  {"+-1", 0.0},   {"x1", 0.0},
        // Too large for a double: no number a form can use.
        {"1e999", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DoubleFromWindowText(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
}

TEST_F(WindowTextHelpers, IntsAreReadFromTheTrimmedText)
{
    // Blanks around the number and letters after it are ignored. A value beyond the range is
    // clamped to the largest int, whereas a double too large gives 0.
    const struct {
        const char* text;
        int value;
    } cases[] = {{" 42abc ", 42}, {"x1", 0}, {"", 0}, {"-7", -7}, {"+3", 3}, {"99999999999", std::numeric_limits<int>::max()}};
    for (const auto& c : cases)
        EXPECT_EQ(IntFromWindowText(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
}

TEST_F(WindowTextHelpers, DoublesAreWrittenInTheDocumentUnits)
{
    // With -1 decimals the unit decides: 1.23456 in millimetres rounds to three places, "1.235",
    // and 1.234567 otherwise to four, "1.2346". Trailing zeros go except one after the point, so
    // 7.0 with 3 decimals is "7.0"; 0 decimals drop the point too.
    const struct {
        double value;
        bool millimetres;
        int decimals;
        const char* text;
    } cases[] = {
        {12.5, true, -1, "12.5"},     {12.0, true, -1, "12.0"},      {0.125, false, -1, "0.125"},
        {2.0, false, -1, "2.0"},      {1.23456, true, -1, "1.235"},  {1.234567, false, -1, "1.2346"},
        {3.14159, true, 2, "3.14"},   {1.5, true, 0, "2"},         {7.0, false, 3, "7.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DoubleWindowText(c.value, c.millimetres, c.decimals), QString::fromLatin1(c.text))
            << c.value << " " << c.millimetres << " " << c.decimals;
}

TEST_F(WindowTextHelpers, ControlsOfEveryKindRoundTrip)
{
    QLineEdit edit;
    QLabel label;
    QComboBox combo;
    // The box has no items, so it needs to be editable to hold a free text.
    combo.setEditable(true);
    QWidget plain;
    for (QWidget* control : {static_cast<QWidget*>(&edit), static_cast<QWidget*>(&label),
                             static_cast<QWidget*>(&combo), &plain}) {
        SetWindowTextDouble(control, 25.4, true, -1);
        EXPECT_EQ(WindowText(control), QStringLiteral("25.4"));
        EXPECT_EQ(GetWindowTextDouble(control), 25.4);
        SetWindowTextInt(control, -300);
        EXPECT_EQ(GetWindowTextInt(control), -300);
    }
    // Read through Qt's own getters, so that helpers which wrote and read the same wrong place
    // would still fail. -300 is the loop's last write.
    EXPECT_EQ(edit.text(), QStringLiteral("-300"));
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("-300"));
}

} // namespace
