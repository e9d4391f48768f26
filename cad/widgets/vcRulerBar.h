#pragma once
// One ruler of the 2D view: along the top edge (measuring x) or the left
// edge (measuring y), with ticks and world-coordinate labels that follow the
// view's zoom and scroll, and an inverted one-pixel band that marks where
// the cursor is. It paints itself through a picture of its own (double
// buffered) and hands presses to the view's ruler hit test, which pulls
// guide lines out of the rulers.
//
// CONTRACT
// - The ruler is kThickness pixels thick plus two pixels of border towards
//   the drawing; along the view it starts two pixels before the drawing
//   area, so that a tick's pixel lines up with the drawing's pixel of the
//   same world coordinate.
// - Labels are drawn in a serif face of 12 pixels (the left ruler's turned
//   to read upwards) with a decimal point whatever the user's locale.

#include "cad/vcRulerMetrics.h"
#include "platform/Export.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>

class vcCadView;

class DZ_EXPORT vcRulerBar : public QWidget {
public:
    static constexpr int kThickness = 25;
    // Between the ruler and the drawing area.
    static constexpr int kGap = 2;
    // The sunken edge inside the ruler.
    static constexpr int kEdge = 2;
    static constexpr int kLabelPixels = 12;

    vcRulerBar(vcCadView* view, bool horizontal, QWidget* parent);

    bool IsHorizontal() const { return horizontal_; }
    void SetOrientation(bool horizontal);

    // The view's metrics for this ruler.
    vcRulerMetrics Metrics() const;
    // The ruler's picture as painted now (scale and marker).
    QImage Picture();

    // The cursor band at the client coordinate along the ruler (x of the
    // top ruler, y of the left one), width pixels wide; outside the scale
    // it is hidden.
    void UpdateMarker(int clientPosition, int width);
    void HideMarker();
    bool IsMarkerShown() const { return markerShown_; }
    // The band in the ruler's own pixels.
    const QRect& MarkerRect() const { return markerRect_; }

    // A client point (the drawing area's coordinates) of a ruler pixel.
    QPoint ToClient(const QPoint& rulerPixel) const;
    // The ruler pixel that shows a client coordinate along the ruler.
    int ToRuler(int clientPosition) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Paint(QPainter& painter, const QRect& rect);
    void PaintScale(QPainter& painter, const QRect& rect);
    QRect ScaleArea() const;
    QRect BandAt(int clientPosition, int width) const;

    QPointer<vcCadView> view_;
    bool horizontal_ = true;
    QFont font_;
    QImage picture_;
    bool markerShown_ = false;
    QRect markerRect_;
};
