#pragma once

#include "platform/Export.h"
// The 2D drawing view: shows one project document's job (world units, y up)
// in client pixels (y down), zooms, pans and scrolls over it, paints the
// material and the world axes and lets the document draw its layers, and
// hands every mouse and key event of the drawing area to the document's
// current tool. It offers tools and drawing objects the canvas primitives
// (pens, polylines, markers, XOR rectangles, text boxes over saved pixels)
// and repaints world boxes.
//
// CONTRACT
// - Drawing goes into a back buffer of the client's size. A repaint first
//   draws the invalid parts of the buffer again through OnDraw (clipped to
//   them), then copies the asked area to the screen. Drawing outside a
//   repaint (a tool's XOR band, a marker, a text box) goes into the buffer
//   and is copied to the screen without making the area invalid, so XOR
//   drawn twice leaves the buffer as it was.
// - Every change of origin or scale recomputes the visible box and the
//   scroll bars. The scale stays within [0.00001, 100000] when zooming about
//   a point.
// - The middle button pans and the wheel zooms; neither reaches a tool.
// - WorldToPixel keeps its answer inside +-kPixelLimit; polylines are cut to
//   the client area (in world precision) before they become pixels.
// - The view registers with its document as its first view; it does not
//   own the document.
//
// IMPLEMENTATION DETAILS
// vcCadView.cpp: mapping, canvas primitives, painting and the background.
// vcCadViewControl.cpp: zoom, pan, scroll bars, input and commands.

#include "cad/vcDrawingView.h"
#include "cad/vcRulerMetrics.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QRegion>

#include <climits>
#include <functional>
#include <map>

class KorvaneCadDoc;
class QPainter;
class QPrinter;
class QScrollBar;
class mcMachineProperties;
class QMouseEvent;
class vcRulerBarOrganizer;

class DZ_EXPORT vcCadView : public QAbstractScrollArea, public vcDrawingView {
public:
    // Scale limits of ZoomAbout, pixels per world unit.
    static constexpr double kMinScale = 0.00001;
    static constexpr double kMaxScale = 100000.0;
    static constexpr double kInitialScale = 10.0;
    // Pixel coordinates WorldToPixel gives stay within this.
    static constexpr int kPixelLimit = 1 << 24;
    // The wheel turns this much per notch.
    static constexpr int kWheelNotch = 120;
    // Scroll bars run from 0 to this.
    static constexpr int kScrollRange = 1000;

    // The scroll requests, as the system's scroll bars send them.
    enum ScrollRequest { SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
                         SB_THUMBTRACK = 5, SB_OTHER = 8 };

    explicit vcCadView(QWidget* parent = nullptr);
    ~vcCadView() override;

    KorvaneCadDoc* Document() const;

    // ---- vcCanvas --------------------------------------------------------
    double Scale() const override { return scale_; }
    vcPixel WorldToPixel(const gePoint2& world) const override;
    void DrawPolyline(const gePoint2* points, int count, bool xorMode) override;
    void DrawPixelPolyline(const vcPixel* points, int count, bool xorMode) override;
    void FillPixelRect(const vcPixel& topLeft, const vcPixel& bottomRight, utColourRef colour) override;
    void FillPixelPolygon(const vcPixel* points, int count, utColourRef colour) override;
    void FillPixelCircle(const vcPixel& centre, int radius, utColourRef colour) override;
    void DrawImage(const QImage& image, const vcPixel& topLeft, const vcPixel& bottomRight) override;

    // ---- vcDrawingView -----------------------------------------------------
    gePoint2 PixelToWorld(const vcPixel& pixel) const override;
    const geBox2& GetVisibleBox() const override { return visible_; }
    int ClientWidth() const override { return width_; }
    int ClientHeight() const override { return height_; }
    void InvalidateView(bool erase) override;
    void InvalidateBox(const geBox2& box, int inflatePixels) override;
    void UpdateNow() override;
    void ZoomToBox(const geBox2& box, double margin) override;
    void ZoomToJob(double margin) override;
    void DrawPixelRect(const vcPixel& a, const vcPixel& b, bool dotted, utColourRef colour) override;
    bool DrawTextBox(const QString& text, int x, int y, vcPixelRect* box, std::unique_ptr<vcSavedPixels>* saved,
                     const TextBoxStyle& style) override;
    std::unique_ptr<vcSavedPixels> SaveBackground(const vcPixelRect& rect) override;
    void RestoreBackground(const vcSavedPixels& saved) override;
    void CaptureMouse() override;
    void ReleaseMouse() override;
    bool HasMouseCapture() const override { return captured_; }
    // The system's shapes and the program's own cursor pictures.
    void SetCursor(int cursorId) override;
    // The id last set.
    int CursorId() const { return cursorId_; }
    // The text of the last text box drawn (a tool's tip).
    const QString& LastTextBoxText() const { return lastTextBox_; }
    // The title goes on the view's frame.
    void OnTitleChanged(const QString& title) override;
    // A QMenu at the pixel's screen position + (2, 2), through the menu
    // runner.
    vcMenuChoice TrackPopupMenu(const vcPopupMenu& menu, const vcPixel& pixel) override;
    // Who shows the menus: by default a QMenu that runs until the user
    // chooses; tests put a runner that answers at once. The previous one
    // comes back.
    using MenuRunner = std::function<vcMenuChoice(const vcPopupMenu& menu, const QPoint& globalPosition)>;
    static MenuRunner SetMenuRunner(MenuRunner runner);

    // ---- View state --------------------------------------------------------
    const gePoint2& GetOrigin() const { return origin_; }
    void SetClientSize(int width, int height);
    void SetOriginAndScale(const gePoint2& origin, double scale);
    int HorizontalPage() const { return horzPage_; }
    int VerticalPage() const { return vertPage_; }
    bool IsPanning() const { return panning_; }
    const QImage& BackBuffer() const { return buffer_; }
    // The parts of the buffer the next repaint draws again.
    const QRegion& InvalidRegion() const { return dirty_; }

    // ---- Zoom, pan, scroll ---------------------------------------------------
    // One step is 1.25 (in) or 0.8 (out) per unit of |steps|.
    void ZoomAbout(int px, int py, int steps) override;
    // False when a point is unset or the two lie within a pixel.
    bool PanBy(const gePoint2& from, const gePoint2& to) override;
    void UpdateScrollBars();
    // The world distance a scroll request moves the view along one axis.
    static double ScrollDelta(int request, int position, double start, double extent, double rangeStart,
                              double rangeEnd, int page);
    // Runs a scroll request on one bar (the thumb position for thumb
    // requests).
    void Scroll(Qt::Orientation bar, int request, int position);

    // ---- Painting --------------------------------------------------------------
    // Background, axes, then the document (objects alone unless the canvas
    // is this view on the screen).
    void OnDraw(vcCanvas& canvas);
    void DrawBackground(vcCanvas& canvas);
    void DrawAxes(vcCanvas& canvas);
    // OnDraw into the painter with the screen's mapping.
    void PrintTo(QPainter& painter);
    void Print(QPrinter& printer);

    // ---- Commands of the view ------------------------------------------------
    // 33049: clears the selection while the select tool is current, else
    // makes it current in selection mode.
    void OnSelectToolCommand();
    // 33050, 33076.
    void OnNodeEditCommand();
    void OnToggleNodeEditCommand();
    // 32800, 33047: the material fitted with a margin of 0.05.
    void OnZoomJobCommand();
    // 33048: the machine bed fitted with a margin of 0.05.
    void OnZoomBedCommand();
    // Puts the document's title on the view's frame and brings it forward.
    void BringToFront();

    // ---- Rulers ----------------------------------------------------------
    // The rulers report the mouse over them here, in client coordinates (the
    // left ruler has x < 0, the top ruler y < 0, their corner both), with
    // the left button's state: a press on the left ruler starts a vertical
    // guide, on the top ruler a horizontal one; a press and then a release
    // in the corner show or hide the guides (when there are any).
    void RulerHitTest(const vcPixel& client, bool leftButtonDown);
    // A guide pulled out of a ruler at the pixel, when the select tool is
    // current in selection mode.
    void BeginGuideDrag(bool vertical, const vcPixel& pixel);
    bool IsRulerCornerPressed() const { return rulerCornerPressed_; }
    // The scale of the top ruler (x) and the left ruler (y), given the
    // ruler's rectangle.
    vcRulerMetrics GetHorzRulerMetrics(const QRect& rulerRect) const;
    vcRulerMetrics GetVertRulerMetrics(const QRect& rulerRect) const;
    // The rulers around the drawing area (null once detached).
    vcRulerBarOrganizer* Rulers() const { return rulers_.get(); }
    // The space the rulers take at the left and the top.
    void SetRulerMargins(int left, int top);
    // A mouse move or release that began on a ruler (a guide pulled out of
    // it), at the client point, as if it happened in the drawing area.
    void ForwardMouseEvent(const QMouseEvent& event, const QPoint& client);

protected:
    void ApplyPen(utColourRef colour, bool dotted) override;
    void PaintMarker(const vcPixel& centre, int half, utColourRef colour, const MarkerOptions& options) override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    class PaintScope;

    mcMachineProperties* MachineProperties() const;
    geBox2 MaterialRect() const;
    geBox2 JobBox() const;
    void RecomputeVisibleBox();
    int SetScrollBar(QScrollBar* bar, bool vertical, double lo, double hi, double a, double b);
    void OnScrollAction(Qt::Orientation bar, int action);
    // Moves the buffer's pixels by (dx, dy) and marks the uncovered bands.
    void ScrollPixels(int dx, int dy);
    void MarkDirty(const QRect& rect);
    void ShowOnScreen(const QRect& rect);
    bool DrawMaterialInJobArea(vcCanvas& canvas, const QRect& jobArea, utColourRef bedColour, const geBox2& material,
                               bool shadow);
    unsigned EventFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) const;

    gePoint2 origin_{0.0, 0.0};
    geBox2 visible_;
    double scale_ = kInitialScale;
    int width_ = 0;
    int height_ = 0;
    int horzPage_ = 1;
    int vertPage_ = 1;
    bool panning_ = false;
    gePoint2 panAnchor_;
    bool captured_ = false;
    int wheelRemainder_ = 0;
    bool printing_ = false;
    bool rulerCornerPressed_ = false;
    int cursorId_ = kCursorArrow;
    QString lastTextBox_;
    // The program's cursor pictures, made on first use.
    std::map<int, QCursor> resourceCursors_;

    QImage buffer_;
    QRegion dirty_;
    // The last picture drawn, converted for the screen once.
    qint64 shownImageKey_ = 0;
    QImage shownImage_;
    std::unique_ptr<vcRulerBarOrganizer> rulers_;
    // The painter drawing calls go to: a repaint's, the printer's, or one
    // opened for a single call outside a repaint.
    QPainter* painter_ = nullptr;
    QPen pen_;
    QFont tipFont_;
};
