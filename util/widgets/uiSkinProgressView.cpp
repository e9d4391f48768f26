/*
 * Paints the skin images of a progress bar as tiles and calls its owner back on a timer. SetState
 * only stores the range and direction and asks for no repaint; LayoutChanged tells the owner
 * whether one would show anything different. It compares with the layout that paintEvent recorded
 * last.
 */
#include "util/widgets/uiSkinProgressView.h"

#include <QPainter>
#include <QTimerEvent>

namespace {

constexpr int kRefreshMs = 500;

} // namespace

uiSkinProgressView::uiSkinProgressView(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setCursor(Qt::WaitCursor);
}

void uiSkinProgressView::SetImages(std::vector<QPixmap> images)
{
    images_ = std::move(images);
    // With no drawn layout, LayoutChanged stays true until the new images are painted.
    drawn_.reset();
    update();
}

int uiSkinProgressView::ImageWidth() const
{
    return images_.empty() ? 0 : images_.front().width();
}

void uiSkinProgressView::SetState(const SkinProgressRange& range, bool reverse)
{
    range_ = range;
    reverse_ = reverse;
}

SkinLayout uiSkinProgressView::CurrentLayout() const
{
    return dz::util::ComputeSkinLayout(contentsRect().width(), ImageWidth(), range_, reverse_);
}

bool uiSkinProgressView::LayoutChanged() const
{
    return !drawn_ || *drawn_ != CurrentLayout();
}

void uiSkinProgressView::StartTimer(std::function<void()> onTick)
{
    // A second call replaces the callback and restarts the interval.
    onTick_ = std::move(onTick);
    timer_.start(kRefreshMs, this);
}

void uiSkinProgressView::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    const int u = ImageWidth();
    // Without a full set of images only the frame appears, and drawn_ is left alone because no
    // layout was drawn.
    if (images_.size() != kSkinImageCount || u <= 0)
        return;
    // Qt's backing store buffers the paint: the whole bar is drawn each time.
    const QRect client = contentsRect();
    const SkinLayout layout = CurrentLayout();
    QPainter painter(this);
    painter.setClipRect(client);
    for (const SkinTile& tile : dz::util::SkinPaintPlan(layout, u))
        painter.drawPixmap(client.left() + tile.x, client.top(), images_[static_cast<std::size_t>(tile.image)]);
    drawn_ = layout;
}

void uiSkinProgressView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == timer_.timerId() && onTick_) {
        onTick_();
        return;
    }
    QFrame::timerEvent(event);
}
