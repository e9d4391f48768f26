// The colour button's face: the colour inside a one-pixel 3D edge.

#include "util/widgets/utColourButton.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(utColourButton, PaintsItsColourInsideADarkGreyAndBlackEdge)
{
    utColourButton button;
    EXPECT_EQ(button.GetColour(), QColor(50, 100, 150));
    button.resize(30, 20);
    button.SetColour(QColor(238, 158, 44));
    const QImage face = button.grab().toImage();
    // The sample points are widget coordinates. On a display with a pixel ratio of 2 the grab
    // would be 60 by 40, so the size is asserted before any pixel is read.
    ASSERT_EQ(face.size(), QSize(30, 20));
    struct Pixel {
        int x, y;
        QColor colour;
    };
    const QColor grey(50, 50, 50);
    const QColor black(0, 0, 0);
    const QColor fill(238, 158, 44);
    // Black owns the last column (x = 29) and last row (y = 19), including the corners (29, 0) and
    // (0, 19). Grey therefore ends at 28 and 18, and the fill runs from (1, 1) to (28, 18).
    const Pixel pixels[] = {
        {0, 0, grey},   {28, 0, grey},  {0, 18, grey},  {29, 0, black}, {0, 19, black},
        {29, 19, black}, {29, 10, black}, {15, 19, black}, {1, 1, fill},  {15, 10, fill}, {28, 18, fill},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(face.pixelColor(p.x, p.y), p.colour) << p.x << "," << p.y;
}
