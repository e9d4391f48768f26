#pragma once
// A canvas that lists what is drawn on it instead of painting: pen changes
// (only real changes reach it, as with any canvas), polylines in world and
// pixel coordinates and markers, each drawing call with the pen in effect.
// Tests of drawing objects, layers, tools and views check the list.

#include "cad/vcCanvas.h"

#include <vector>

class RecordingCanvas : public vcCanvas {
public:
    enum class Kind { pen, polyline, pixelPolyline, marker };

    struct Call {
        Kind kind = Kind::pen;
        // The pen set (pen) or in effect (drawing calls).
        utColourRef colour = 0;
        bool dotted = false;
        bool xorMode = false;
        std::vector<gePoint2> points;   // polyline
        std::vector<vcPixel> pixels;    // pixel polyline; a marker's centre
        int half = 0;                   // marker
        bool fill = false;              // marker
        utColourRef fillColour = 0;     // marker
    };

    // Pixels per unit; the origin at the bottom-left pixel of a client area
    // of the given height.
    explicit RecordingCanvas(double scale = 10.0, int clientHeight = 1000);

    double Scale() const override { return scale_; }
    void SetScale(double scale) { scale_ = scale; }
    vcPixel WorldToPixel(const gePoint2& world) const override;
    void DrawPolyline(const gePoint2* points, int count, bool xorMode) override;
    void DrawPixelPolyline(const vcPixel* points, int count, bool xorMode) override;

    const std::vector<Call>& Calls() const { return calls_; }
    std::vector<Call> CallsOf(Kind kind) const;
    void Clear() { calls_.clear(); }

protected:
    void ApplyPen(utColourRef colour, bool dotted) override;
    void PaintMarker(const vcPixel& centre, int half, utColourRef colour, bool xorMode, bool fill,
                     utColourRef fillColour) override;

private:
    double scale_;
    int clientHeight_;
    std::vector<Call> calls_;
};
