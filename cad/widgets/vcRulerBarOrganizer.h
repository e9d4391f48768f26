#pragma once
// Puts the two rulers and the square where they meet around the 2D view's
// drawing area, keeps them laid out as the view changes size, repaints them
// when the view zooms or scrolls, and moves their cursor bands with the
// mouse. A hook on the view (and on its drawing area).
//
// CONTRACT
// - Attach reserves the rulers' thickness plus a 2-pixel gap at the view's
//   top and left (the view's margins) and makes the ruler widgets; Detach
//   takes them away and gives the drawing area its whole place back.
// - A press and release on the corner square shows or hides the guides
//   (the view's ruler hit test decides).

#include "cad/widgets/vcHookWnd.h"
#include "cad/widgets/vcRulerBar.h"
#include "platform/Export.h"

#include <QPointer>
#include <QRect>

class vcCadView;

class DZ_EXPORT vcRulerBarOrganizer : public vcHookWnd {
public:
    static constexpr int kRulerWidth = 25;
    static constexpr int kRulerHeight = 25;
    static constexpr int kGap = 2;

    explicit vcRulerBarOrganizer(vcCadView& view);
    ~vcRulerBarOrganizer() override;

    // Which rulers are shown.
    struct Shown {
        bool horizontal = true;
        bool vertical = true;
    };
    // False when already attached.
    bool Attach(const Shown& shown);
    void Detach();
    bool IsAttached() const { return HookedWindow() != nullptr; }

    // Places the rulers and the corner around the drawing area.
    void RecalcLayout();
    // Repaints both rulers.
    void PaintRulers();
    // The cursor bands at the client point.
    void UpdateMarker(const QPoint& client);

    vcRulerBar* HorizontalRuler() const { return horizontal_; }
    vcRulerBar* VerticalRuler() const { return vertical_; }
    QWidget* Corner() const { return corner_; }
    const QRect& HorzRect() const { return horzRect_; }
    const QRect& VertRect() const { return vertRect_; }
    const QRect& CornerRect() const { return cornerRect_; }

protected:
    bool WindowProc(QObject* watched, QEvent* event) override;

private:
    vcCadView& view_;
    bool showHorizontal_ = false;
    bool showVertical_ = false;
    QPointer<vcRulerBar> horizontal_;
    QPointer<vcRulerBar> vertical_;
    QPointer<QWidget> corner_;
    QRect horzRect_;
    QRect vertRect_;
    QRect cornerRect_;
    // What the rulers last showed: repainted when the view moves.
    double shownScale_ = 0.0;
    double shownX_ = 0.0;
    double shownY_ = 0.0;
    QSize shownSize_;
};
