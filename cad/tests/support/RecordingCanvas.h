#pragma once
// A canvas that lists what is drawn on it instead of painting: pen changes
// (only real changes reach it, as with any canvas), polylines in world and
// pixel coordinates, filled pixel rectangles and markers, each drawing call
// with the pen in effect. Tests of drawing objects, layers, tools and views
// check the list. RecordingView (RecordingView.h) records the same on a
// drawing view.

#include "cad/vcCanvas.h"

#include <QImage>

#include <cmath>
#include <vector>

enum class RecordedKind { pen, polyline, pixelPolyline, marker, fill, polygon, circle, image };

struct RecordedCall {
    RecordedKind kind = RecordedKind::pen;
    // The pen set (pen) or in effect (drawing calls).
    utColourRef colour = 0;
    bool dotted = false;
    bool xorMode = false;
    std::vector<gePoint2> points;   // polyline
    std::vector<vcPixel> pixels;    // pixel polyline and polygon; a marker's
                                    // or circle's centre; a fill's two corners
    int half = 0;                   // marker; a circle's radius
    bool fill = false;              // marker
    utColourRef fillColour = 0;     // marker, fill, polygon, circle
    QImage image;                   // image (its two corners in pixels)
};

// The recording over any canvas base; the mapping puts the world origin at
// the bottom-left pixel of a client area of the given height.
template <class Base>
class RecordingCanvasOf : public Base {
public:
    using Kind = RecordedKind;
    using Call = RecordedCall;

    explicit RecordingCanvasOf(double scale = 10.0, int clientHeight = 1000)
        : scale_(scale), clientHeight_(clientHeight)
    {
    }

    double Scale() const override { return scale_; }
    void SetScale(double scale) { scale_ = scale; }
    vcPixel WorldToPixel(const gePoint2& world) const override
    {
        return {static_cast<int>(std::trunc(world.x * scale_ + 0.5)),
                clientHeight_ - static_cast<int>(std::trunc(world.y * scale_ + 0.5)) - 1};
    }
    void DrawPolyline(const gePoint2* points, int count, bool xorMode) override
    {
        Call call = Drawn(Kind::polyline, xorMode);
        call.points.assign(points, points + (count > 0 ? count : 0));
        calls_.push_back(std::move(call));
    }
    void DrawPixelPolyline(const vcPixel* points, int count, bool xorMode) override
    {
        Call call = Drawn(Kind::pixelPolyline, xorMode);
        call.pixels.assign(points, points + (count > 0 ? count : 0));
        calls_.push_back(std::move(call));
    }
    void FillPixelRect(const vcPixel& topLeft, const vcPixel& bottomRight, utColourRef colour) override
    {
        Call call = Drawn(Kind::fill, false);
        call.pixels = {topLeft, bottomRight};
        call.fillColour = colour;
        calls_.push_back(std::move(call));
    }

    void FillPixelPolygon(const vcPixel* points, int count, utColourRef colour) override
    {
        if (points == nullptr || count < 3)
            return;
        Call call = Drawn(Kind::polygon, false);
        call.pixels.assign(points, points + count);
        call.fillColour = colour;
        calls_.push_back(std::move(call));
    }
    void FillPixelCircle(const vcPixel& centre, int radius, utColourRef colour) override
    {
        if (radius < 0)
            return;
        Call call = Drawn(Kind::circle, false);
        call.pixels = {centre};
        call.half = radius;
        call.fillColour = colour;
        calls_.push_back(std::move(call));
    }
    void DrawImage(const QImage& image, const vcPixel& topLeft, const vcPixel& bottomRight) override
    {
        Call call = Drawn(Kind::image, false);
        call.pixels = {topLeft, bottomRight};
        call.image = image;
        calls_.push_back(std::move(call));
    }

    const std::vector<Call>& Calls() const { return calls_; }
    std::vector<Call> CallsOf(Kind kind) const
    {
        std::vector<Call> found;
        for (const Call& call : calls_) {
            if (call.kind == kind)
                found.push_back(call);
        }
        return found;
    }
    void Clear() { calls_.clear(); }

protected:
    void ApplyPen(utColourRef colour, bool dotted) override
    {
        Call call;
        call.kind = Kind::pen;
        call.colour = colour;
        call.dotted = dotted;
        calls_.push_back(std::move(call));
    }
    void PaintMarker(const vcPixel& centre, int half, utColourRef colour,
                     const vcCanvas::MarkerOptions& options) override
    {
        Call call;
        call.kind = Kind::marker;
        call.colour = colour;
        call.xorMode = options.xorMode;
        call.pixels.push_back(centre);
        call.half = half;
        call.fill = options.fill;
        call.fillColour = options.fillColour;
        calls_.push_back(std::move(call));
    }

    int ClientHeightOfMapping() const { return clientHeight_; }

private:
    Call Drawn(Kind kind, bool xorMode) const
    {
        Call call;
        call.kind = kind;
        call.colour = this->PenColour();
        call.dotted = this->PenDotted();
        call.xorMode = xorMode;
        return call;
    }

    double scale_;
    int clientHeight_;
    std::vector<Call> calls_;
};

class RecordingCanvas : public RecordingCanvasOf<vcCanvas> {
public:
    using RecordingCanvasOf<vcCanvas>::RecordingCanvasOf;
};
