// The 2D view's zoom, pan and scroll bars, and the input it hands to the
// document's current tool.

#include "cad/widgets/vcCadView.h"

#include "project/KorvaneCadDoc.h"
#include "project/KorvaneDocumentHost.h"
#include "cad/vcCadTool.h"
#include "cad/vcGuideLineManager.h"
#include "forms/edit/vcSelectTool.h"
#include "machining/mcMachineProperties.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// One zoom step.
constexpr double kZoomInFactor = 1.25;
// The inverse of the step in: 1.25 * 0.8 = 1, so one step each way restores the scale unless the
// clamp in ZoomAbout cut one short.
constexpr double kZoomOutFactor = 0.8;
// A line of a scroll bar moves 5 % of the view, a page half of it.
constexpr double kLineFraction = 0.05;
constexpr double kPageFraction = 0.5;
// Scrolling and panning shift the pixels while the shift stays below this
// part of the view, and repaint it all otherwise.
constexpr int kScrollShiftDivisor = 2;
constexpr int kPanShiftDivisor = 4;
// The uncovered band is repainted this much wider than the shift.
constexpr int kBandExtra = 2;

// Rounds half away from zero.
int RoundAway(double v)
{
    return static_cast<int>(v < 0.0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

bool IsUnset(const gePoint2& p)
{
    return p.x == DBL_MAX || p.y == DBL_MAX;
}

// The key's virtual-key code; 0 for keys tools do not know.
unsigned VirtualKey(int key)
{
    // Qt's codes for capital letters and digits equal their virtual-key codes, so the value passes
    // through unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<unsigned>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<unsigned>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

} // namespace

// ---- Zoom --------------------------------------------------------------------------

void vcCadView::ZoomToBox(const geBox2& box, double margin)
{
    if (width_ < 1 || height_ < 1 || box.IsEmpty())
        return;
    double a = box.XLength();
    double b = box.YLength();
    if (a == 0.0)
        a = b;
    if (b == 0.0)
        b = a;
    if (a == 0.0 || b == 0.0)
        return;
    // The direction with fewer pixels per unit sets the scale. In a view of 800 by 600, a box of
    // 100 by 50 gives 8 across and 12 down, so the width limits and 100 by 75 units are shown
    // before the margin.
    const bool heightLimits = height_ / b <= width_ / a;
    const double shownWidth = (heightLimits ? b * width_ / height_ : a) * (1.0 + margin);
    const double shownHeight = (heightLimits ? b : a * height_ / width_) * (1.0 + margin);
    const gePoint2 centre((box.minX + box.maxX) / 2.0, (box.minY + box.maxY) / 2.0);
    // origin_ is the world point at the view's lower left corner, so half the shown size comes off
    // the centre.
    origin_ = gePoint2(centre.x - shownWidth / 2.0, centre.y - shownHeight / 2.0);
    scale_ = width_ / shownWidth;
    // The order after a change of origin_ or scale_, here and in the methods below: SetClientSize,
    // then UpdateScrollBars, which reads visible_, then the repaint.
    SetClientSize(width_, height_);
    UpdateScrollBars();
    InvalidateView(true);
}

void vcCadView::ZoomToJob(double margin)
{
    const geBox2 material = MaterialRect();
    if (Document() != nullptr && !material.IsEmpty())
        ZoomToBox(material, margin);
}

void vcCadView::ZoomAbout(int px, int py, int steps)
{
    // Zero would fall into the zoom-out branch and divide by zero; the infinite factor would then
    // be clamped to kMaxScale.
    if (steps == 0)
        return;
    // The factor grows in proportion to the steps and does not compound: 2 gives 2.5, -2 gives
    // 0.4. wheelEvent passes one step at a time.
    const double factor = steps > 0 ? kZoomInFactor * steps : kZoomOutFactor / std::abs(steps);
    const double old = scale_;
    const double scale = std::clamp(old * factor, kMinScale, kMaxScale);
    // Pixel rows count from the top, world y from the bottom: the last row, py = height_ - 1,
    // becomes 0.
    const double row = height_ - py - 1;
    // Keeps the world point under the pixel in place. With px 100, scale 2 and origin 0 that point
    // is 50; one step in makes the scale 2.5 and the origin 50 - 40 = 10, and 100 / 2.5 + 10 is 50
    // again.
    origin_.x = px / old + origin_.x - px / scale;
    origin_.y = row / old + origin_.y - row / scale;
    scale_ = scale;
    SetClientSize(width_, height_);
    UpdateScrollBars();
    InvalidateView(true);
}

// ---- Pan ---------------------------------------------------------------------------

bool vcCadView::PanBy(const gePoint2& from, const gePoint2& to)
{
    if (IsUnset(from) || IsUnset(to))
        return false;
    const double pixel = 1.0 / scale_;
    if (std::abs(from.x - to.x) < pixel && std::abs(from.y - to.y) < pixel)
        return false;
    const double dx = from.x - to.x;
    const double dy = from.y - to.y;
    origin_.x += dx;
    origin_.y += dy;
    SetClientSize(width_, height_);
    UpdateScrollBars();
    // The picture moves against the origin; y is counted downwards on screen.
    const double shiftX = -dx * scale_;
    const double shiftY = dy * scale_;
    if (std::abs(shiftX) < width_ / kPanShiftDivisor && std::abs(shiftY) < height_ / kPanShiftDivisor)
        ScrollPixels(RoundAway(shiftX), RoundAway(shiftY));
    else
        InvalidateView(true);
    UpdateNow();
    return true;
}

void vcCadView::ScrollPixels(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    if (!buffer_.isNull()) {
        // A second image is needed because source and target would overlap within one. White fills
        // what no old pixel covers.
        QImage moved(buffer_.size(), buffer_.format());
        moved.fill(Qt::white);
        QPainter painter(&moved);
        painter.drawImage(QPoint(dx, dy), buffer_);
        painter.end();
        buffer_ = moved;
    }
    // Regions still waiting for a repaint travel with their pixels; otherwise the wrong place
    // would be redrawn. What leaves the view is cut off.
    dirty_.translate(dx, dy);
    const QRect all(0, 0, width_, height_);
    dirty_ &= all;
    // A move to the right uncovers the left edge: dx = 10 marks a band 12 wide at x = 0. With dx =
    // -10 in a view 800 wide the band runs from 788 to the right edge.
    if (dx > 0)
        dirty_ += QRect(0, 0, dx + kBandExtra, height_);
    else if (dx < 0)
        dirty_ += QRect(width_ + dx - kBandExtra, 0, -dx + kBandExtra, height_);
    if (dy > 0)
        dirty_ += QRect(0, 0, width_, dy + kBandExtra);
    else if (dy < 0)
        dirty_ += QRect(0, height_ + dy - kBandExtra, width_, -dy + kBandExtra);
    viewport()->update();
}

// ---- Scroll bars ---------------------------------------------------------------------

geBox2 vcCadView::JobBox() const
{
    // Without material the box stays empty even if the machine has a bed; the callers take that as
    // nothing to scroll over.
    geBox2 job = MaterialRect();
    if (job.IsEmpty())
        return job;
    if (const mcMachineProperties* machine = MachineProperties())
        job.Merge(machine->GetBedBox());
    return job;
}

void vcCadView::UpdateScrollBars()
{
    if (Document() == nullptr)
        return;
    const geBox2 job = JobBox();
    if (job.IsEmpty() || visible_.IsEmpty())
        return;
    const double w = job.XLength();
    const double h = job.YLength();
    // The bars reach one job length beyond the job on both sides: a job from 0 to 100 is scrolled
    // over -100 to 200. The page is kept because Scroll needs it to turn a thumb position back
    // into a place.
    horzPage_ = SetScrollBar(horizontalScrollBar(), false, job.minX - w, job.maxX + w, visible_.minX, visible_.maxX);
    vertPage_ = SetScrollBar(verticalScrollBar(), true, job.minY - h, job.maxY + h, visible_.minY, visible_.maxY);
}

int vcCadView::SetScrollBar(QScrollBar* bar, bool vertical, double lo, double hi, double a, double b)
{
    const int current = vertical ? vertPage_ : horzPage_;
    // A view wholly outside the range has no place on the bar, so the range becomes the view
    // itself and the thumb fills the bar.
    if (b < lo || hi < a) {
        lo = a;
        hi = b;
    } else {
        a = std::max(a, lo);
        b = std::min(b, hi);
    }
    const double length = hi - lo;
    // Written as a negation so that a NaN length ends here too; the bar and its page then stay as
    // they were.
    if (!(length > 0.0))
        return current;
    // The thumb's length is the visible share of the range: a view of 0 to 100 in -100 to 200
    // takes a third. The minimum of 1 keeps a thumb at strong zoom.
    const int page = std::max(1, static_cast<int>(std::trunc(kScrollRange * (b - a) / length)));
    double o = ((a + b) / 2.0 - lo) / length;
    if (vertical)
        o = 1.0 - o;
    // The position is the thumb's start, half a page before its middle; ScrollDelta adds the half
    // back.
    const int position = static_cast<int>(std::trunc(kScrollRange * o - page / 2));
    // The thumb's range as the system's bars give it: the last position is
    // the end less the page, plus one.
    bar->setEnabled(true);
    bar->setRange(0, kScrollRange + 1 - page);
    bar->setPageStep(page);
    // Comes after the range, since Qt bounds the value to the range in force at that moment.
    bar->setValue(position);
    return page;
}

double vcCadView::ScrollDelta(int request, int position, double start, double extent, double rangeStart,
                              double rangeEnd, int page)
{
    const double end = start + extent;
    // Stops at the range's start: with start 10, extent 100 and rangeStart 8, a line would go back
    // 5 but goes back 2.
    const auto back = [&](double fraction) {
        const double step = fraction * extent;
        return start - step < rangeStart ? rangeStart - start : -step;
    };
    const auto forward = [&](double fraction) {
        const double step = fraction * extent;
        return end + step > rangeEnd ? rangeEnd - end : step;
    };
    switch (request) {
    case SB_LINEUP: return back(kLineFraction);
    case SB_LINEDOWN: return forward(kLineFraction);
    case SB_PAGEUP: return back(kPageFraction);
    case SB_PAGEDOWN: return forward(kPageFraction);
    // The inverse of SetScrollBar: the thumb's middle as a share of the bar gives the view's new
    // middle, from which the present one is taken off.
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return rangeStart + ((position + page / 2.0) / kScrollRange) * (rangeEnd - rangeStart) -
               (start + extent / 2.0);
    default: return 0.0;
    }
}

void vcCadView::Scroll(Qt::Orientation bar, int request, int position)
{
    if (Document() == nullptr)
        return;
    const geBox2 job = JobBox();
    if (job.IsEmpty() || visible_.IsEmpty())
        return;
    const bool horizontal = bar == Qt::Horizontal;
    double distance = 0.0;
    if (horizontal) {
        const double w = job.XLength();
        distance = ScrollDelta(request, position, visible_.minX, visible_.XLength(), job.minX - w, job.maxX + w,
                               horzPage_);
    } else {
        // The bar runs downwards while y runs upwards: mirrored coordinates.
        const double h = job.YLength();
        const double lo = job.minY - h;
        const double hi = job.maxY + h;
        const double mirror = lo + hi;
        // Mirrored, y becomes lo + hi - y, so the view's top edge is its start. With a range of 0
        // to 300 and a view of 50 to 150 the start is 150; a line down gives 5, and the turned
        // sign makes y fall by 5.
        distance = -ScrollDelta(request, position, mirror - visible_.maxY, visible_.YLength(), lo, hi, vertPage_);
    }
    if (distance == 0.0)
        return;
    double& coordinate = horizontal ? origin_.x : origin_.y;
    // Old and new positions are rounded and then subtracted, so that small steps do not add up to
    // an error: going from 10.4 to 10.8 to 11.2 pixels shifts the picture by 1, then by 0.
    const int oldPixel = RoundAway(coordinate * scale_);
    coordinate += distance;
    SetClientSize(width_, height_);
    UpdateScrollBars();
    const int shift = RoundAway(coordinate * scale_) - oldPixel;
    const int limit = (horizontal ? width_ : height_) / kScrollShiftDivisor;
    if (std::abs(shift) < limit) {
        // Right moves the picture left; up moves it down.
        if (horizontal)
            ScrollPixels(-shift, 0);
        else
            ScrollPixels(0, shift);
        UpdateNow();
    } else {
        InvalidateView(true);
    }
}

void vcCadView::OnScrollAction(Qt::Orientation bar, int action)
{
    QScrollBar* scrollBar = bar == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    int request = SB_OTHER;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: request = SB_LINEUP; break;
    case QAbstractSlider::SliderSingleStepAdd: request = SB_LINEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: request = SB_PAGEUP; break;
    case QAbstractSlider::SliderPageStepAdd: request = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderMove: request = SB_THUMBTRACK; break;
    default: break;
    }
    // Qt has already moved the slider position but not yet the value, so this is where the user
    // wants the thumb.
    const int position = scrollBar->sliderPosition();
    Scroll(bar, request, position);
    // The bar shows where the view now is, not where the action left it.
    const int shown = scrollBar->value();
    // Qt takes the value from the slider position after this slot. Without the reset the action's
    // own position would remain on the bar when Scroll returned early.
    scrollBar->setSliderPosition(shown);
}

// Has to stay empty: the setValue calls in SetScrollBar arrive here through QAbstractScrollArea,
// and moving the picture here would shift it a second time.
void vcCadView::scrollContentsBy(int, int)
{
    // The view scrolls itself: the bars only report requests.
}

// ---- Size ----------------------------------------------------------------------------

void vcCadView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    const QSize size = viewport()->size();
    if (size.width() <= 0 || size.height() <= 0)
        return;
    const bool first = width_ == 0 && height_ == 0;
    SetClientSize(size.width(), size.height());
    buffer_ = QImage(size, QImage::Format_RGB32);
    buffer_.fill(Qt::white);
    dirty_ = QRegion(buffer_.rect());
    UpdateScrollBars();
    // The first usable size shows the whole material with a margin of 5 %; later resizes do not
    // zoom.
    if (first)
        ZoomToJob(0.05);
    viewport()->update();
}

// ---- Input -----------------------------------------------------------------------------

unsigned vcCadView::EventFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) const
{
    unsigned flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    if (modifiers & Qt::AltModifier)
        flags |= vcMK_ALT;
    return flags;
}

void vcCadView::mousePressEvent(QMouseEvent* event)
{
    KorvaneCadDoc* document = Document();
    const vcPixel pixel{event->position().toPoint().x(), event->position().toPoint().y()};
    // The middle button is used up here whether or not a pan begins, so tools do not hear of it.
    if (event->button() == Qt::MiddleButton) {
        if (document != nullptr && !panning_ && QWidget::mouseGrabber() == nullptr) {
            panning_ = true;
            panAnchor_ = PixelToWorld(pixel);
        }
        return;
    }
    vcCadTool* tool = document != nullptr ? document->GetCurrentTool() : nullptr;
    if (tool == nullptr || panning_)
        return;
    const unsigned flags = EventFlags(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton)
        tool->OnLButtonDown(this, flags, pixel, PixelToWorld(pixel));
    else if (event->button() == Qt::RightButton)
        tool->OnRButtonDown(this, flags, pixel, PixelToWorld(pixel));
}

void vcCadView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        if (panning_) {
            panning_ = false;
            panAnchor_ = gePoint2();
        }
        return;
    }
    KorvaneCadDoc* document = Document();
    vcCadTool* tool = document != nullptr ? document->GetCurrentTool() : nullptr;
    if (tool == nullptr || panning_)
        return;
    const vcPixel pixel{event->position().toPoint().x(), event->position().toPoint().y()};
    const unsigned flags = EventFlags(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton)
        tool->OnLButtonUp(this, flags, pixel, PixelToWorld(pixel));
    else if (event->button() == Qt::RightButton)
        tool->OnRButtonUp(this, flags, pixel, PixelToWorld(pixel));
}

void vcCadView::mouseDoubleClickEvent(QMouseEvent* event)
{
    KorvaneCadDoc* document = Document();
    vcCadTool* tool = document != nullptr ? document->GetCurrentTool() : nullptr;
    // Qt sends this in place of the second press, so the tool gets no OnLButtonDown for that one.
    if (tool == nullptr || panning_ || event->button() != Qt::LeftButton)
        return;
    const vcPixel pixel{event->position().toPoint().x(), event->position().toPoint().y()};
    tool->OnLButtonDblClk(this, EventFlags(event->buttons(), event->modifiers()), pixel, PixelToWorld(pixel));
}

void vcCadView::mouseMoveEvent(QMouseEvent* event)
{
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return;
    const vcPixel pixel{event->position().toPoint().x(), event->position().toPoint().y()};
    if (panning_) {
        PanBy(panAnchor_, PixelToWorld(pixel));
        // Computed afresh, because PanBy has moved the origin and the same pixel now stands for
        // another world point.
        panAnchor_ = PixelToWorld(pixel);
        return;
    }
    if (vcCadTool* tool = document->GetCurrentTool())
        tool->OnMouseMove(this, EventFlags(event->buttons(), event->modifiers()), pixel, PixelToWorld(pixel));
}

void vcCadView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // With a button held the turn is dropped, not added up, so the scale holds still during a
    // drag.
    if (event->buttons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton))
        return;
    // One zoom step per notch; finer wheels add up to whole notches.
    wheelRemainder_ += event->angleDelta().y();
    const QPoint at = event->position().toPoint();
    // One and a half notches give one step and leave half a notch for the next event.
    while (std::abs(wheelRemainder_) >= kWheelNotch) {
        const int step = wheelRemainder_ > 0 ? 1 : -1;
        wheelRemainder_ -= step * kWheelNotch;
        ZoomAbout(at.x(), at.y(), step);
    }
}

void vcCadView::keyPressEvent(QKeyEvent* event)
{
    KorvaneCadDoc* document = Document();
    vcCadTool* tool = document != nullptr ? document->GetCurrentTool() : nullptr;
    if (tool != nullptr) {
        // A key event carries no position, so the cursor is asked for. Outside the viewport the
        // tool still gets the pixel, but a default point for the world place.
        const QPoint cursor = viewport()->mapFromGlobal(QCursor::pos());
        const vcPixel pixel{cursor.x(), cursor.y()};
        const bool inside = viewport()->rect().contains(cursor);
        const gePoint2 world = inside ? PixelToWorld(pixel) : gePoint2();
        const unsigned repeat = event->isAutoRepeat() ? static_cast<unsigned>(std::max(1, event->count())) : 1u;
        tool->OnKeyDown(this, VirtualKey(event->key()), repeat, EventFlags(Qt::NoButton, event->modifiers()),
                        pixel, world);
    }
    // The rest of the key's way, as for any widget (arrows do not scroll).
    QWidget::keyPressEvent(event);
}

// ---- Rulers ------------------------------------------------------------------------------

void vcCadView::RulerHitTest(const vcPixel& client, bool leftButtonDown)
{
    // Positions count from the view's upper left corner: negative x is the left ruler, negative y
    // the top one, both together the corner between them.
    const bool corner = client.x < 0 && client.y < 0;
    if (corner) {
        if (leftButtonDown) {
            rulerCornerPressed_ = true;
            return;
        }
        // The button is up over the corner after a press there: a full click, which switches the
        // guides if there are some.
        if (rulerCornerPressed_) {
            KorvaneCadDoc* document = Document();
            vcGuideLineManager* guides = document != nullptr ? document->FindGuideManager() : nullptr;
            if (guides != nullptr && guides->GetCount() > 0) {
                guides->SetVisible(!guides->IsVisible());
                // Shown guides are drawn over the picture at once; hiding them takes a full
                // repaint to bring back what was beneath.
                if (guides->IsVisible())
                    guides->Draw(*this);
                else
                    InvalidateView(true);
            }
        }
    } else if (client.x < 0 && client.y > 0 && leftButtonDown) {
        BeginGuideDrag(true, client);
    } else if (client.y < 0 && client.x >= 1 && leftButtonDown) {
        BeginGuideDrag(false, client);
    }
    // Reached on every path but the press in the corner, so a press followed by an event elsewhere
    // no longer counts as a click.
    rulerCornerPressed_ = false;
}

vcRulerMetrics vcCadView::GetHorzRulerMetrics(const QRect& rulerRect) const
{
    return dz::cad::MakeRulerMetrics(origin_.x, scale_, width_, rulerRect.width());
}

vcRulerMetrics vcCadView::GetVertRulerMetrics(const QRect& rulerRect) const
{
    return dz::cad::MakeRulerMetrics(origin_.y, scale_, height_, rulerRect.height());
}

void vcCadView::SetRulerMargins(int left, int top)
{
    setViewportMargins(left, top, 0, 0);
}

void vcCadView::ForwardMouseEvent(const QMouseEvent& event, const QPoint& client)
{
    QMouseEvent moved(event.type(), QPointF(client), event.globalPosition(), event.button(), event.buttons(),
                      event.modifiers());
    // Moves and releases pass on, so a guide drag begun on a ruler can go on over the view; other
    // events are dropped.
    if (event.type() == QEvent::MouseMove)
        mouseMoveEvent(&moved);
    else if (event.type() == QEvent::MouseButtonRelease)
        mouseReleaseEvent(&moved);
}

void vcCadView::BeginGuideDrag(bool vertical, const vcPixel& pixel)
{
    // Guides can be pulled out while the select tool is in its selection mode; otherwise a press
    // on a ruler does nothing.
    KorvaneCadDoc* document = Document();
    int mode = 0;
    if (document == nullptr || !document->IsSelectToolActive(&mode) || mode != vcSelectTool::kSelectionMode)
        return;
    if (auto* tool = dynamic_cast<vcSelectTool*>(document->GetCurrentTool()))
        tool->BeginGuideDrag(this, pixel, PixelToWorld(pixel), vertical);
}
