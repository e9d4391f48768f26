#pragma once
// What drawing objects, layers and tools need of a 2D drawing surface: the
// current pen, the selection style, the pick distance, the world-to-pixel
// mapping, polylines (plain or XOR), markers, pixel polylines and a scratch
// buffer for flattened geometry.
//
// CONTRACT
// - The canvas keeps the current pen itself: SetPen does nothing when the
//   colour and style equal the current ones, otherwise it hands the new pen
//   to ApplyPen and remembers it. DrawMarker draws with a solid pen of its
//   outline colour, which stays current afterwards. The first pen is
//   RGB(1, 2, 3), solid, a colour no caller asks for, so the first request
//   always reaches ApplyPen.
// - Selected objects draw in SelectionColour() with the SelectionDotted()
//   style; kLayerColourSelection there means "keep the layer's colour".
// - PickDistance() (PickPixels() / Scale()) is the world tolerance of every
//   pick; objects flatten for drawing at a quarter of it and for previews and
//   box tests at a tenth.
// - XOR drawing draws the same figure a second time to remove it.
//
// Implementing it: the 2D view paints over QPainter, tests record the calls
// (cad/tests/support/RecordingCanvas). An implementation writes Scale,
// WorldToPixel, DrawPolyline, DrawPixelPolyline, FillPixelRect, ApplyPen and
// PaintMarker (and, to fill rather than outline, FillPixelPolygon and
// FillPixelCircle).

#include "geometry/gePoint2.h"
#include "platform/Export.h"
#include "util/ScaleColour.h"

#include <vector>

class QImage;

// A client pixel: x to the right, y downwards from the top-left corner.
struct vcPixel {
    int x = 0;
    int y = 0;
    friend bool operator==(const vcPixel&, const vcPixel&) = default;
};

// The selection colour that tells selected objects to keep their layer's
// colour (-2 as a signed colour value).
inline constexpr utColourRef kLayerColourSelection = 0xFFFFFFFEu;
inline constexpr utColourRef kMagenta = MakeColourRef(255, 0, 255);

class DZ_EXPORT vcCanvas {
public:
    // The view's pick distance in pixels.
    static constexpr int kDefaultPickPixels = 4;

    virtual ~vcCanvas() = default;

    // Pixels per world unit.
    virtual double Scale() const = 0;
    // World y grows upwards, pixel y downwards.
    virtual vcPixel WorldToPixel(const gePoint2& world) const = 0;
    // Connected segments through the points with the current pen; nothing
    // for fewer than two points.
    virtual void DrawPolyline(const gePoint2* points, int count, bool xorMode) = 0;
    virtual void DrawPixelPolyline(const vcPixel* points, int count, bool xorMode) = 0;
    // Fills the pixels from topLeft up to, not including, bottomRight with
    // the colour; the pen is not used and stays as it is. Nothing for an
    // empty rectangle.
    virtual void FillPixelRect(const vcPixel& topLeft, const vcPixel& bottomRight, utColourRef colour) = 0;
    // A closed polygon and a circle of the given pixel radius, filled and
    // outlined in the colour; the pen stays as it is. Nothing for fewer than
    // three points or a radius below 0. The base outlines them with pixel
    // polylines; the 2D view and the recording canvas fill them.
    virtual void FillPixelPolygon(const vcPixel* points, int count, utColourRef colour);
    virtual void FillPixelCircle(const vcPixel& centre, int radius, utColourRef colour);

    // Draws the picture stretched into the pixels from topLeft up to, not
    // including, bottomRight; pixels whose colour is fully transparent are
    // left as they are. Canvases that show no pictures leave it empty.
    virtual void DrawImage(const QImage& image, const vcPixel& topLeft, const vcPixel& bottomRight);

    void SetPen(utColourRef colour, bool dotted);
    utColourRef PenColour() const { return penColour_; }
    bool PenDotted() const { return penDotted_; }

    utColourRef SelectionColour() const { return selectionColour_; }
    bool SelectionDotted() const { return selectionDotted_; }
    void SetSelectionStyle(utColourRef colour, bool dotted);

    int PickPixels() const { return pickPixels_; }
    double PickDistance() const { return pickPixels_ / Scale(); }

    // The first count points of the array.
    void DrawPointArray(const std::vector<gePoint2>& points, int count, bool xorMode);
    // How a marker square is painted: in XOR mode (a rubber-band preview),
    // and whether a solid square in fillColour goes under its outline.
    struct MarkerOptions {
        bool xorMode = false;
        bool fill = false;
        utColourRef fillColour = 0;
    };
    // A square of side 2 * half around the centre's pixel: with fill first a
    // solid square in fillColour, then the outline in colour.
    void DrawMarker(const gePoint2& centre, int half, utColourRef colour, const MarkerOptions& options);

    // A buffer that objects reuse while they flatten geometry for drawing.
    std::vector<gePoint2>& ScratchPoints() { return scratch_; }

protected:
    vcCanvas() = default;
    vcCanvas(const vcCanvas&) = default;
    vcCanvas& operator=(const vcCanvas&) = default;

    virtual void ApplyPen(utColourRef colour, bool dotted) = 0;
    virtual void PaintMarker(const vcPixel& centre, int half, utColourRef colour, const MarkerOptions& options) = 0;

private:
    utColourRef penColour_ = MakeColourRef(1, 2, 3);
    bool penDotted_ = false;
    utColourRef selectionColour_ = kMagenta;
    bool selectionDotted_ = true;
    int pickPixels_ = kDefaultPickPixels;
    std::vector<gePoint2> scratch_;
};
