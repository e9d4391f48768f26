// Captions longer than their place in a form's layout are set smaller
// instead of clipped; short captions and wrapped labels keep the form's font.

#include "util/widgets/uiFormControls.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QString kLong = QStringLiteral("Todas trayec herram visibles en 1 archivo");

TEST(FormControls, LongCaptionsShrinkToFitShortOnesAndWrappedLabelsKeepTheFont)
{
    QWidget form;
    uiFormControls controls(form);
    const qreal size = form.font().pointSizeF();
    ASSERT_GT(size, 0);
    // The long caption needs more than 236 pixels in the form's font.
    ASSERT_GT(QFontMetrics(form.font()).horizontalAdvance(kLong), 236);

    const struct {
        QWidget* control;
        bool smaller;
    } cases[] = {
        {controls.Check(1, kLong, QRect(8, 8, 236, 16)), true},
        {controls.Button(2, kLong, QRect(8, 30, 236, 24)), true},
        {controls.Label(3, kLong, QRect(8, 60, 236, 16)), true},
        {controls.BoldLabel(4, kLong, QRect(8, 80, 236, 16)), true},
        {controls.BoldCheck(9, kLong, QRect(8, 90, 236, 16)), true},
        {controls.Check(5, QStringLiteral("Sólido"), QRect(8, 100, 236, 16)), false},
        {controls.Button(6, QStringLiteral("Cerrar"), QRect(8, 120, 110, 24)), false},
        // Two lines high: the label wraps its text.
        {controls.Label(7, kLong, QRect(8, 150, 120, 40)), false},
    };
    for (const auto& c : cases) {
        const qreal got = c.control->font().pointSizeF();
        if (c.smaller) {
            EXPECT_LT(got, size) << c.control->metaObject()->className();
            EXPECT_GE(got, size * 0.7);
        } else {
            EXPECT_EQ(got, size) << c.control->metaObject()->className();
        }
    }
    // What shrank fits its place.
    EXPECT_LE(QFontMetrics(controls.Find(2)->font()).horizontalAdvance(kLong), 236 - 12);
    EXPECT_LE(QFontMetrics(controls.Find(3)->font()).horizontalAdvance(kLong), 236);
    // The bold caption is fitted in its bold font.
    EXPECT_TRUE(controls.Find(9)->font().bold());
    EXPECT_LE(QFontMetrics(controls.Find(9)->font()).horizontalAdvance(kLong), 236 - 16);
    // A caption that cannot fit stops at 70 % of the form's font.
    QWidget* huge = controls.Button(8, kLong + kLong + kLong, QRect(8, 200, 60, 24));
    EXPECT_NEAR(huge->font().pointSizeF(), size * 0.7, 0.5);
}

} // namespace
