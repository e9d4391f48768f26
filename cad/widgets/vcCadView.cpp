// The 2D view's mapping, canvas primitives, repainting through the back
// buffer and the background of the job.

#include "cad/widgets/vcCadView.h"

#include "cad/vcPaintedArea.h"
#include "cad/widgets/vcCursorPixmaps.h"
#include "cad/widgets/vcRulerBarOrganizer.h"
#include "project/KorvaneCadDoc.h"
#include "project/KorvaneDocumentHost.h"
#include "machining/mcMachineProperties.h"

#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Light grey around the job, a lighter one for the axes, the shadow's.
constexpr utColourRef kSurround = MakeColourRef(220, 220, 220);
constexpr utColourRef kAxes = MakeColourRef(200, 200, 200);
constexpr utColourRef kShadow = MakeColourRef(128, 128, 128);
constexpr utColourRef kBlack = MakeColourRef(0, 0, 0);
constexpr utColourRef kMaterial = MakeColourRef(255, 255, 255);

// Lines are cut this many pixels outside the client area, so that their
// ends and pen never show at the border.
constexpr double kClipMargin = 16.0;
// Text boxes: at most this many lines, this far from their border.
constexpr int kMostTextLines = 20;
constexpr int kTextPadding = 2;
// The tip font's height in pixels.
constexpr int kTipFontPixels = 12;

QColor ToColor(utColourRef colour)
{
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

int ClampToPixel(double value)
{
    // The negated test also catches NaN, for which an ordered comparison is false; value != value
    // then sends NaN to 0 and a value at or below the lower limit to -kPixelLimit.
    if (!(value > -vcCadView::kPixelLimit))
        return value != value ? 0 : -vcCadView::kPixelLimit;
    if (value > vcCadView::kPixelLimit)
        return vcCadView::kPixelLimit;
    // Both range tests have to come first, because converting a double that does not fit an int is
    // undefined behaviour. The fraction is cut towards zero, so callers round beforehand.
    return static_cast<int>(value);
}

// Liang-Barsky: cuts the segment p0-p1 to the rectangle; false when nothing
// of it is inside. t0 and t1 are the kept part's parameters.
bool ClipSegment(double x0, double y0, double x1, double y1, double minX, double minY, double maxX, double maxY,
                 double& t0, double& t1)
{
    // Example: a segment from x = -10 to x = 10, clipped to minX = 0 and maxX = 100. The left
    // border gives r = -10 / -20 = 0.5, so t0 becomes 0.5; the right one gives 110 / 20 = 5.5 and
    // leaves t1 at 1. The second half of the segment is kept.
    t0 = 0.0;
    t1 = 1.0;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    // Each p and q pair stands for one border, in the order minX, maxX, minY, maxY. A negative p
    // means the segment runs inwards across that border and may raise t0; a positive p means it
    // runs outwards and may lower t1.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - minX, maxX - x0, y0 - minY, maxY - y0};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this border is either wholly outside it (q negative) or not cut by
        // it at all. Handling it here also avoids a division by zero, and lets a zero-length
        // segment inside the rectangle pass with 0 and 1.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0) {
            if (r > t1)
                return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0)
                return false;
            t1 = std::min(t1, r);
        }
    }
    return t0 <= t1;
}

// A closed rectangle outline through the two corners, as the view draws
// markers and XOR rectangles.
QPolygon Outline(int left, int top, int right, int bottom)
{
    // The first corner is repeated at the end because drawPolyline does not close the shape by
    // itself.
    return QPolygon({QPoint(left, top), QPoint(right, top), QPoint(right, bottom), QPoint(left, bottom),
                     QPoint(left, top)});
}

// A one-pixel pen, dotted as the view's dotted pens are (one on, one off).
QPen CosmeticPen(utColourRef colour, bool dotted)
{
    // Width 0 makes the pen cosmetic in Qt: it stays one device pixel wide whatever the painter's
    // transform, which matters when Print scales the painter to the page.
    QPen pen(ToColor(colour), 0);
    if (dotted)
        pen.setDashPattern({1.0, 1.0});
    return pen;
}

// One pixel line in the canvas's current pen.
void PixelLine(vcCanvas& canvas, int ax, int ay, int bx, int by)
{
    const vcPixel line[2] = {{ax, ay}, {bx, by}};
    canvas.DrawPixelPolyline(line, 2, false);
}

QPolygon ToPolygon(const vcPixel* points, int count)
{
    QPolygon polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    return polygon;
}

} // namespace

// A painter for one drawing call: the repaint's (or printer's) when one is
// active, otherwise one on the back buffer whose touched pixels go to the
// screen at the end.
class vcCadView::PaintScope {
public:
    // While painter_ is set, as during paintEvent and PrintTo, the scope borrows that painter
    // together with its clip and transform. Otherwise it opens one on the back buffer and
    // publishes it in painter_, so that ApplyPen reaches it too. Qt allows only one active painter
    // on an image at a time.
    PaintScope(vcCadView& view, bool xorMode) : view_(view)
    {
        if (view_.painter_ == nullptr) {
            // The back buffer is null until a paint event has created it. painter_ then stays
            // null, which is why the primitives test Painter() before drawing.
            if (view_.buffer_.isNull())
                return;
            own_ = std::make_unique<QPainter>(&view_.buffer_);
            own_->setPen(view_.pen_);
            view_.painter_ = own_.get();
        }
        painter_ = view_.painter_;
        if (xorMode) {
            previousMode_ = painter_->compositionMode();
            painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            restoreMode_ = true;
        }
    }
    // The order matters: the composition mode goes back while the painter is still active, the own
    // painter ends before the screen is updated, and view_.painter_ is cleared so that later calls
    // do not use a destroyed painter. A borrowed painter is left running, and its touched area is
    // ignored because its owner takes care of the output.
    ~PaintScope()
    {
        if (painter_ != nullptr && restoreMode_)
            painter_->setCompositionMode(previousMode_);
        if (own_) {
            own_->end();
            view_.painter_ = nullptr;
            if (!touched_.isEmpty())
                view_.ShowOnScreen(touched_);
        }
    }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    // Null when there is nothing to draw on yet.
    QPainter* Painter() const { return painter_; }
    // The extra pixel on each side covers pen pixels that fall just outside the geometric
    // rectangle. Calls add up, so one update at the end covers everything drawn in the scope.
    void Touch(const QRect& rect) { touched_ = touched_.united(rect.adjusted(-1, -1, 1, 1)); }

private:
    vcCadView& view_;
    // Set only when this scope opened its own painter. Its presence tells the destructor to clear
    // view_.painter_ and to send the touched pixels to the screen.
    std::unique_ptr<QPainter> own_;
    QPainter* painter_ = nullptr;
    QPainter::CompositionMode previousMode_ = QPainter::CompositionMode_SourceOver;
    bool restoreMode_ = false;
    QRect touched_;
};

vcCadView::vcCadView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("vcCadView"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The buffer covers every pixel: the background is never erased.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // With background erasing off, each paint event has to cover its whole region itself;
    // paintEvent does so by copying the buffer for every rectangle of the region.
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt would report mouse moves only while a button is held.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);
    tipFont_ = QFont(QStringLiteral("Times New Roman"));
    tipFont_.setPixelSize(kTipFontPixels);
    tipFont_.setWeight(QFont::Normal);
    pen_ = CosmeticPen(PenColour(), false);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setRange(0, kScrollRange);
        bar->setPageStep(1);
    }
    // actionTriggered is emitted for actions such as arrow clicks, page steps and slider drags,
    // but not when code calls setValue, so moving the bar from code does not come back here as a
    // scroll request.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Horizontal, action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Vertical, action); });
    RecomputeVisibleBox();
    rulers_ = std::make_unique<vcRulerBarOrganizer>(*this);
    rulers_->Attach({.horizontal = true, .vertical = true});
}

vcCadView::~vcCadView()
{
    // The organizer was given a reference to this view, so it goes first, while the viewport and
    // the document are still in place.
    rulers_.reset();
    if (captured_)
        viewport()->releaseMouse();
    AttachDocument(nullptr);
}

// Null both when no document is attached and when the attached one is of another type, so callers
// have to check the result.
KorvaneCadDoc* vcCadView::Document() const
{
    return dynamic_cast<KorvaneCadDoc*>(GetDocument());
}

mcMachineProperties* vcCadView::MachineProperties() const
{
    const KorvaneCadDoc* document = Document();
    return document != nullptr ? document->Host().MachineProperties() : nullptr;
}

geBox2 vcCadView::MaterialRect() const
{
    const KorvaneCadDoc* document = Document();
    return document != nullptr ? document->GetMaterialRect() : geBox2();
}

// ---- Mapping ---------------------------------------------------------------------

vcPixel vcCadView::WorldToPixel(const gePoint2& world) const
{
    // Adding 0.5 before trunc rounds offsets of zero or more to the nearest pixel. Rows count
    // downwards while world y grows upwards, hence the flip: with origin (0, 0), scale 10 and
    // height 600, the point (10, 10) lands on column 100 and row 600 - 100 - 1 = 499, and y = 0 on
    // the bottom row, 599.
    const double x = std::trunc((world.x - origin_.x) * scale_ + 0.5);
    const double y = height_ - std::trunc((world.y - origin_.y) * scale_ + 0.5) - 1.0;
    return {ClampToPixel(x), ClampToPixel(y)};
}

gePoint2 vcCadView::PixelToWorld(const vcPixel& pixel) const
{
    // Undoes the flip of WorldToPixel: with origin (0, 0), scale 10 and height 600, row 499 gives
    // (600 - 499 - 1) / 10 = 10. The rounding is not undone, so a round trip can differ by a
    // fraction of a pixel. The scale must not be zero.
    return gePoint2(pixel.x / scale_ + origin_.x, (height_ - pixel.y - 1) / scale_ + origin_.y);
}

void vcCadView::RecomputeVisibleBox()
{
    // This box is derived from origin, scale and client size and has to be refreshed whenever one
    // of them changes. DrawAxes and DrawBackground decide from it what is in view, so a stale box
    // would leave out or misplace their lines.
    visible_ = geBox2(origin_.x, origin_.y, origin_.x + width_ / scale_, origin_.y + height_ / scale_);
}

void vcCadView::SetClientSize(int width, int height)
{
    width_ = width;
    height_ = height;
    RecomputeVisibleBox();
}

void vcCadView::SetOriginAndScale(const gePoint2& origin, double scale)
{
    origin_ = origin;
    scale_ = scale;
    // Passing the unchanged size refreshes the visible box for the new origin and scale. The whole
    // view is invalidated afterwards, because every pixel in the back buffer was drawn with the
    // old mapping.
    SetClientSize(width_, height_);
    UpdateScrollBars();
    InvalidateView(true);
}

// ---- Canvas primitives -------------------------------------------------------------

void vcCadView::ApplyPen(utColourRef colour, bool dotted)
{
    // The pen outlives the call: it is kept for painters opened later by PaintScope and for the
    // next repaint, and is also handed to the active painter, if there is one, so that it takes
    // effect at once.
    pen_ = CosmeticPen(colour, dotted);
    if (painter_ != nullptr)
        painter_->setPen(pen_);
}

void vcCadView::DrawPolyline(const gePoint2* points, int count, bool xorMode)
{
    if (points == nullptr || count < 2)
        return;
    PaintScope scope(*this, xorMode);
    QPainter* painter = scope.Painter();
    if (painter == nullptr)
        return;
    // Continuous pixel coordinates, y counted upwards from the bottom row;
    // the rectangle holds the client area with a margin.
    const double minU = -kClipMargin;
    // Together with the other limits this keeps 16 pixels around the client area on each side. The
    // vertical limits are one lower because row = height - v - 1: v = -17 corresponds to row
    // height + 16, and v = height + 15 to row -16.
    const double maxU = width_ + kClipMargin;
    const double minV = -kClipMargin - 1.0;
    const double maxV = height_ + kClipMargin - 1.0;
    // The rounding and flip match WorldToPixel, so line ends meet markers placed through that
    // method. There is no clamping here; the casts rely on the points having been clipped first.
    const auto toPixel = [this](double u, double v) {
        return QPoint(static_cast<int>(std::trunc(u + 0.5)), height_ - static_cast<int>(std::trunc(v + 0.5)) - 1);
    };
    QPolygon run;
    // Draws the connected points gathered so far and starts afresh. A run of fewer than two points
    // holds no line and is dropped.
    const auto flush = [&] {
        if (run.size() >= 2) {
            painter->drawPolyline(run);
            scope.Touch(run.boundingRect());
        }
        run.clear();
    };
    for (int i = 1; i < count; ++i) {
        const double u0 = (points[i - 1].x - origin_.x) * scale_;
        const double v0 = (points[i - 1].y - origin_.y) * scale_;
        const double u1 = (points[i].x - origin_.x) * scale_;
        const double v1 = (points[i].y - origin_.y) * scale_;
        double t0 = 0.0;
        double t1 = 1.0;
        // The finite test comes before the clipping because NaN makes the comparisons in
        // ClipSegment false and could slip through. A rejected segment also ends the current run,
        // so that the points on either side of the gap are not joined.
        if (!std::isfinite(u0) || !std::isfinite(v0) || !std::isfinite(u1) || !std::isfinite(v1) ||
            !ClipSegment(u0, v0, u1, v1, minU, minV, maxU, maxV, t0, t1)) {
            flush();
            continue;
        }
        const QPoint a = toPixel(u0 + t0 * (u1 - u0), v0 + t0 * (v1 - v0));
        const QPoint b = toPixel(u0 + t1 * (u1 - u0), v0 + t1 * (v1 - v0));
        // A new run starts when the segment enters the rectangle from outside or does not continue
        // from the last pixel. Otherwise the segment joins the run and is drawn in one polyline,
        // so a dotted pattern carries on through the vertices instead of restarting at each.
        if (run.isEmpty() || t0 > 0.0 || run.back() != a) {
            flush();
            run << a;
        }
        run << b;
        // The end was cut off, so the line leaves the area here. For points inside, outside,
        // inside, this draws the first part up to the cut, and the next segment opens a second run
        // where it comes back in.
        if (t1 < 1.0)
            flush();
    }
    flush();
}

void vcCadView::DrawPixelPolyline(const vcPixel* points, int count, bool xorMode)
{
    if (points == nullptr || count < 2)
        return;
    PaintScope scope(*this, xorMode);
    QPainter* painter = scope.Painter();
    if (painter == nullptr)
        return;
    const QPolygon polygon = ToPolygon(points, count);
    painter->drawPolyline(polygon);
    scope.Touch(polygon.boundingRect());
}

void vcCadView::FillPixelRect(const vcPixel& topLeft, const vcPixel& bottomRight, utColourRef colour)
{
    // bottomRight is exclusive while QRect's corner constructor is inclusive, hence the -1: {0, 0}
    // to {10, 5} fills columns 0 to 9 and rows 0 to 4. Rectangles can thus share an edge
    // coordinate without overlapping, and the empty strips that DrawBackground may pass are
    // dropped below.
    const QRect rect(QPoint(topLeft.x, topLeft.y), QPoint(bottomRight.x - 1, bottomRight.y - 1));
    if (rect.isEmpty())
        return;
    PaintScope scope(*this, false);
    if (QPainter* painter = scope.Painter()) {
        painter->fillRect(rect, ToColor(colour));
        scope.Touch(rect);
    }
}

void vcCadView::FillPixelPolygon(const vcPixel* points, int count, utColourRef colour)
{
    if (points == nullptr || count < 3)
        return;
    PaintScope scope(*this, false);
    QPainter* painter = scope.Painter();
    if (painter == nullptr)
        return;
    const QPolygon polygon = ToPolygon(points, count);
    // The painter may be the one of a running repaint, so its pen and brush are put back
    // afterwards; otherwise the lines that follow would take on the fill colour.
    painter->save();
    painter->setPen(CosmeticPen(colour, false));
    painter->setBrush(ToColor(colour));
    painter->drawPolygon(polygon);
    painter->restore();
    scope.Touch(polygon.boundingRect().adjusted(-1, -1, 1, 1));
}

void vcCadView::FillPixelCircle(const vcPixel& centre, int radius, utColourRef colour)
{
    if (radius < 0)
        return;
    PaintScope scope(*this, false);
    QPainter* painter = scope.Painter();
    if (painter == nullptr)
        return;
    // The odd side length puts the centre pixel in the middle: radius 3 around column 100 spans
    // columns 97 to 103, and radius 0 still leaves a box of one pixel.
    const QRect box(centre.x - radius, centre.y - radius, 2 * radius + 1, 2 * radius + 1);
    painter->save();
    painter->setPen(CosmeticPen(colour, false));
    painter->setBrush(ToColor(colour));
    painter->drawEllipse(box);
    painter->restore();
    scope.Touch(box.adjusted(-1, -1, 1, 1));
}

void vcCadView::DrawImage(const QImage& image, const vcPixel& topLeft, const vcPixel& bottomRight)
{
    const QRect target(QPoint(topLeft.x, topLeft.y), QPoint(bottomRight.x - 1, bottomRight.y - 1));
    if (image.isNull() || target.isEmpty())
        return;
    // Only the part within the client area is scaled and drawn.
    const QRect shown = target.intersected(QRect(0, 0, width_, height_));
    if (shown.isEmpty())
        return;
    PaintScope scope(*this, false);
    QPainter* painter = scope.Painter();
    if (painter == nullptr)
        return;
    // Converting the image at each repaint would be costly, so the converted copy is kept until an
    // image with another cache key arrives. Qt gives an image a new key when its pixels are
    // changed, so an edited image is converted again.
    if (image.cacheKey() != shownImageKey_) {
        shownImage_ = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        shownImageKey_ = image.cacheKey();
    }
    // Source pixels per screen pixel. For an image 200 wide shown 400 wide the factor is 0.5; when
    // the first 100 target columns lie left of the view, the source rectangle starts at image
    // column 50.
    const double sx = static_cast<double>(image.width()) / target.width();
    const double sy = static_cast<double>(image.height()) / target.height();
    const QRectF source((shown.left() - target.left()) * sx, (shown.top() - target.top()) * sy, shown.width() * sx,
                        shown.height() * sy);
    painter->drawImage(QRectF(shown), shownImage_, source);
    scope.Touch(shown);
}

void vcCadView::PaintMarker(const vcPixel& centre, int half, utColourRef colour, const MarkerOptions& options)
{
    PaintScope scope(*this, options.xorMode);
    QPainter* painter = scope.Painter();
    if (painter == nullptr)
        return;
    const QRect square(centre.x - half, centre.y - half, 2 * half, 2 * half);
    if (options.fill)
        painter->fillRect(square, ToColor(options.fillColour));
    painter->drawPolyline(Outline(centre.x - half, centre.y - half, centre.x + half, centre.y + half));
    // The square ends one pixel short of the outline on the right and at the bottom; the pixel
    // that Touch adds on each side brings those two lines into the update.
    scope.Touch(square);
}

void vcCadView::DrawPixelRect(const vcPixel& a, const vcPixel& b, bool dotted, utColourRef colour)
{
    // XOR is used here without exception, so drawing the same rectangle a second time with the
    // same colour and style brings back the pixels beneath it.
    PaintScope scope(*this, true);
    QPainter* painter = scope.Painter();
    if (painter == nullptr)
        return;
    painter->setPen(CosmeticPen(colour, dotted));
    const QPolygon outline = Outline(a.x, a.y, b.x, b.y);
    painter->drawPolyline(outline);
    // The painter may be borrowed, so the view's current pen is put back for whoever draws next.
    painter->setPen(pen_);
    scope.Touch(outline.boundingRect());
}

bool vcCadView::DrawTextBox(const QString& text, int x, int y, vcPixelRect* box, std::unique_ptr<vcSavedPixels>* saved,
                            const TextBoxStyle& style)
{
    if (text.isEmpty())
        return false;
    lastTextBox_ = text;
    QStringList lines = text.split(u'\n');
    if (lines.size() > kMostTextLines)
        lines = lines.mid(0, kMostTextLines);
    const QFontMetrics metrics(tipFont_);
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int lineHeight = metrics.height();
    vcPixelRect rect{x - kTextPadding, y - kTextPadding, x + widest + kTextPadding,
                     y + lineHeight * static_cast<int>(lines.size()) + kTextPadding};
    if (!style.anchorLeft) {
        // Without a left anchor, x marks the right end of the text. With x = 200 and a widest line
        // of 40 pixels, the box moves from 198..242 to 158..202.
        rect.left -= widest;
        rect.right -= widest;
    }
    if (box != nullptr)
        *box = rect;
    // The pixels must be copied before any text is drawn, or restoring them later would bring the
    // text back as well.
    if (saved != nullptr)
        *saved = SaveBackground(rect);
    PaintScope scope(*this, false);
    QPainter* painter = scope.Painter();
    // The result is still true, because the box and the saved pixels have already been handed to
    // the caller; false is returned for empty text alone.
    if (painter == nullptr)
        return true;
    painter->save();
    painter->setFont(tipFont_);
    painter->setPen(ToColor(style.textColour));
    painter->setBackground(Qt::white);
    painter->setBackgroundMode(style.transparent ? Qt::TransparentMode : Qt::OpaqueMode);
    for (int i = 0; i < lines.size(); ++i) {
        // drawText takes the baseline and not the top of the line, so the font's ascent is added
        // to each line's top.
        const QPoint at(rect.left + kTextPadding, rect.top + kTextPadding + i * lineHeight + metrics.ascent());
        painter->drawText(at, lines[i]);
    }
    painter->restore();
    scope.Touch(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
    return true;
}

std::unique_ptr<vcSavedPixels> vcCadView::SaveBackground(const vcPixelRect& rect)
{
    auto saved = std::make_unique<vcSavedPixels>();
    // The wanted area is cut to the buffer, so a box hanging over the edge saves just the pixels
    // that exist. With nothing left, or no buffer yet, the caller gets an object without pixels,
    // which RestoreBackground ignores if its rectangle is empty.
    const QRect wanted = QRect(rect.left, rect.top, rect.Width(), rect.Height()).intersected(buffer_.rect());
    if (wanted.isEmpty())
        return saved;
    saved->rect = {wanted.left(), wanted.top(), wanted.right() + 1, wanted.bottom() + 1};
    saved->pixels.reserve(static_cast<std::size_t>(wanted.width()) * wanted.height());
    for (int row = wanted.top(); row <= wanted.bottom(); ++row) {
        // Reading a row as QRgb values is valid because paintEvent creates the buffer as
        // Format_RGB32, with 32 bits a pixel.
        const auto* line = reinterpret_cast<const QRgb*>(buffer_.constScanLine(row));
        saved->pixels.insert(saved->pixels.end(), line + wanted.left(), line + wanted.right() + 1);
    }
    return saved;
}

void vcCadView::RestoreBackground(const vcSavedPixels& saved)
{
    const QRect rect(saved.rect.left, saved.rect.top, saved.rect.Width(), saved.rect.Height());
    // The buffer may have been replaced by one of another size since the pixels were saved. A
    // rectangle that no longer fits, or a pixel count that does not match it, is refused as a
    // whole instead of writing outside the image.
    if (rect.isEmpty() || !buffer_.rect().contains(rect) ||
        saved.pixels.size() != static_cast<std::size_t>(rect.width()) * rect.height())
        return;
    for (int row = 0; row < rect.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(buffer_.scanLine(rect.top() + row));
        std::copy_n(saved.pixels.begin() + static_cast<std::ptrdiff_t>(row) * rect.width(), rect.width(),
                    line + rect.left());
    }
    // The restored pixels are already right, so they are only copied to the screen; marking them
    // dirty would have the document redrawn there.
    ShowOnScreen(rect);
}

void vcCadView::SetCursor(int cursorId)
{
    cursorId_ = cursorId;
    // Cursors built from resources are looked up first, so each is made once per view. Identifiers
    // without such a cursor fall through to the standard Qt shapes below.
    if (auto found = resourceCursors_.find(cursorId); found != resourceCursors_.end()) {
        viewport()->setCursor(found->second);
        return;
    }
    if (std::optional<QCursor> cursor = dz::cad::MakeResourceCursor(cursorId)) {
        resourceCursors_.emplace(cursorId, *cursor);
        viewport()->setCursor(*cursor);
        return;
    }
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (cursorId) {
    case kCursorCross: shape = Qt::CrossCursor; break;
    case kCursorSizeNWSE: shape = Qt::SizeFDiagCursor; break;
    case kCursorSizeNESW: shape = Qt::SizeBDiagCursor; break;
    case kCursorSizeWE: shape = Qt::SizeHorCursor; break;
    case kCursorSizeNS: shape = Qt::SizeVerCursor; break;
    case kCursorSizeAll: shape = Qt::SizeAllCursor; break;
    case kCursorHand: shape = Qt::PointingHandCursor; break;
    default: break;  // the arrow
    }
    viewport()->setCursor(shape);
}

void vcCadView::CaptureMouse()
{
    captured_ = true;
    viewport()->grabMouse();
}

void vcCadView::ReleaseMouse()
{
    // The flag makes a second release harmless and keeps the view from giving up a grab that it
    // did not take through CaptureMouse.
    if (!captured_)
        return;
    captured_ = false;
    viewport()->releaseMouse();
}

// ---- Repainting ---------------------------------------------------------------------------

void vcCadView::MarkDirty(const QRect& rect)
{
    // Dirty pixels are drawn anew from the document at the next paint event. ShowOnScreen asks for
    // the same update without the mark, so the buffer is merely copied; marks drawn straight into
    // the buffer survive only because of that difference.
    dirty_ += rect;
    viewport()->update(rect);
}

void vcCadView::ShowOnScreen(const QRect& rect)
{
    viewport()->update(rect);
}

void vcCadView::InvalidateView(bool)
{
    MarkDirty(QRect(0, 0, std::max(width_, 1), std::max(height_, 1)));
}

void vcCadView::InvalidateBox(const geBox2& box, int inflatePixels)
{
    if (box.IsEmpty())
        return;
    const vcPixel a = WorldToPixel(gePoint2(box.minX, box.minY));
    const vcPixel b = WorldToPixel(gePoint2(box.maxX, box.maxY));
    // The corners are sorted because the flip makes minY the larger row. From here on, left, top,
    // right and bottom are all inclusive, which is why the far limits are width_ - 1 and height_ -
    // 1.
    int left = std::min(a.x, b.x) - inflatePixels;
    int right = std::max(a.x, b.x) + inflatePixels;
    int top = std::min(a.y, b.y) - inflatePixels;
    int bottom = std::max(a.y, b.y) + inflatePixels;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_ - 1);
    bottom = std::min(bottom, height_ - 1);
    if (left > right || top > bottom)
        return;
    MarkDirty(QRect(QPoint(left, top), QPoint(right, bottom)));
}

void vcCadView::UpdateNow()
{
    // repaint paints before it returns, whereas update waits for the event loop. Callers can
    // therefore read the finished buffer straight afterwards if the view is visible.
    viewport()->repaint();
}

void vcCadView::paintEvent(QPaintEvent* event)
{
    const QSize size = viewport()->size();
    // A new size brings a new buffer with nothing of the job in it, so all of it becomes dirty
    // whatever was marked before.
    if (buffer_.size() != size) {
        buffer_ = QImage(size, QImage::Format_RGB32);
        buffer_.fill(Qt::white);
        dirty_ = QRegion(buffer_.rect());
    }
    // Only pixels that are both dirty and asked for are redrawn. Dirty pixels outside this event's
    // region stay in dirty_ for a later event.
    const QRegion drawn = dirty_.intersected(event->region());
    if (!drawn.isEmpty() && !buffer_.isNull()) {
        QPainter painter(&buffer_);
        // The fill below uses the bounding rectangle, which can be larger than the region itself.
        // The clip protects the clean pixels in between, including marks drawn directly into the
        // buffer.
        painter.setClipRegion(drawn);
        painter.fillRect(drawn.boundingRect(), Qt::white);
        painter.setPen(pen_);
        painter_ = &painter;
        // The layers skip what cannot reach the repainted pixels.
        constexpr int kMargin = vcPaintedArea::kCullMarginPixels;
        const QRect area = drawn.boundingRect().adjusted(-kMargin, -kMargin, kMargin, kMargin);
        {
            // The bottom row gives the smaller world y, so the lower left pixel supplies the box's
            // minimum corner. The inner block ends the life of this object as soon as drawing is
            // done.
            const vcPaintedArea painted(
                *this, geBox2(PixelToWorld({area.left(), area.bottom()}), PixelToWorld({area.right(), area.top()})));
            OnDraw(*this);
        }
        // The local painter is about to be destroyed, so the pointer has to go before another
        // drawing call can borrow it.
        painter_ = nullptr;
        dirty_ -= drawn;
    }
    QPainter screen(viewport());
    for (const QRect& rect : event->region())
        screen.drawImage(rect, buffer_, rect);
}

// ---- Painting the job --------------------------------------------------------------------

void vcCadView::OnDraw(vcCanvas& canvas)
{
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return;
    // The order decides what covers what: the background fills the view, the axes lie over it and
    // the document's objects come on top.
    DrawBackground(canvas);
    DrawAxes(canvas);
    // Comparing the canvas is not enough to recognise a repaint, because PrintTo also passes the
    // view itself; printing_ sends that case to the branch that draws just the objects.
    if (&canvas == this && !printing_)
        document->DrawDocument(*this);
    else
        document->DrawDocumentObjects(canvas);
}

void vcCadView::PrintTo(QPainter& painter)
{
    // With painter_ swapped, the view's own primitives draw on the given painter instead of the
    // back buffer. The former pointer is put back at the end, so later calls do not reach a
    // painter the view does not own.
    QPainter* previous = painter_;
    painter_ = &painter;
    printing_ = true;
    painter.setPen(pen_);
    OnDraw(*this);
    printing_ = false;
    painter_ = previous;
}

void vcCadView::Print(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    // The screen's mapping, scaled to the page as a whole.
    const QRect page = painter.viewport();
    if (width_ > 0 && height_ > 0) {
        // The smaller ratio keeps the proportions and fits the whole view: 800 x 600 pixels on a
        // page of 4000 x 6000 give min(5, 10) = 5.
        const double factor = std::min(double(page.width()) / width_, double(page.height()) / height_);
        painter.scale(factor, factor);
    }
    PrintTo(painter);
    painter.end();
}

void vcCadView::DrawAxes(vcCanvas& canvas)
{
    canvas.SetPen(kAxes, false);
    if (visible_.minY <= 0.0 && 0.0 <= visible_.maxY) {
        const int row = WorldToPixel(gePoint2(0.0, 0.0)).y;
        PixelLine(canvas, 0, row, width_, row);
    }
    if (visible_.minX <= 0.0 && 0.0 <= visible_.maxX) {
        const int column = WorldToPixel(gePoint2(0.0, 0.0)).x;
        PixelLine(canvas, column, 0, column, height_);
    }
}

void vcCadView::DrawBackground(vcCanvas& canvas)
{
    if (Document() == nullptr || (width_ < 1 && height_ < 1))
        return;
    const mcMachineProperties* machine = MachineProperties();
    const bool showBed = machine != nullptr && machine->GetShowBed();
    const geBox2 material = MaterialRect();
    const geBox2 job = showBed ? machine->GetBedBox() : material;
    const utColourRef bedColour = machine != nullptr ? machine->GetColour() : mcMachineProperties::kDefaultColour;
    const bool shadow = machine == nullptr || machine->GetShadow();

    // Edges that touch count as touching.
    const bool touches = !job.IsEmpty() && job.minX <= visible_.maxX && job.maxX >= visible_.minX &&
                         job.minY <= visible_.maxY && job.maxY >= visible_.minY;
    if (!touches) {
        canvas.FillPixelRect({0, 0}, {width_, height_}, kSurround);
        return;
    }
    // The job area clipped to the view, remembering the edges cut off.
    const bool cutLeft = job.minX < visible_.minX;
    // An edge beyond the view is not the job's real border at that place, so no outline or shadow
    // is drawn along it further down.
    const bool cutRight = job.maxX > visible_.maxX;
    const bool cutBottom = job.minY < visible_.minY;
    const bool cutTop = job.maxY > visible_.maxY;
    const vcPixel low = WorldToPixel(gePoint2(std::max(job.minX, visible_.minX), std::max(job.minY, visible_.minY)));
    const vcPixel high = WorldToPixel(gePoint2(std::min(job.maxX, visible_.maxX), std::min(job.maxY, visible_.maxY)));
    // Since rows grow downwards, y0 is the bottom row and y1 the top one, with y1 no greater than
    // y0.
    const int x0 = low.x;
    const int y0 = low.y;
    const int x1 = high.x;
    const int y1 = high.y;

    // Grey around the job area: above, below, then left and right of it.
    canvas.FillPixelRect({0, 0}, {width_, y1}, kSurround);
    canvas.FillPixelRect({0, y0 + 1}, {width_, height_}, kSurround);
    canvas.FillPixelRect({0, y1}, {x0, y0 + 1}, kSurround);
    canvas.FillPixelRect({x1 + 1, y1}, {width_, y0 + 1}, kSurround);

    const QRect inside(QPoint(x0 + 1, y1 + 1), QPoint(x1 - 1, y0 - 1));
    // The call returns false, with nothing drawn, when the material misses the job area; the plain
    // bed colour then fills the interior. On true it has already painted both bed and material.
    if (material.IsEmpty() || !DrawMaterialInJobArea(canvas, inside, bedColour, material, shadow))
        canvas.FillPixelRect({inside.left(), inside.top()}, {inside.right() + 1, inside.bottom() + 1}, bedColour);

    canvas.SetPen(kBlack, false);
    const auto edge = [&canvas](int ax, int ay, int bx, int by) { PixelLine(canvas, ax, ay, bx, by); };
    if (!cutLeft)
        edge(x0, y1, x0, y0);
    if (!cutRight)
        edge(x1, y1, x1, y0);
    if (!cutTop)
        edge(x0, y1, x1, y1);
    if (!cutBottom)
        edge(x0, y0, x1, y0);
    // The shadow lies one pixel right of and below the outline. For a job on columns 100 to 300
    // and rows 50 to 200 it is column 301 from row 51 to 201 and row 201 from column 101 to 301.
    // It has to follow the grey strips, which cover those pixels.
    if (shadow) {
        canvas.SetPen(kShadow, false);
        if (!cutRight)
            edge(x1 + 1, y1 + 1, x1 + 1, y0 + 1);
        if (!cutBottom)
            edge(x0 + 1, y0 + 1, x1 + 1, y0 + 1);
    }
}

bool vcCadView::DrawMaterialInJobArea(vcCanvas& canvas, const QRect& jobArea, utColourRef bedColour,
                                      const geBox2& material, bool shadow)
{
    const vcPixel low = WorldToPixel(gePoint2(material.minX, material.minY));
    const vcPixel high = WorldToPixel(gePoint2(material.maxX, material.maxY));
    int left = low.x;
    int right = high.x;
    int top = high.y;
    int bottom = low.y;
    if (left > jobArea.right() || right < jobArea.left() || bottom < jobArea.top() || top > jobArea.bottom())
        return false;
    // These flags must be taken before the clamping below, which would hide the cuts. When the job
    // area is the material itself, its edges fall on the border just outside jobArea, so all four
    // count as cut and only the outline of DrawBackground appears.
    const bool cutLeft = left < jobArea.left();
    const bool cutRight = right > jobArea.right();
    const bool cutTop = top < jobArea.top();
    const bool cutBottom = bottom > jobArea.bottom();
    left = std::max(left, jobArea.left());
    right = std::min(right, jobArea.right());
    top = std::max(top, jobArea.top());
    bottom = std::min(bottom, jobArea.bottom());

    // The bed around the material, then the material.
    const int areaRight = jobArea.right() + 1;
    const int areaBottom = jobArea.bottom() + 1;
    // The strips and the material tile the area without overlap: with job columns 10 to 90 and
    // material columns 30 to 50, the bed gets 10 to 29 and 51 to 90 beside the material. The
    // strips above and below take the full width.
    canvas.FillPixelRect({jobArea.left(), jobArea.top()}, {areaRight, top}, bedColour);
    canvas.FillPixelRect({jobArea.left(), bottom + 1}, {areaRight, areaBottom}, bedColour);
    canvas.FillPixelRect({jobArea.left(), top}, {left, bottom + 1}, bedColour);
    canvas.FillPixelRect({right + 1, top}, {areaRight, bottom + 1}, bedColour);
    canvas.FillPixelRect({left, top}, {right + 1, bottom + 1}, kMaterial);

    const auto edge = [&canvas](int ax, int ay, int bx, int by) { PixelLine(canvas, ax, ay, bx, by); };
    canvas.SetPen(kBlack, false);
    if (!cutLeft)
        edge(left, top, left, bottom);
    if (!cutRight)
        edge(right, top, right, bottom);
    if (!cutTop)
        edge(left, top, right, top);
    if (!cutBottom)
        edge(left, bottom, right, bottom);
    if (shadow) {
        canvas.SetPen(kShadow, false);
        // The shadow is left out where it would land on the job's own outline, and its far end is
        // held inside the area for the same reason.
        if (!cutRight && right + 1 <= jobArea.right())
            edge(right + 1, top + 1, right + 1, std::min(bottom + 1, jobArea.bottom()));
        if (!cutBottom && bottom + 1 <= jobArea.bottom())
            edge(left + 1, bottom + 1, std::min(right + 1, jobArea.right()), bottom + 1);
    }
    return true;
}

// ---- Document commands of the view --------------------------------------------------------

void vcCadView::OnSelectToolCommand()
{
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return;
    // With the select tool already active the command empties the selection instead of choosing
    // the tool again.
    if (document->IsSelectToolActive()) {
        document->ClearSelection();
        document->RedrawView();
    } else {
        document->SetSelectToolMode(0, 0);
    }
}

void vcCadView::OnNodeEditCommand()
{
    if (KorvaneCadDoc* document = Document())
        document->SelectNodeEditTool();
}

void vcCadView::OnToggleNodeEditCommand()
{
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return;
    if (document->IsCurrentTool(QStringLiteral("vcHandleEditTool")))
        document->SetSelectToolMode(0, 0);
    else
        document->SelectNodeEditTool();
}

void vcCadView::OnZoomJobCommand()
{
    const geBox2 material = MaterialRect();
    // An empty material box has no extent from which a zoom could be worked out, so the view then
    // stays as it is.
    if (Document() != nullptr && !material.IsEmpty())
        ZoomToBox(material, 0.05);
}

void vcCadView::OnZoomBedCommand()
{
    if (const mcMachineProperties* machine = MachineProperties())
        ZoomToBox(machine->GetBedBox(), 0.05);
}

namespace {

QMdiSubWindow* FrameOf(QWidget* view)
{
    // Walks up through all ancestors, since the view need not be a direct child of its frame. Null
    // means that it is not shown inside an MDI area.
    for (QWidget* up = view->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(up))
            return frame;
    }
    return nullptr;
}

} // namespace

void vcCadView::OnTitleChanged(const QString& title)
{
    setWindowTitle(title);
    if (QMdiSubWindow* frame = FrameOf(this))
        frame->setWindowTitle(title);
}

void vcCadView::BringToFront()
{
    KorvaneCadDoc* document = Document();
    QMdiSubWindow* frame = FrameOf(this);
    if (document != nullptr)
        OnTitleChanged(document->GetTitle());
    // A view outside an MDI area has had its title refreshed by now, but is neither raised nor
    // given the focus.
    if (frame == nullptr)
        return;
    if (QMdiArea* area = frame->mdiArea())
        area->setActiveSubWindow(frame);
    frame->raise();
    setFocus();
}
