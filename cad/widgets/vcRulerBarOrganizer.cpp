/*
 * Surrounds the view's drawing area with two rulers and a corner square and keeps them in step
 * with it. Attach filters the events of both the view and its viewport, creates the widgets as
 * children of the view and reserves margins for them. Resize and layout events then lead to
 * RecalcLayout, mouse moves to the cursor bands, and viewport paints to a repaint of the rulers if
 * scale, origin or size has changed.
 */
#include "cad/widgets/vcRulerBarOrganizer.h"

#include "cad/widgets/vcCadView.h"
#include "cad/widgets/vcRulerBar.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// The square where the rulers meet: a press and a release there show or
// hide the guides.
class RulerCorner : public QWidget {
public:
    RulerCorner(vcCadView& view, QWidget* parent) : QWidget(parent), view_(&view)
    {
        setObjectName(QStringLiteral("vcRulerCorner"));
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Button));
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // The point (-1, -1) lies before the drawing area on both axes, which tells the corner
        // apart from either ruler.
        if (view_ != nullptr && event->button() == Qt::LeftButton)
            view_->RulerHitTest({-1, -1}, true);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (view_ != nullptr && event->button() == Qt::LeftButton)
            view_->RulerHitTest({-1, -1}, false);
    }

private:
    QPointer<vcCadView> view_;
};

} // namespace

vcRulerBarOrganizer::vcRulerBarOrganizer(vcCadView& view) : view_(view) {}

// The rulers are children of the view, so if the view went first the QPointers are null and the
// deletes do nothing. The viewport is touched only while the hook still has its window; the base
// destructor then takes the filter off the view.
vcRulerBarOrganizer::~vcRulerBarOrganizer()
{
    delete horizontal_.data();
    delete vertical_.data();
    delete corner_.data();
    if (QWidget* area = HookedWindow() != nullptr ? view_.viewport() : nullptr)
        area->removeEventFilter(this);
}

bool vcRulerBarOrganizer::Attach(const Shown& shown)
{
    // Hooking comes first, so a refused second Attach leaves the existing rulers and margins
    // untouched.
    if (!HookWindow(&view_))
        return false;
    view_.viewport()->installEventFilter(this);
    showHorizontal_ = shown.horizontal;
    showVertical_ = shown.vertical;
    horizontal_ = new vcRulerBar(&view_, true, &view_);
    vertical_ = new vcRulerBar(&view_, false, &view_);
    corner_ = new RulerCorner(view_, &view_);
    // The margins precede RecalcLayout, which measures from the viewport's place. A shown ruler
    // takes 25 + 2 = 27 pixels, a hidden one 0.
    view_.SetRulerMargins(shown.vertical ? kRulerWidth + kGap : 0, shown.horizontal ? kRulerHeight + kGap : 0);
    RecalcLayout();
    return true;
}

void vcRulerBarOrganizer::Detach()
{
    if (!IsAttached())
        return;
    delete horizontal_.data();
    delete vertical_.data();
    delete corner_.data();
    view_.viewport()->removeEventFilter(this);
    view_.SetRulerMargins(0, 0);
    Unhook();
    showHorizontal_ = false;
    showVertical_ = false;
    // Cleared last, because the view is still hooked during SetRulerMargins and a layout event
    // then could fill these again.
    horzRect_ = vertRect_ = cornerRect_ = QRect();
}

// With both rulers shown and a 400 by 300 drawing area at (27, 27), the corner is 25 by 25 at (0,
// 0), the top ruler 402 by 27 at (25, 0) and the left one 27 by 302 at (0, 25).
void vcRulerBarOrganizer::RecalcLayout()
{
    horzRect_ = vertRect_ = cornerRect_ = QRect();
    if (!IsAttached())
        return;
    // The drawing area, in the view's coordinates.
    const QRect area = view_.viewport()->geometry();
    const int left = area.left() - (showVertical_ ? kRulerWidth + kGap : 0);
    const int top = area.top() - (showHorizontal_ ? kRulerHeight + kGap : 0);
    if (showHorizontal_ && showVertical_)
        cornerRect_ = QRect(left, top, kRulerWidth, kRulerHeight);
    if (showHorizontal_)
        horzRect_ = QRect(area.left() - kGap, top, area.width() + kGap, kRulerHeight + kGap);
    if (showVertical_)
        vertRect_ = QRect(left, area.top() - kGap, kRulerWidth + kGap, area.height() + kGap);
    const auto place = [](QWidget* widget, const QRect& rect) {
        if (widget == nullptr)
            return;
        widget->setGeometry(rect);
        // A ruler that is not shown still exists as a widget; its empty rectangle hides it here.
        widget->setVisible(!rect.isEmpty());
    };
    place(horizontal_, horzRect_);
    place(vertical_, vertRect_);
    place(corner_, cornerRect_);
    PaintRulers();
}

void vcRulerBarOrganizer::PaintRulers()
{
    // These copies are what the viewport's paint event compares against. Without them each paint
    // of the drawing would repaint the rulers again.
    shownScale_ = view_.Scale();
    shownX_ = view_.GetOrigin().x;
    shownY_ = view_.GetOrigin().y;
    shownSize_ = view_.viewport()->size();
    if (horizontal_ != nullptr)
        horizontal_->update();
    if (vertical_ != nullptr)
        vertical_->update();
}

void vcRulerBarOrganizer::UpdateMarker(const QPoint& client)
{
    if (horizontal_ != nullptr && showHorizontal_)
        horizontal_->UpdateMarker(client.x(), 1);
    if (vertical_ != nullptr && showVertical_)
        vertical_->UpdateMarker(client.y(), 1);
}

// Returns false in each case, so the view and its viewport still handle the events observed here.
bool vcRulerBarOrganizer::WindowProc(QObject* watched, QEvent* event)
{
    if (watched == &view_) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            RecalcLayout();
        return false;
    }
    if (watched == view_.viewport()) {
        switch (event->type()) {
        case QEvent::Resize:
            RecalcLayout();
            break;
        case QEvent::MouseMove:
            UpdateMarker(static_cast<QMouseEvent*>(event)->position().toPoint());
            break;
        case QEvent::Paint:
            // Zoom and scroll repaint the drawing area; the rulers follow.
            if (view_.Scale() != shownScale_ || view_.GetOrigin().x != shownX_ || view_.GetOrigin().y != shownY_ ||
                view_.viewport()->size() != shownSize_)
                PaintRulers();
            break;
        default: break;
        }
    }
    return false;
}
