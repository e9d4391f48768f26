/*
 * Turns drawing calls into entries of one list, kept in the order they arrive, so a test can check
 * both what was drawn and when the pen changed. Lines take their colour and style from the pen at
 * the moment of the call, while markers bring their own colours.
 */
#include "cad/tests/support/RecordingCanvas.h"

#include <cmath>

RecordingCanvas::RecordingCanvas(double scale, int clientHeight) : scale_(scale), clientHeight_(clientHeight) {}

vcPixel RecordingCanvas::WorldToPixel(const gePoint2& world) const
{
    // World y grows upwards and pixel y downwards, hence the flip; the -1 puts y = 0 on the last
    // row. With scale 10 and height 1000, (1, 2) becomes (10, 979).
    return {static_cast<int>(std::trunc(world.x * scale_ + 0.5)),
            clientHeight_ - static_cast<int>(std::trunc(world.y * scale_ + 0.5)) - 1};
}

void RecordingCanvas::DrawPolyline(const gePoint2* points, int count, bool xorMode)
{
    Call call;
    call.kind = Kind::polyline;
    call.colour = PenColour();
    call.dotted = PenDotted();
    call.xorMode = xorMode;
    // A zero or negative count still records a call, with no points.
    call.points.assign(points, points + (count > 0 ? count : 0));
    calls_.push_back(std::move(call));
}

void RecordingCanvas::DrawPixelPolyline(const vcPixel* points, int count, bool xorMode)
{
    Call call;
    call.kind = Kind::pixelPolyline;
    call.colour = PenColour();
    call.dotted = PenDotted();
    call.xorMode = xorMode;
    call.pixels.assign(points, points + (count > 0 ? count : 0));
    calls_.push_back(std::move(call));
}

void RecordingCanvas::ApplyPen(utColourRef colour, bool dotted)
{
    Call call;
    call.kind = Kind::pen;
    call.colour = colour;
    call.dotted = dotted;
    calls_.push_back(std::move(call));
}

void RecordingCanvas::PaintMarker(const vcPixel& centre, int half, utColourRef colour, bool xorMode, bool fill,
                                  utColourRef fillColour)
{
    Call call;
    call.kind = Kind::marker;
    call.colour = colour;
    call.dotted = false;
    call.xorMode = xorMode;
    call.pixels.push_back(centre);
    call.half = half;
    call.fill = fill;
    call.fillColour = fillColour;
    calls_.push_back(std::move(call));
}

std::vector<RecordingCanvas::Call> RecordingCanvas::CallsOf(Kind kind) const
{
    std::vector<Call> found;
    for (const Call& call : calls_) {
        if (call.kind == kind)
            found.push_back(call);
    }
    return found;
}
