#pragma once

#include "platform/Export.h"
// A button that shows one colour: the face filled with the colour inside a
// one-pixel 3D edge, dark grey at the top and left, black at the bottom and
// right.

#include <QColor>
#include <QPushButton>

class DZ_EXPORT utColourButton : public QPushButton {
public:
    explicit utColourButton(QWidget* parent = nullptr);

    QColor GetColour() const { return colour_; }
    void SetColour(const QColor& colour);

    // The edge colours.
    static QColor TopLeftEdge() { return QColor(50, 50, 50); }
    static QColor BottomRightEdge() { return QColor(0, 0, 0); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_{50, 100, 150};
};
