#pragma once
// The button of the tool database form that draws a form tool's outline:
// the right half of the cutter's side profile from the tip on the axis,
// scaled into the button, optionally mirrored about the axis into the whole
// cutter and with a shadow.
//
// CONTRACT
// - Outlines are flattened at 0.01 in a millimetre document and at
//   0.0003937 in an inch document (a hundredth of a millimetre either way).
// - Nothing is drawn without points; fewer than two points draw no line.

#include "geometry/geBox2.h"
#include "geometry/gePoint2.h"
#include "platform/Export.h"
#include "util/ScaleColour.h"

#include <QPushButton>

#include <vector>

class QPainter;
class vdContour;
class veContourData;

class DZ_EXPORT mcDrawVectorButton : public QPushButton {
public:
    static constexpr double kMetricTolerance = 0.01;
    static constexpr double kInchTolerance = 0.00039370078740000005;

    explicit mcDrawVectorButton(QWidget* parent = nullptr);

    void SetContour(const vdContour* contour);
    void SetShape(const veContourData* shape);
    void Clear();

    const std::vector<gePoint2>& Points() const { return points_; }
    const geBox2& Box() const { return box_; }

    bool mirror = true;
    bool centreVertically = true;
    bool shadow = false;
    utColourRef lineColour = MakeColourRef(20, 20, 20);
    utColourRef shadowColour = MakeColourRef(150, 150, 150);

    // Draws the points into a rectangle of the painter's device of the given
    // size (the item rectangle).
    void DrawItem(QPainter& painter, const QRect& item) const;
    // Point (x, y) goes to column int(x0 + s x' + 0.5) and row
    // H - int(y0 + s y + 0.5) - 1, x' = -x when mirrored.
    void DrawOutline(QPainter& painter, double x0, double y0, double scale, int height, bool mirrored,
                     utColourRef colour) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static double Tolerance();

    std::vector<gePoint2> points_;
    geBox2 box_;
};
